// SPDX-License-Identifier: MIT
#include "preferences/memory_stops.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/utilities.h"

namespace gm::preferences {
namespace {

using foundation::megabyte;

// Works out which memory limits the slider offers and converts between a limit in bytes and a knob
// position. The list is computed in whole MiB and returned in bytes; the other two functions
// search or index that same list, so callers must pass them what memoryStops returned.
constexpr std::uint64_t kCoarseStep = 512;  // MiB
constexpr std::uint64_t kCoarseCount = 12;
constexpr std::uint64_t kCoarseTop = kCoarseStep * kCoarseCount;  // 6144 MiB
constexpr std::uint64_t kFineCount = 7;

}  // namespace

std::vector<std::uint64_t> memoryStops(std::uint64_t physicalBytes) {
    const std::uint64_t p = foundation::memoryLimitRange(physicalBytes).highest / megabyte;
    std::vector<std::uint64_t> stops;
    // Stops at or above the machine's memory would offer more than there is.
    for (std::uint64_t i = 1; i <= kCoarseCount && kCoarseStep * i < p; ++i) {
        stops.push_back(kCoarseStep * i * megabyte);
    }
    // The finer steps need (p - 6144) / 8 to be at least one MiB.
    if (p >= kCoarseTop + 8) {
        // Rounding down to a power of two keeps seven steps below the top, so the list stays
        // ascending. For 16384 MiB, 10240 / 8 = 1280 gives a step of 1024: stops 7168 to 13312,
        // then 16384.
        const std::uint64_t step = std::bit_floor((p - kCoarseTop) / 8);
        for (std::uint64_t k = 1; k <= kFineCount; ++k) {
            stops.push_back((kCoarseTop + k * step) * megabyte);
        }
    }
    stops.push_back(p * megabyte);
    return stops;
}

std::size_t memorySliderIndex(const std::vector<std::uint64_t>& stops, std::uint64_t bytes) {
    // Between stops the higher one is taken: 700 MiB gives index 1, the 1024 MiB stop.
    const auto found = std::find_if(stops.begin(), stops.end(),
                                    [bytes](std::uint64_t stop) { return stop >= bytes; });
    if (found == stops.end()) return stops.size() + 1;
    return static_cast<std::size_t>(found - stops.begin());
}

std::uint64_t memoryStopAt(const std::vector<std::uint64_t>& stops, double position) {
    const double whole = std::isfinite(position) ? std::max(0.0, std::floor(position)) : 0.0;
    // Needs a list that is not empty, or the subtraction wraps. Comparing as doubles first keeps a
    // huge position from overflowing the cast.
    const std::size_t last = stops.size() - 1;
    const auto index = whole >= double(last) ? last : static_cast<std::size_t>(whole);
    return stops[index];
}

}  // namespace gm::preferences
