// SPDX-License-Identifier: MIT
#pragma once

// The size an archive entry's picture header tells where it lies too far in for a head read: a
// TIFF's first directory after its pixels, a JPEG's frame after large segments. The entry's
// bytes stream through a size probe and are not kept; a stored entry is read in place at what
// the probe asks for. Any thread; the calling thread reads the entry.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/imageio/picture_size_probe.h"

namespace gm::zip {
class ArchiveEntry;
}

namespace gm::imaging {

// Whether a probe of the entry could find a size past `head`, its first bytes: false when they
// are of no format it reads, or already show that it would find none.
bool mayFindSizePast(std::span<const std::uint8_t> head);

// None when the header does not tell, the entry is damaged, or it is declared above `sizeCap`
// (which no opening would read either).
std::optional<platform::HeaderSize> readEntryHeaderSize(zip::ArchiveEntry& entry,
                                                        std::uint64_t sizeCap);

}  // namespace gm::imaging
