// SPDX-License-Identifier: MIT
// Any text gives an SVG size and a pixel size, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "imaging/svg_xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)gm::imaging::SVGXmlParser::pixelSizeOf(text);
    (void)gm::imaging::SVGXmlParser::readNumbers(text);
    return 0;
}
