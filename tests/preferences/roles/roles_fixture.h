// SPDX-License-Identifier: MIT
#pragma once

// The private desktop of the default-application tests: which types this program's entry and
// the second viewer's declare.

namespace gm::preferences::testing {

// This program's entry declares the types of the program's own desktop entry (its MimeType
// line, read by the test main). Only this program opens BMP pictures and the camera formats
// other than Nikon's.
inline constexpr const char* kOtherTypes =
    "image/jpeg;image/png;image/gif;image/webp;image/heic;image/heif;image/tiff;image/x-dcraw;"
    "image/x-nikon-nef;";

}  // namespace gm::preferences::testing
