// SPDX-License-Identifier: MIT
#pragma once

// A modal alert: a message shown as plain text, an optional picture in place of the icon,
// buttons in order (the first is the default) and an optional "do not show again" check box.
// Once answered, the window that held the keyboard before takes it back. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"

namespace gm::platform {

enum class AlertStyle { informational, warning, critical };

struct AlertSpec {
    std::string message;
    std::string informativeText;
    AlertStyle style = AlertStyle::warning;
    std::vector<std::string> buttons;        // none gives one "OK"
    std::optional<std::string> suppression;  // the check box's title, when shown
    Image icon;                              // null for the style's icon
    Size iconSize;                           // points, when an icon is given
};

struct AlertAnswer {
    int button = -1;  // index in `buttons`; -1 when closed without one
    bool suppressed = false;
};

AlertAnswer runAlert(const AlertSpec& spec);

}  // namespace gm::platform
