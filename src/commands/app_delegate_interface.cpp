// SPDX-License-Identifier: MIT
#include "commands/app_delegate_interface.h"

namespace gm::commands {
namespace {

// Holds the shared interface as a plain pointer: shared returns null before setShared, and nothing
// here deletes it.
AppDelegateInterface* gShared = nullptr;

}  // namespace

AppDelegateInterface* AppDelegateInterface::shared() {
    return gShared;
}

void AppDelegateInterface::setShared(AppDelegateInterface* delegate) {
    gShared = delegate;
}

}  // namespace gm::commands
