// SPDX-License-Identifier: MIT
#pragma once

// Starts the application: chooses the window-system plugin, makes the application object, runs
// the event loop and ends with status 0 on a normal quit or on SIGINT/SIGTERM. Main thread only.

#include <functional>

namespace gm::platform {

// Called once the application object exists and the event loop is about to run.
using LaunchHandler = std::function<void(int argc, char** argv)>;

void setLaunchHandler(LaunchHandler handler);
// Called once the event loop has ended, while the application object still exists, so that the
// program can release its windows before it goes.
void setTerminateHandler(std::function<void()> handler);
// Asked, once the last window has closed and none has opened since, whether the program ends;
// without a handler it ends.
void setLastWindowClosedHandler(std::function<bool()> shouldQuit);
int runApplication(int argc, char** argv);
// Ends the event loop at its next turn (also when asked before it runs).
void quitApplication();

}  // namespace gm::platform
