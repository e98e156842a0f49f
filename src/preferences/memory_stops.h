// SPDX-License-Identifier: MIT
#pragma once

// The stops of the memory-limit slider, made from the machine's physical memory: steps of
// 512 MiB, then seven finer steps up towards the physical memory when there is room for them,
// then the physical memory itself. Any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gm::preferences {

// Ascending byte values, never empty, always ending at the physical memory in whole MiB
// (2 GiB when the machine does not say).
std::vector<std::uint64_t> memoryStops(std::uint64_t physicalBytes);

// The index of the first stop at or above `bytes`; the number of stops + 1 when none is.
std::size_t memorySliderIndex(const std::vector<std::uint64_t>& stops, std::uint64_t bytes);

// The stop a slider position chooses: positions past the last stop choose the last.
std::uint64_t memoryStopAt(const std::vector<std::uint64_t>& stops, double position);

}  // namespace gm::preferences
