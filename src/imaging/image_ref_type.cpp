// SPDX-License-Identifier: MIT
#include "imaging/image_ref_type.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace gm::imaging {
namespace {

// Turns a path or extension into a picture type by scanning one constant table, and uses the same
// table to list the extensions. Path questions first cut the extension out as a view, then look it
// up without regard to ASCII case. Only the path classification touches the disk, and it judges a
// file by its extension, not its contents.
struct ExtensionRow {
    std::string_view extension;
    ImageRefType type;
};

// One more row than there are types, since "jpeg" and "jpg" share one. Keys must be lower case,
// because the lookup lower-cases its input but not the table.
constexpr std::array<ExtensionRow, 18> kExtensions{{
    {"icons", ImageRefType::icons},
    {"icon", ImageRefType::icon},
    {"heif", ImageRefType::heif},
    {"heic", ImageRefType::heic},
    {"tiff", ImageRefType::tiff},
    {"tif", ImageRefType::tif},
    {"bmp", ImageRefType::bmp},
    {"jpeg", ImageRefType::jpeg},
    {"jpg", ImageRefType::jpeg},
    {"png", ImageRefType::png},
    {"gif", ImageRefType::gif},
    {"webp", ImageRefType::webp},
    {"raw", ImageRefType::raw},
    {"raf", ImageRefType::raf},
    {"nef", ImageRefType::nef},
    {"cr2", ImageRefType::cr2},
    {"cr3", ImageRefType::cr3},
    {"svg", ImageRefType::svg},
}};

// Indexed by the enumerator's value, so the order must match ImageRefType exactly; inserting a
// type in one place only shifts the names after it.
constexpr std::array<std::string_view, 17> kNames{
    "icons", "icon", "heif", "heic", "tiff", "tif", "bmp", "jpeg", "png",
    "gif",   "webp", "raw",  "raf",  "nef",  "cr2", "cr3", "svg",
};

// Every extension of the table is ASCII, and no non-ASCII character lower-cases to a single
// ASCII letter that could complete one, so ASCII lower-casing decides exactly as a full
// Unicode mapping would.
std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return lower;
}

}  // namespace

std::optional<ImageRefType> imageRefTypeFromExtension(std::string_view extension) {
    const std::string lower = asciiLower(extension);
    for (const auto& row : kExtensions) {
        if (row.extension == lower) return row.type;
    }
    return std::nullopt;
}

// The result views the caller's characters and keeps their case, so it must not outlive them.
// "/a.b/c" gives nothing, "/a/b.tar.gz" gives "gz", and a trailing dot gives an empty view.
std::string_view pathExtension(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = last.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    return last.substr(dot + 1);
}

std::optional<ImageRefType> imageRefTypeFromUrl(std::string_view path) {
    const auto extension = pathExtension(path);
    if (extension.empty()) return std::nullopt;
    return imageRefTypeFromExtension(extension);
}

const std::vector<std::string>& imageRefTypeAllExtensions() {
    // Built once on first use, which C++ makes safe across threads; the reference stays valid
    // until static destruction.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> list;
        for (const auto& row : kExtensions) list.emplace_back(row.extension);
        return list;
    }();
    return all;
}

bool imageRefTypeSupportsTransparency(ImageRefType type) {
    switch (type) {
        case ImageRefType::icons:
        case ImageRefType::icon:
        case ImageRefType::png:
        case ImageRefType::gif:
        case ImageRefType::webp:
        case ImageRefType::svg:
            return true;
        // A type added to the enum lands here without a compiler warning, so it counts as opaque
        // until listed above.
        default:
            return false;
    }
}

std::string_view imageRefTypeName(ImageRefType type) {
    return kNames[static_cast<std::size_t>(type)];
}

std::pair<UrlType, std::optional<ImageRefType>> detectUrlType(const std::string& path) {
    // A relative path is answered without asking the file system.
    if (path.empty() || path.front() != '/') return {UrlType::NotExist, std::nullopt};
    std::error_code error;
    // With an error code this overload reports failure instead of throwing, so a path that cannot
    // be examined, or a dangling link, ends as NotExist.
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return {UrlType::NotExist, std::nullopt};
    // Tested before the extension, so a folder named "trip.png" is a Dir.
    if (std::filesystem::is_directory(status)) return {UrlType::Dir, std::nullopt};
    const auto extension = pathExtension(path);
    if (auto type = imageRefTypeFromExtension(extension); type && !extension.empty()) {
        return {UrlType::Pic, type};
    }
    if (extension == "zip") return {UrlType::Zip, std::nullopt};
    return {UrlType::Unknown, std::nullopt};
}

}  // namespace gm::imaging
