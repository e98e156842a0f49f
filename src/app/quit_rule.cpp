// SPDX-License-Identifier: MIT
#include "app/quit_rule.h"

#include "foundation/config.h"

namespace gm::app {

bool quitsAfterLastWindow() {
    return foundation::Config::autoExit();
}

}  // namespace gm::app
