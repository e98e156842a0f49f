// SPDX-License-Identifier: MIT
#pragma once

// The private desktop of the default-application tests: which types this program's entry and
// the second viewer's declare.

namespace gm::preferences::testing {

// Only this program opens BMP pictures and Canon raw files.
inline constexpr const char* kOwnTypes =
    "image/jpeg;image/png;image/gif;image/webp;image/heic;image/heif;image/bmp;image/tiff;"
    "image/x-dcraw;image/x-canon-cr2;image/x-nikon-nef;";
inline constexpr const char* kOtherTypes =
    "image/jpeg;image/png;image/gif;image/webp;image/heic;image/heif;image/tiff;image/x-dcraw;"
    "image/x-nikon-nef;";

}  // namespace gm::preferences::testing
