// SPDX-License-Identifier: MIT
#include "foundation/utilities.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/text/encoding.h"
#include "platform/text/localized.h"

namespace gm::foundation {

std::string localized(std::string_view text) {
    return platform::localizedString(text);
}

std::optional<Date> parseDate(std::string_view text, std::string_view format) {
    return platform::parseDate(text, format);
}

std::string oneLineText(std::string_view text) {
    // One mark replaces each break, so "a\r\nb" gets one and "a\n\nb" gets two.
    static constexpr std::string_view kMark = "\u21B5";
    // Multi-byte breaks first, so that CR LF counts once; the ASCII ones never occur inside a
    // multi-byte sequence.
    static constexpr std::string_view kBreaks[] = {"\r\n", "\u0085", "\u2028", "\u2029",
                                                   "\n",   "\r",     "\v",     "\f"};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool matched = false;
        for (std::string_view brk : kBreaks) {
            // Near the end of the text substr returns a shorter piece, which simply doesn't match,
            // so no separate bounds check is needed.
            if (text.substr(i, brk.size()) == brk) {
                out += kMark;
                i += brk.size();
                matched = true;
                break;
            }
        }
        if (!matched) out += text[i++];
    }
    return out;
}

// printf's "%.0f" and "%.1f" round to nearest, ties to even.
std::string formatByteSize(std::uint64_t bytes) {
    char text[64];
    if (bytes < gigabyte) {
        std::snprintf(text, sizeof text, "%.0fMB",
                      static_cast<double>(bytes) / static_cast<double>(megabyte));
        return text;
    }
    const double v = static_cast<double>(bytes) / static_cast<double>(gigabyte);
    // A fraction under 0.1 is dropped, so 2.05 prints as "2GB" and 2.5 as "2.5GB". 2.96 keeps its
    // decimal and rounds to "3.0GB".
    std::snprintf(text, sizeof text, v - std::floor(v) < 0.1 ? "%.0fGB" : "%.1fGB", v);
    return text;
}

MemoryLimitRange memoryLimitRange(std::uint64_t physicalBytes) {
    constexpr std::uint64_t kLowest = 512 * megabyte;
    // A size of 0 is treated as two gigabytes, so the range is never empty at the top.
    if (physicalBytes == 0) physicalBytes = 2 * gigabyte;
    // The integer division rounds down to a whole number of megabytes.
    const std::uint64_t highest = physicalBytes / megabyte * megabyte;
    // With less than 512 megabytes the lower bound drops to the upper one, which keeps the range
    // from inverting.
    return {std::min(kLowest, highest), highest};
}

// Follows symbolic links, as stat does. A failure returns 0, which callers can't tell from an
// empty file; the reason goes to standard output.
std::uint64_t fileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Copied at once, because later library calls may overwrite errno.
        const int error = errno;
        std::printf("Error: %s: %s\n", path.c_str(), std::strerror(error));
        std::fflush(stdout);
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::string> detectStringEncoding(std::string_view bytes) {
    return platform::detectStringEncoding(bytes);
}

std::optional<platform::Image> asCGImage(const std::any& value) {
    // The pointer form of any_cast gives null for an empty value or another type, where the
    // reference form would throw.
    const auto* image = std::any_cast<platform::Image>(&value);
    if (!image || image->isNull()) return std::nullopt;
    return *image;
}

std::uint64_t estimatedMemorySize(double width, double height) {
    const double bytes = width * height * 8;
    // Written as a negation so that NaN also gives 0, along with zero and negative products.
    if (!(bytes > 0)) return 0;
    // Products of 2^64 and above, infinity included, are capped here because casting them would be
    // undefined.
    if (bytes >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bytes);
}

std::uint64_t estimatedMemorySize(const platform::Image& image) {
    return image.estimatedMemorySize();
}

}  // namespace gm::foundation
