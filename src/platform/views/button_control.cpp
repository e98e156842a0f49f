// SPDX-License-Identifier: MIT
#include "platform/views/button_control.h"

#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "platform/geometry/pixels.h"
#include "platform/graphics/image_qt.h"
#include "platform/views/view_host.h"

namespace gm::platform {
namespace {

// Wraps one Qt button in a view, choosing the widget by button type and keeping it as large as the
// host. A user's click reaches the action through Qt's clicked signal, while performClick changes
// the state itself and then calls the same private clicked(). Title, border flag and picture are
// also kept in the view, so their getters need not ask Qt.
QAbstractButton* makeControl(ButtonType type, QWidget* parent) {
    switch (type) {
        case ButtonType::switchBox:
            return new QCheckBox(parent);
        case ButtonType::toggle: {
            auto* button = new QToolButton(parent);
            button->setCheckable(true);
            return button;
        }
        case ButtonType::momentaryPush:
            break;
    }
    return new QPushButton(parent);
}

}  // namespace

ButtonControl::ButtonControl(ButtonType type, const Rect& frame)
    : View(frame), _type(type), _control(makeControl(type, host())) {
    _control->setGeometry(host()->rect());
    // Tab can reach the control, but a mouse click leaves the keyboard focus where it was.
    _control->setFocusPolicy(Qt::TabFocus);
    QObject::connect(_control, &QAbstractButton::clicked, [this] { clicked(); });
}

void ButtonControl::setTitle(std::string title) {
    _title = std::move(title);
    _control->setText(QString::fromStdString(_title));
}

bool ButtonControl::isOn() const {
    return _control->isCheckable() && _control->isChecked();
}

void ButtonControl::setOn(bool on) {
    // Keeps toggled from being emitted; on a push button, which is not checkable, Qt ignores
    // setChecked.
    const QSignalBlocker quiet(_control);
    _control->setChecked(on);
}

void ButtonControl::setBordered(bool bordered) {
    _bordered = bordered;
    // A check box matches neither cast, so for it only the flag changes.
    if (auto* tool = qobject_cast<QToolButton*>(_control)) tool->setAutoRaise(!bordered);
    if (auto* push = qobject_cast<QPushButton*>(_control)) push->setFlat(!bordered);
}

void ButtonControl::setImage(const Image& image, Size size) {
    _image = image;
    if (image.isNull()) {
        _control->setIcon({});
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(ImageAccess::toQImage(image));
    // Fits the picture's full width into the size: 64 pixels over 32 points give a ratio of 2.
    if (size.width > 0) pixmap.setDevicePixelRatio(pixmap.width() / size.width);
    _control->setIcon(QIcon(pixmap));
    _control->setIconSize(QSize(toPixelFloor(size.width), toPixelFloor(size.height)));
}

void ButtonControl::performClick() {
    // Flipped first so that the action reads the new state; setOn does not emit clicked, so the
    // action runs once.
    if (_control->isCheckable()) setOn(!isOn());
    clicked();
}

void ButtonControl::clicked() {
    // The action may drop the last other owner of this button or of a view above it: they
    // live until Qt is done with the click.
    const InputHold hold(*this);
    if (_action) _action(*this);
}

void ButtonControl::sizeToFit() {
    const QSize hint = _control->sizeHint();
    setFrameSize({double(hint.width()), double(hint.height())});
}

void ButtonControl::layout() {
    _control->setGeometry(host()->rect());
}

}  // namespace gm::platform
