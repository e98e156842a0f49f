// SPDX-License-Identifier: MIT
// The heap laid out for pictures: blocks up to the size of a screen-sized decode come from the
// heap and stay with it when freed; larger ones are mapped alone and given back.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>

#include "platform/application/heap_layout.h"

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator stands in for the heap
#else
constexpr bool kOwnAllocator = false;
#endif

// Bytes in blocks that have a mapping of their own.
std::size_t mappedBytes() {
    return mallinfo2().hblkhd;
}

TEST(HeapLayout, ServesBlocksUpTo32MegabytesFromTheHeap) {
    if (kOwnAllocator) GTEST_SKIP() << "the C library's heap is not in use";
    gm::platform::layOutHeapForPictures();
    struct Case {
        std::size_t size;
        bool mappedAlone;
    };
    const Case cases[] = {
        {256 * 1024, false},      // a libvips region buffer
        {7 * kMegabyte, false},   // a picture fitted to a 1920 x 1080 screen
        {31 * kMegabyte, false},  // just below the bound
        {48 * kMegabyte, true},   // a full-size 12-megapixel picture
    };
    for (const Case& c : cases) {
        const std::size_t before = mappedBytes();
        void* volatile block = std::malloc(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_EQ(mappedBytes() > before, c.mappedAlone) << c.size;
        std::free(block);
        EXPECT_EQ(mappedBytes(), before) << c.size;
    }
}

}  // namespace
