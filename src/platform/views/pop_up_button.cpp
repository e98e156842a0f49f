// SPDX-License-Identifier: MIT
#include "platform/views/pop_up_button.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "platform/layers/text_layout_qt.h"
#include "platform/menus/menu.h"
#include "platform/views/view_host.h"

namespace gm::platform {
namespace {

// Qt marks a separator by this item role.
constexpr int kSeparatorRole = Qt::AccessibleDescriptionRole;

}  // namespace

PopUpButton::PopUpButton(const Rect& frame) : View(frame), _control(new QComboBox(host())) {
    _control->setGeometry(host()->rect());
    _control->setFocusPolicy(Qt::TabFocus);
    QObject::connect(_control, &QComboBox::activated, [this](int) { chosen(); });
}

void PopUpButton::addItem(const std::string& title) {
    const QSignalBlocker quiet(_control);
    // The list shows the title cut to a menu's width; the item keeps it whole.
    const QString whole = QString::fromStdString(title);
    _control->addItem(middleTruncated(whole, _control->font(), Menu::kMaxTitleWidth), whole);
}

void PopUpButton::addSeparator() {
    const QSignalBlocker quiet(_control);
    _control->insertSeparator(_control->count());
}

void PopUpButton::removeAllItems() {
    const QSignalBlocker quiet(_control);
    _control->clear();
}

int PopUpButton::numberOfItems() const {
    return _control->count();
}

std::string PopUpButton::titleOfItem(int index) const {
    return _control->itemData(index).toString().toStdString();
}

bool PopUpButton::isSeparator(int index) const {
    return _control->itemData(index, kSeparatorRole).toString() == QStringLiteral("separator");
}

std::optional<int> PopUpButton::indexOfSelectedItem() const {
    const int index = _control->currentIndex();
    if (index < 0) return std::nullopt;
    return index;
}

std::string PopUpButton::titleOfSelectedItem() const {
    return _control->currentData().toString().toStdString();
}

void PopUpButton::selectItemAtIndex(int index) {
    if (index < 0 || index >= numberOfItems() || isSeparator(index)) return;
    const QSignalBlocker quiet(_control);
    _control->setCurrentIndex(index);
}

void PopUpButton::selectItemByUser(int index) {
    selectItemAtIndex(index);
    chosen();
}

void PopUpButton::chosen() {
    // The action may take this pop-up or a view above it away: they live until Qt is done.
    const InputHold hold(*this);
    if (_action) _action(*this);
}

void PopUpButton::layout() {
    _control->setGeometry(host()->rect());
}

}  // namespace gm::platform
