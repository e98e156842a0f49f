// SPDX-License-Identifier: MIT
#include "platform/application/machine.h"

#include <unistd.h>

namespace gm::platform {

// Multiplies page count by page size, both widened to 64 bits first so that a 32-bit long cannot
// overflow.
std::uint64_t physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace gm::platform
