// SPDX-License-Identifier: MIT
#pragma once

// Keeps the display awake while a window is pinned, through the desktop's screen-saver
// service on the session bus (org.freedesktop.ScreenSaver Inhibit and UnInhibit). Each inhibit
// gives a cookie that releases it. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

namespace gm::platform {

class DisplaySleepInhibitor {
  public:
    // On the session bus, or on the bus at `busAddress` (a private bus in tests).
    explicit DisplaySleepInhibitor(std::optional<std::string> busAddress = std::nullopt);

    // The cookie of a new inhibit, or 0 when there is no service or it refused.
    std::uint32_t inhibit(const std::string& reason);
    // Ends the inhibit of the cookie; 0 does nothing.
    void release(std::uint32_t cookie);

    // The one the program uses, on the session bus.
    static DisplaySleepInhibitor& shared();

  private:
    std::optional<std::string> _busAddress;
};

}  // namespace gm::platform
