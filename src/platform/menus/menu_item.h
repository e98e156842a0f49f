// SPDX-License-Identifier: MIT
#pragma once

// One entry of a menu: a title with an optional image, a check state, a key equivalent that is
// shown beside it, an object it carries for its action, an optional submenu, or a view of its
// own in place of the title. Choosing it calls its action. Main thread only. Make items with
// std::make_shared.

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"
#include "platform/views/event.h"

namespace gm::platform {

class Menu;
class View;

class MenuItem : public std::enable_shared_from_this<MenuItem> {
  public:
    using Action = std::function<void(MenuItem&)>;

    explicit MenuItem(std::string title = {});
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    static std::shared_ptr<MenuItem> separator();
    bool isSeparator() const { return _separator; }

    const std::string& title() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    // Shown at `size` points beside the title; a null image shows none.
    const Image& image() const { return _image; }
    Size imageSize() const { return _imageSize; }
    void setImage(Image image, Size size);
    bool state() const { return _state; }
    void setState(bool on) { _state = on; }
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden) { _hidden = hidden; }

    // The key equivalent is shown, in the desktop's words given as `displayText`; the program's
    // own key handling performs it, never the menu.
    const std::string& keyEquivalent() const { return _keyEquivalent; }
    ModifierFlags keyEquivalentModifierMask() const { return _keyMask; }
    const std::string& keyEquivalentDisplayText() const { return _keyDisplay; }
    void setKeyEquivalent(std::string key, ModifierFlags mask, std::string displayText);

    const std::any& representedObject() const { return _representedObject; }
    void setRepresentedObject(std::any object) { _representedObject = std::move(object); }

    bool hasAction() const { return static_cast<bool>(_action); }
    void setAction(Action action) { _action = std::move(action); }
    // What choosing the item does: calls its action with the item.
    void performAction();

    const std::shared_ptr<Menu>& submenu() const { return _submenu; }
    void setSubmenu(std::shared_ptr<Menu> submenu);

    const std::shared_ptr<View>& view() const { return _view; }
    void setView(std::shared_ptr<View> view) { _view = std::move(view); }

    // The menu the item was added to, if any.
    Menu* menu() const { return _menu; }

  private:
    friend class Menu;
    std::string _title;
    bool _separator = false;
    Image _image;
    Size _imageSize;
    bool _state = false;
    bool _hidden = false;
    std::string _keyEquivalent;
    ModifierFlags _keyMask = ModifierFlags::none;
    std::string _keyDisplay;
    std::any _representedObject;
    Action _action;
    std::shared_ptr<Menu> _submenu;
    std::shared_ptr<View> _view;
    Menu* _menu = nullptr;
};

}  // namespace gm::platform
