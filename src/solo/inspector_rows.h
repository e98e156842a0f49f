// SPDX-License-Identifier: MIT
#pragma once

// The facts the picture inspector lists for one picture: its folder, file size and EXIF values
// as labelled rows, the exposure line, and the GPS position for the map. Texts from the file are
// kept as they are and shown as plain text. Reading the properties opens a file's picture (an
// archive picture's are known only once a decode opened it), so call it where the panel is
// rebuilt (main thread); the formatting helpers are pure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/exif_info.h"
#include "imaging/image_ref.h"

namespace gm::solo {

struct InspectorRow {
    std::string label;  // localized; empty for the exposure line
    std::string value;
    friend bool operator==(const InspectorRow&, const InspectorRow&) = default;
};

struct InspectorFacts {
    std::string name;  // the last path component
    std::vector<InspectorRow> rows;
    std::optional<imaging::GpsPosition> gps;
    // The picture was not open, so its details were not read: they come once it is.
    bool unopened = false;
};

// "0.49 Kb", "1024.00 Kb", "1.91 Mb".
std::string fileSizeText(std::uint64_t bytes);
// "1/250s" for 0.004, "2s" for 2; absent for 0 or less and for what is no finite number.
std::optional<std::string> exposureTimeText(double seconds);
// The exposure parts joined by four blanks; absent when there is none.
std::optional<std::string> exposureLine(const imaging::ExifInfo& info);
// The EXIF rows after Path and File Size, in display order; last a GPS row for a position off
// the globe, which has no map.
std::vector<InspectorRow> exifRows(const imaging::ExifInfo& info);

// Everything the panel shows for a picture. Only Path and File Size (and no position) when the
// picture is no bitmap source or its properties cannot be read.
InspectorFacts inspectorFacts(imaging::ImageRef& picture);

}  // namespace gm::solo
