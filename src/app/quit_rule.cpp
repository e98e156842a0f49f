// SPDX-License-Identifier: MIT
#include "app/quit_rule.h"

#include "foundation/config.h"
#include "foundation/config_keys.h"

namespace gm::app {

bool quitsAfterLastWindow() {
    const auto stored = foundation::Config::shared().value(foundation::ConfigKey::autoExit);
    return !stored.has_value() || foundation::Config::autoExit();
}

}  // namespace gm::app
