// SPDX-License-Identifier: MIT
#include "preferences/preferences_host.h"

namespace gm::preferences {
namespace {

PreferencesHost* sharedHost = nullptr;

}  // namespace

PreferencesHost* PreferencesHost::shared() {
    return sharedHost;
}

// The host is not owned: it must stay alive while set here, and null clears it.
void PreferencesHost::setShared(PreferencesHost* host) {
    sharedHost = host;
}

}  // namespace gm::preferences
