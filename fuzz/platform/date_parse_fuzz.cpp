// SPDX-License-Identifier: MIT
// Parses arbitrary text as a date: once with the pattern of picture metadata, and once with the
// input's first line taken as the pattern and the rest as the text.

#include <cstdint>
#include <string_view>

#include "platform/text/date_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)gm::platform::parseDate(input, "yyyy:MM:dd HH:mm:ss");
    const std::size_t newline = input.find('\n');
    if (newline != std::string_view::npos) {
        (void)gm::platform::parseDate(input.substr(newline + 1), input.substr(0, newline));
    }
    return 0;
}
