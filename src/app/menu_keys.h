// SPDX-License-Identifier: MIT
#pragma once

// The key equivalents of the application's menu, which a Linux program without a menu bar
// answers itself: Ctrl+W closes the key window, Ctrl+Q quits, Ctrl+O opens the open dialog,
// Ctrl+, the preferences and F1 the help page (when no command is bound to F1 and no key field
// records it). Main thread only.

namespace gm::app {

class AppDelegate;

// Installs them for the application's life; a second call does nothing.
void installMenuKeys(AppDelegate& delegate);

}  // namespace gm::app
