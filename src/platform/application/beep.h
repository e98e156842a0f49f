// SPDX-License-Identifier: MIT
#pragma once

// The desktop's alert sound for errors. Main thread only.

#include <cstdint>

namespace gm::platform {

void beep();
// How many beeps were asked for since the program started (tests count them).
std::uint64_t beepCount();

}  // namespace gm::platform
