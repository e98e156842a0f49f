// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: libjpeg's entropy decoder run over a JPEG that lacks its end marker, to tell
// whether its coded data stops short. Any thread.

#include <cstdint>
#include <span>

namespace gm::platform::imageio {

// Whether the coded data of the JPEG in `bytes`, which lack its end marker, runs to the end of the
// last scan they hold, with nothing amiss on the way. The data is decoded from the bytes with an
// end marker supplied where they end. The Huffman decoder warns when its codes run past that
// marker. The arithmetic decoder reads zeros past a marker by design, and the arithmetic writer
// leaves out the zero bytes a scan ends with, so a whole scan's decoder may run past the end of
// the bytes too: its data counts as whole when that happens in the scan's last row of blocks, or
// when it needs no more than a few dozen zero bytes past the end to finish the scan (a picture
// whose last rows are flat codes them in next to nothing). Whether the scans present cover the
// frame is not told here (jpeg_scans.h).
bool jpegCodedDataRunsToEnd(std::span<const std::uint8_t> bytes);

}  // namespace gm::platform::imageio
