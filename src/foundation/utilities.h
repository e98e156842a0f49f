// SPDX-License-Identifier: MIT
#pragma once

// Small tools that many subsystems share: localized text, date parsing, one-line texts, byte
// sizes and their text, a file's size, text-encoding detection, a checked cast to a decoded image
// and the memory estimate of a decoded picture. They keep no state beyond their constants; any
// thread.

#include <any>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/image.h"
#include "platform/text/date_parse.h"

namespace gm::foundation {

inline constexpr std::uint64_t kilobyte = 1024;
inline constexpr std::uint64_t megabyte = 1048576;
inline constexpr std::uint64_t gigabyte = 1073741824;
inline constexpr double radiansPerDegree = std::numbers::pi / 180;
inline constexpr double twoPi = 2 * std::numbers::pi;

using platform::Date;

// The text from the program's strings table; the text itself when the table has no entry.
std::string localized(std::string_view text);

// The date that `text` writes in the Unicode date pattern `format`, in the local time zone;
// nothing when it does not match.
std::optional<Date> parseDate(std::string_view text, std::string_view format);

// The text with each line break (LF, CR, CR LF, VT, FF, NEL and the Unicode line and paragraph
// separators) shown as "↵", for texts that are laid out on one line: a file name may hold
// line breaks. Other bytes, valid UTF-8 or not, stay as they are.
std::string oneLineText(std::string_view text);

// "512MB" below a gigabyte; "1GB", "1.5GB" and so on from there.
std::string formatByteSize(std::uint64_t bytes);

// The memory limits of decoded pictures offered on a machine with this much memory (2 GiB when
// the machine does not say): from 512 MiB, or the whole memory when that is less, up to the
// whole memory in whole MiB.
struct MemoryLimitRange {
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
};
MemoryLimitRange memoryLimitRange(std::uint64_t physicalBytes);

// The size in bytes of the item at `path` (a symbolic link is followed); 0, with one
// "Error: " line on standard output, when it cannot be read.
std::uint64_t fileSize(const std::string& path);

// The most likely encoding of the bytes (an iconv name), or nothing when none is detected.
std::optional<std::string> detectStringEncoding(std::string_view bytes);

// The value as a decoded image when it holds one, else nothing.
std::optional<platform::Image> asCGImage(const std::any& value);

// width x height x 8 bytes, the fraction dropped; 0 for a size that is not a positive number.
std::uint64_t estimatedMemorySize(double width, double height);
std::uint64_t estimatedMemorySize(const platform::Image& image);

}  // namespace gm::foundation
