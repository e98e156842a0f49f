// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/text/encoding.h"
#include "zip/archive_entry.h"

namespace gm::zip {
namespace {

// Single-byte code pages of Latin-script Windows, ISO and Mac text. Short names give the
// detector too little to tell them apart, and a zip name is rarely in any of them: writers use
// their DOS code page, which the format defines as 437 for names without the UTF-8 flag.
constexpr std::array<std::string_view, 16> kLatinSingleByteGuesses = {
    "WINDOWS-1250", "WINDOWS-1252", "WINDOWS-1254", "WINDOWS-1257",
    "WINDOWS-1258", "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-3",
    "ISO-8859-4",   "ISO-8859-9",   "ISO-8859-10",  "ISO-8859-13",
    "ISO-8859-14",  "ISO-8859-15",  "ISO-8859-16",  "MAC-CENTRALEUROPE",
};

// The encoding to decode a name without the UTF-8 flag in: what the detector finds, except that
// a guess among the Latin single-byte code pages is taken as the format's own code page.
std::string legacyNameEncoding(std::string_view bytes) {
    const auto detected = platform::detectStringEncoding(bytes);
    if (!detected) return "UTF-8";
    const bool latinGuess =
        std::find(kLatinSingleByteGuesses.begin(), kLatinSingleByteGuesses.end(), *detected) !=
        kLatinSingleByteGuesses.end();
    return latinGuess ? "CP437" : *detected;
}

}  // namespace

std::string decodeEntryName(const ArchiveDirectoryInfo& record) {
    constexpr uint16_t kUtf8NameFlag = 0x0800;
    const std::string_view bytes(reinterpret_cast<const char*>(record.fileNameData.data()),
                                 record.fileNameData.size());
    if (platform::isValidUtf8(bytes)) return std::string(bytes);
    // Names written without the flag come from the writer's local code page.
    if ((record.generalPurposeBitFlag & kUtf8NameFlag) == 0) {
        if (auto name = platform::convertToUtf8(bytes, legacyNameEncoding(bytes))) return *name;
    }
    // What neither decodes (a flag that promises UTF-8 and bytes that break it, a name too short
    // for the detector) reads in the format's own code page, which decodes every byte: a picture
    // never vanishes for its name.
    return platform::convertToUtf8(bytes, "CP437").value_or(std::string());
}

}  // namespace gm::zip
