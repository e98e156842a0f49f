// SPDX-License-Identifier: MIT
#pragma once

// The desktop's own button control hosted in a view: a push button, a toggle button showing a
// picture, or a check box. A click by the user flips the state of a toggle or a check box and
// then sends the action; the program setting the state sends nothing. Main thread only; make
// it with std::make_shared.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/graphics/image.h"
#include "platform/views/view.h"

class QAbstractButton;

namespace gm::platform {

enum class ButtonType { momentaryPush, toggle, switchBox };

class ButtonControl : public View {
  public:
    using Action = std::function<void(ButtonControl&)>;

    explicit ButtonControl(ButtonType type, const Rect& frame = {});

    ButtonType buttonType() const { return _type; }
    const std::string& title() const { return _title; }
    void setTitle(std::string title);
    bool isOn() const;
    void setOn(bool on);
    bool isBordered() const { return _bordered; }
    void setBordered(bool bordered);
    // A picture of `size` points; a null image removes it.
    void setImage(const Image& image, Size size);
    const Image& image() const { return _image; }
    bool hasImage() const { return !_image.isNull(); }

    // A free number for the owner, as the owner's tables key their buttons.
    std::int64_t tag = 0;
    // No action: clicks change the state only.
    void setAction(Action action) { _action = std::move(action); }
    bool hasAction() const { return static_cast<bool>(_action); }

    // Clicks the button as the user would: flips the state when it has one, sends the action.
    void performClick();
    // Keeps the origin and takes the size the control asks for.
    void sizeToFit();
    void layout() override;

  private:
    void clicked();

    ButtonType _type;
    QAbstractButton* _control;  // owned by the hosting widget
    std::string _title;
    Image _image;
    bool _bordered = true;
    Action _action;
};

}  // namespace gm::platform
