// SPDX-License-Identifier: MIT
#include "preferences/memory_stops.h"

#include <gtest/gtest.h>

#include "foundation/utilities.h"

namespace gm::preferences {
namespace {

using foundation::gigabyte;
using foundation::megabyte;

// Checks the list of memory limits offered for a machine's memory, and the step from a limit to a
// slider position and back. The functions under test work in bytes, while the expected lists are
// written in MiB, so results are converted before they are compared. The longer lists are put
// together from an even 512 MiB part and the stops that follow it.
std::vector<std::uint64_t> inMiB(const std::vector<std::uint64_t>& bytes) {
    std::vector<std::uint64_t> out;
    for (auto b : bytes) out.push_back(b / megabyte);
    return out;
}

std::vector<std::uint64_t> coarse(int count) {
    std::vector<std::uint64_t> out;
    // Starts at 1, so zero is never a stop: coarse(12) runs from 512 to 6144.
    for (int i = 1; i <= count; ++i) out.push_back(512u * unsigned(i));
    return out;
}

std::vector<std::uint64_t> join(std::vector<std::uint64_t> a, std::vector<std::uint64_t> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct StopsCase {
    const char* name;
    std::uint64_t physicalMiB;
    std::vector<std::uint64_t> expected;
};

TEST(MemoryStops, FollowThePhysicalMemory) {
    // Above 6144 MiB the lists fit a step that is the largest power of two within an eighth of the
    // rest. For 16 GiB the rest is 10240, an eighth is 1280 and the step 1024: seven steps reach
    // 13312, and the last stop is the memory itself. For 6150 MiB an eighth of 6 is below one, so
    // only the memory follows.
    const StopsCase cases[] = {
        {"2 GiB", 2048, {512, 1024, 1536, 2048}},
        {"4 GiB", 4096, join(coarse(7), {4096})},
        {"8 GiB", 8192, join(coarse(12), {6400, 6656, 6912, 7168, 7424, 7680, 7936, 8192})},
        {"16 GiB", 16384, join(coarse(12), {7168, 8192, 9216, 10240, 11264, 12288, 13312, 16384})},
        {"64 GiB", 65536,
         join(coarse(12), {10240, 14336, 18432, 22528, 26624, 30720, 34816, 65536})},
        {"6152 MiB: step of one", 6152,
         join(coarse(12), {6145, 6146, 6147, 6148, 6149, 6150, 6151, 6152})},
        {"6150 MiB: no room for the fine steps", 6150, join(coarse(12), {6150})},
        {"300 MiB: the memory alone", 300, {300}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inMiB(memoryStops(c.physicalMiB * megabyte)), c.expected) << c.name;
    }
}

TEST(MemoryStops, UnknownMemoryCountsAsTwoGigabytes) {
    EXPECT_EQ(inMiB(memoryStops(0)), (std::vector<std::uint64_t>{512, 1024, 1536, 2048}));
}

TEST(MemoryStops, PhysicalMemoryIsRoundedDownToWholeMebibytes) {
    // The extra 1000 bytes are less than one MiB and must not show in the last stop.
    EXPECT_EQ(memoryStops(16 * gigabyte + 1000).back(), 16 * gigabyte);
}

TEST(MemoryStops, SliderIndexIsTheFirstStopAtOrAbove) {
    const auto stops = memoryStops(16 * gigabyte);
    EXPECT_EQ(stops.size(), 20u);
    EXPECT_EQ(memorySliderIndex(stops, 2 * gigabyte), 3u);
    // A single byte over a stop already moves on to the next one.
    EXPECT_EQ(memorySliderIndex(stops, 2 * gigabyte + 1), 4u);
    EXPECT_EQ(memorySliderIndex(stops, 0), 0u);
    // With no stop high enough the result is the count plus one, 21, and not 20, so callers have
    // to hold it to the slider's range.
    EXPECT_EQ(memorySliderIndex(stops, 17 * gigabyte), 21u);
}

TEST(MemoryStops, PositionsPastTheLastStopChooseTheLast) {
    const auto stops = memoryStops(16 * gigabyte);
    EXPECT_EQ(memoryStopAt(stops, 19), 16 * gigabyte);
    EXPECT_EQ(memoryStopAt(stops, 20), 16 * gigabyte);
    // The fraction is cut off, not rounded: 3.7 means stop 3, 2 GB, where rounding would give 2.5
    // GB. Positions below zero choose the first stop.
    EXPECT_EQ(memoryStopAt(stops, 3.7), 2 * gigabyte);
    EXPECT_EQ(memoryStopAt(stops, -4), 512 * megabyte);
}

}  // namespace
}  // namespace gm::preferences
