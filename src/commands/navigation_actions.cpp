// SPDX-License-Identifier: MIT
// Built-in actions that read the gesture extras, and the open panel.

#include "commands/app_delegate_interface.h"
#include "commands/builtin_actions.h"

namespace gm::commands::actions {
namespace {

// Turns the extras of a gesture into calls on the picture controller or its window. Small readers
// fetch the event's position and the direction flag and give nullopt or none when the extra is not
// found, so the actions also work without a gesture. All but openPicture need a controller and
// return false without one. Otherwise the result is true, except that switchDirectory passes on
// the controller's own answer.
std::optional<Point> eventPoint(const UserInfo* info) {
    const auto* event = extra<platform::Event>(info, extras::event);
    if (event == nullptr) return std::nullopt;
    return event->locationInWindow;
}

// With none, goesBack says no and forwardDirection gives left, so a command without a direction
// goes on to the next item.
AnimateFlags flagOf(const UserInfo* info) {
    const auto* flag = extra<AnimateFlags>(info, extras::flag);
    return flag != nullptr ? *flag : AnimateFlags::none;
}

// Down and right go back; up goes on; anything else goes on to the left.
bool goesBack(AnimateFlags flag) {
    return flag == AnimateFlags::down || flag == AnimateFlags::right;
}

// Call this only after goesBack has said no: down and right would also come out as left.
AnimateFlags forwardDirection(AnimateFlags flag) {
    return flag == AnimateFlags::up ? AnimateFlags::up : AnimateFlags::left;
}

}  // namespace

// A null controller is passed on to the panel as it is.
bool openPicture(PictureControllerInterface* controller, const UserInfo*) {
    if (AppDelegateInterface* delegate = AppDelegateInterface::shared())
        delegate->showOpenPanel(controller);
    return true;
}

bool switchDirectory(PictureControllerInterface* controller, const UserInfo* info) {
    if (controller == nullptr) return false;
    const AnimateFlags flag = flagOf(info);
    // For example, right asks for the previous directory with right, while none asks for the next
    // one with left.
    if (goesBack(flag)) return controller->previousDirectory(flag);
    return controller->nextDirectory(forwardDirection(flag));
}

bool switchPicture(PictureControllerInterface* controller, const UserInfo* info) {
    if (controller == nullptr) return false;
    const AnimateFlags flag = flagOf(info);
    if (goesBack(flag)) {
        controller->showPrevious(flag);
    } else {
        controller->showNext(forwardDirection(flag));
    }
    return true;
}

bool zoom(PictureControllerInterface* controller, const UserInfo* info) {
    if (controller == nullptr) return false;
    // Without a delta nothing is zoomed, but the action still returns true.
    if (const auto* delta = extra<double>(info, extras::delta)) {
        controller->zoom(eventPoint(info), *delta);
    }
    return true;
}

bool switchSize(PictureControllerInterface* controller, const UserInfo* info) {
    if (controller == nullptr) return false;
    // Without a window nothing is toggled and the result is still true. Without an event the
    // window gets no point.
    if (PictureWindowInterface* window = controller->picWindow())
        window->toggleActualSize(eventPoint(info));
    return true;
}

bool fitForPicture(PictureControllerInterface* controller, const UserInfo* info) {
    if (controller == nullptr) return false;
    if (PictureWindowInterface* window = controller->picWindow())
        window->fitForPicture(eventPoint(info));
    return true;
}

}  // namespace gm::commands::actions
