// SPDX-License-Identifier: MIT
#pragma once

// The picture file types the viewer opens, keyed by extension, and the classification of an
// opened path as a folder, an archive, a picture, something else or nothing. Any thread.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gm::imaging {

enum class ImageRefType {
    icons,
    icon,
    heif,
    heic,
    tiff,
    tif,
    bmp,
    jpeg,
    png,
    gif,
    webp,
    raw,
    raf,
    nef,
    cr2,
    cr3,
    svg,
};

// The type of a lower-cased extension (given without the dot); absent when it is no picture.
std::optional<ImageRefType> imageRefTypeFromExtension(std::string_view extension);
// The type of a path's extension: the part of its last component after the last dot.
std::optional<ImageRefType> imageRefTypeFromUrl(std::string_view path);
// The 18 extensions of the table (the open dialog's filter), in no particular order.
const std::vector<std::string>& imageRefTypeAllExtensions();
// Types drawn over a transparency grid.
bool imageRefTypeSupportsTransparency(ImageRefType type);
// The type's name as the code spells it ("jpeg", "svg"), for messages and tests.
std::string_view imageRefTypeName(ImageRefType type);

// Content-type names the default-application editor lists beside the platform's own.
inline constexpr std::string_view webpTypeIdentifier = "org.webmproject.webp";
inline constexpr std::string_view heicTypeIdentifier = "public.heic";
inline constexpr std::string_view heifTypeIdentifier = "public.heif";

enum class UrlType { Dir, Zip, Pic, Unknown, NotExist };

// Classifies a local path (symbolic links followed): the class, and the picture type exactly
// when the class is Pic. The file system is asked once per call; nothing is cached.
std::pair<UrlType, std::optional<ImageRefType>> detectUrlType(const std::string& path);

// The extension of a path's last component (after its last dot), empty when there is none.
std::string_view pathExtension(std::string_view path);

}  // namespace gm::imaging
