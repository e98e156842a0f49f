// SPDX-License-Identifier: MIT
#pragma once

// A target that runs a closure when its action is sent: what is handed over wherever a target
// and an action are asked for. Used on the thread that sends its action.

#include <any>
#include <functional>
#include <string_view>

namespace gm::foundation {

class ActionWrap {
  public:
    using Action = std::function<void(const std::any& sender)>;

    explicit ActionWrap(Action action) : _action(std::move(action)) {}

    const Action& action() const { return _action; }
    void setAction(Action action) { _action = std::move(action); }
    // The name of the action this target answers.
    static std::string_view selector() { return "_action:"; }
    // Sends the action: calls the closure with the sender.
    void sendAction(const std::any& sender) const {
        if (_action) _action(sender);
    }

  private:
    Action _action;
};

}  // namespace gm::foundation
