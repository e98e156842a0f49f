// SPDX-License-Identifier: MIT
#pragma once

// How launches of the program meet: a later launch hands its paths to the running instance
// and ends; the running instance listens for them and opens what they name. Also the rule for
// ending with the last window. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace gm::platform {
class OpenRequestServer;
}

namespace gm::app {

class AppDelegate;

// Hands the paths to a running instance of this user; true when one took them.
bool handToRunningInstance(const std::vector<std::string>& paths);

// Listens for later launches while it lives and routes their paths to the delegate.
class LaterLaunches {
  public:
    LaterLaunches();
    ~LaterLaunches();
    LaterLaunches(const LaterLaunches&) = delete;
    LaterLaunches& operator=(const LaterLaunches&) = delete;
    bool isListening() const { return _listening; }

  private:
    std::unique_ptr<platform::OpenRequestServer> _server;
    bool _listening = false;
};

// What a later launch's paths do: open them like the command line's, or with none bring the
// first window forward (an empty window when there is none).
void receiveLaterLaunch(AppDelegate& delegate, const std::vector<std::string>& paths);

// A program without windows cannot be reached on this desktop except by launching it again, so
// it ends with its last window unless the user has stored "autoExit" as false.
bool quitsAfterLastWindow();

}  // namespace gm::app
