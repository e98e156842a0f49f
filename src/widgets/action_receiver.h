// SPDX-License-Identifier: MIT
#pragma once

// What receives the action message of a button or a button group: the message's name and the
// control that sent it. A control holds its receiver weakly. Main thread only.

#include <string>
#include <string_view>

#include "platform/views/view.h"

namespace gm::widgets {

// An action message, named as its receiver knows it.
struct Selector {
    std::string name;
    friend bool operator==(const Selector&, const Selector&) = default;
};

class ActionReceiver {
  public:
    virtual ~ActionReceiver() = default;
    virtual void performAction(const Selector& selector, platform::View& sender) = 0;
};

}  // namespace gm::widgets
