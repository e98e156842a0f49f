// SPDX-License-Identifier: MIT
#pragma once

// Text-encoding detection and conversion for byte strings of unknown origin (entry names of
// archives, metadata). Encodings are named as iconv names them ("SHIFT_JIS", "WINDOWS-1252").
// Every function here keeps no shared state and may be called from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace gm::platform {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The most likely encoding of the bytes, or none when the detector finds none (empty input or
// bytes it cannot place).
std::optional<std::string> detectStringEncoding(std::string_view bytes);

// The bytes converted from `encoding` to UTF-8; none when the encoding is unknown or the bytes
// do not decode in it. UTF-8 input is checked, not converted.
std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string& encoding);

}  // namespace gm::platform
