// SPDX-License-Identifier: MIT
#include "platform/application/heap_layout.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace gm::platform {
namespace {

constexpr int kMegabyte = 1 << 20;
// Below this size a block comes from the heap; above it, from its own mapping.
constexpr int kMappedFrom = 32 * kMegabyte;
// The heap grows by at least this much, and gives memory back once this much is free at its top.
constexpr int kGrowthStep = 16 * kMegabyte;
constexpr int kKeptFree = 64 * kMegabyte;
// The part of the heap laid out at start, on huge pages where the system gives them.
constexpr std::size_t kReserved = 24 * kMegabyte;
constexpr std::uintptr_t kHugePage = 2 * kMegabyte;

// Grows the heap once by kReserved (plus the growth step) and asks for huge pages over the
// whole 2 MB pages of what it added. The memory is only reserved: a page is backed when first
// touched, as before.
void reserveHugePages() {
    std::free(std::malloc(1));
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // (volatile: the block is never read, and an unread malloc may be left out by the compiler)
    void* volatile block = std::malloc(kReserved);
    if (!block) return;
    std::uintptr_t end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    start = (start + kHugePage - 1) & ~(kHugePage - 1);
    end &= ~(kHugePage - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(block);
}

}  // namespace

void layOutHeapForPictures() {
    // A heap per thread grows a page at a time, each step a system call that changes the
    // mapping; one heap with large steps serves the same allocations with a few.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    mallopt(M_TOP_PAD, kGrowthStep);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
    reserveHugePages();
}

}  // namespace gm::platform
