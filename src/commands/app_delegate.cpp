// SPDX-License-Identifier: MIT
#include "commands/app_delegate.h"

namespace gm::commands {
namespace {

// Holds the shared delegate as a plain pointer, null until setShared; replacing it deletes
// nothing.
AppDelegate* gShared = nullptr;

}  // namespace

AppDelegate* AppDelegate::shared() {
    return gShared;
}

void AppDelegate::setShared(AppDelegate* delegate) {
    gShared = delegate;
}

}  // namespace gm::commands
