// SPDX-License-Identifier: MIT
#pragma once

// Told what happens in a text input; every member is optional: the defaults let keys through
// unchanged and ignore the rest. The input holds its delegate weakly. Main thread only.

#include <optional>

#include "platform/views/event.h"

namespace gm::widgets {

class InputView;

class InputDelegate {
  public:
    virtual ~InputDelegate() = default;
    // Every key press before the input acts on it: the event to act on, or none to swallow it.
    virtual std::optional<platform::Event> inputViewOnPress(InputView&,
                                                            const platform::Event& event) {
        return event;
    }
    // After the placeholder was hidden and the border took the accent colour.
    virtual void inputViewOnFocus(InputView&) {}
    // After the placeholder rule and the idle border colour were applied.
    virtual void inputViewOnBlur(InputView&) {}
    // After each change of the text: by the owner, by the cancel button, or by an edit.
    virtual void inputViewStringChanged(InputView&) {}
};

}  // namespace gm::widgets
