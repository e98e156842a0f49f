// SPDX-License-Identifier: MIT
#pragma once

// Facts about the machine the program runs on. Any thread.

#include <cstdint>

namespace gm::platform {

// The machine's physical memory in bytes (0 when the system does not say).
std::uint64_t physicalMemory();

}  // namespace gm::platform
