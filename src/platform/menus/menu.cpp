// SPDX-License-Identifier: MIT
#include "platform/menus/menu.h"

namespace gm::platform {

// Links menus and items into a tree: a menu shares ownership of its items and an item that of its
// submenu, while the pointers back up, `_menu` and `_parentItem`, own nothing. An owner clears the
// back pointer of what it held when it is destroyed, because the child may be held elsewhere and
// outlive it.
MenuItem::MenuItem(std::string title) : _title(std::move(title)) {}

MenuItem::~MenuItem() {
    if (_submenu) _submenu->_parentItem = nullptr;
}

std::shared_ptr<MenuItem> MenuItem::separator() {
    auto item = std::make_shared<MenuItem>();
    item->_separator = true;
    return item;
}

void MenuItem::setImage(Image image, Size size) {
    _image = std::move(image);
    _imageSize = size;
}

void MenuItem::setKeyEquivalent(std::string key, ModifierFlags mask, std::string displayText) {
    _keyEquivalent = std::move(key);
    _keyMask = mask;
    _keyDisplay = std::move(displayText);
}

void MenuItem::performAction() {
    // The action may drop the last other holder of this item: keep it alive through the call.
    const auto keep = weak_from_this().lock();
    if (_action) _action(*this);
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) {
    // Letting go comes first, so that setting the same submenu again leaves it pointing at this
    // item, not at null.
    if (_submenu) _submenu->_parentItem = nullptr;
    _submenu = std::move(submenu);
    if (_submenu) _submenu->_parentItem = this;
}

Menu::Menu(std::string title) : _title(std::move(title)) {}

Menu::~Menu() {
    for (auto& item : _items) item->_menu = nullptr;
}

void Menu::addItem(std::shared_ptr<MenuItem> item) {
    if (!item) return;
    item->_menu = this;
    _items.push_back(std::move(item));
}

Menu* Menu::supermenu() const {
    return _parentItem != nullptr ? _parentItem->menu() : nullptr;
}

}  // namespace gm::platform
