// SPDX-License-Identifier: MIT
#include "solo/inspector_rows.h"

#include <cmath>
#include <cstdio>

#include "foundation/utilities.h"
#include "imaging/image_source.h"
#include "platform/map/tile_math.h"

namespace gm::solo {
namespace {

// The whole text, however long: a number the picture states may have hundreds of digits.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.pop_back();
    return text;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void addRow(std::vector<InspectorRow>& rows, const char* label,
            const std::optional<std::string>& value) {
    if (value) rows.push_back({foundation::localized(label), foundation::oneLineText(*value)});
}

// The file's size as it is now: the reference keeps the size it first read, and the file may
// have been replaced since. A picture inside an archive has no file of its own.
std::uint64_t currentFileSize(const imaging::ImageRef& picture) {
    if (auto facts = imaging::readFileFacts(picture.path())) return facts->size;
    return picture.fileSize();
}

}  // namespace

std::string fileSizeText(std::uint64_t bytes) {
    // Single precision, as the size has always been shown.
    const float k = static_cast<float>(bytes) / static_cast<float>(foundation::kilobyte);
    if (k > 1024) return format("%.2f Mb", static_cast<double>(k / 1024));
    return format("%.2f Kb", static_cast<double>(k));
}

std::optional<std::string> exposureTimeText(double t) {
    // A time of 0 or less is no exposure at all ("1/inf s" otherwise), nor is an endless one.
    if (!(t > 0) || !std::isfinite(t)) return std::nullopt;
    if (t > 1) return format("%.0fs", t);
    // A time too short for its reciprocal to be a number is none either.
    if (!std::isfinite(1 / t)) return std::nullopt;
    return format("1/%.0fs", 1 / t);
}

std::optional<std::string> exposureLine(const imaging::ExifInfo& info) {
    if (!info.exif) return std::nullopt;
    std::vector<std::string> parts;
    if (info.fNumber && *info.fNumber > 0) parts.push_back(format("F %.1f", *info.fNumber));
    if (info.focalLength) parts.push_back(format("%.0fmm", *info.focalLength));
    if (info.exposureTime) {
        if (auto text = exposureTimeText(*info.exposureTime)) parts.push_back(*text);
    }
    if (info.ISO) parts.push_back(format("ISO:%.0f", *info.ISO));
    if (info.autoWB) parts.emplace_back("[WB]");
    if (info.flashOn) parts.emplace_back("[\u26A1\uFE0E]");
    if (parts.empty()) return std::nullopt;
    std::string line = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) line += "    " + parts[i];
    return line;
}

std::vector<InspectorRow> exifRows(const imaging::ExifInfo& info) {
    std::vector<InspectorRow> rows;
    addRow(rows, "Pixel Size", info.pixelSize);
    addRow(rows, "Color Model", info.colorModel);
    addRow(rows, "Date", info.dateTime);
    addRow(rows, "Artist", info.artist);
    addRow(rows, "Copyright", info.copyright);
    if (info.make) addRow(rows, "Camera", *info.make + " " + info.makeModel.value_or(""));
    if (info.lensMake) addRow(rows, "Lens", *info.lensMake + " " + info.lensModel.value_or(""));
    if (auto line = exposureLine(info)) rows.push_back({"", foundation::oneLineText(*line)});
    addRow(rows, "Software", info.software);
    if (info.gpsOffGlobe) {
        // Shown as stated, marked, and never placed on the map: no real place is made up for it.
        const platform::GeoCoordinate stated{info.gpsOffGlobe->latitude,
                                             info.gpsOffGlobe->longitude};
        addRow(rows, "GPS",
               platform::coordinateText(stated) + " " + foundation::localized("(out of range)"));
    }
    return rows;
}

InspectorFacts inspectorFacts(imaging::ImageRef& picture) {
    InspectorFacts facts;
    // Rows and the name line are one line high: a line break shows as a mark.
    facts.name = foundation::oneLineText(lastComponent(picture.path()));
    facts.rows.push_back(
        {foundation::localized("Path"), foundation::oneLineText(folderOf(picture.path()))});
    facts.rows.push_back(
        {foundation::localized("File Size"), fileSizeText(currentFileSize(picture))});
    auto* source = dynamic_cast<imaging::ImageSource*>(&picture);
    if (!source) return facts;
    const auto properties = source->shownProperties(0);
    facts.unopened = !source->isLoaded();
    // A damaged metadata block: every fact could be wrong, so only the file's own rows show.
    if (!properties || properties->count(platform::property::metadataDamaged)) return facts;
    const imaging::ExifInfo info(*properties);
    for (auto& row : exifRows(info)) facts.rows.push_back(std::move(row));
    facts.gps = info.gps;
    return facts;
}

}  // namespace gm::solo
