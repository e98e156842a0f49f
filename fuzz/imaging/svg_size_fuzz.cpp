// SPDX-License-Identifier: MIT
// Any bytes give an SVG's UTF-8 text or none, and any text an SVG size and a pixel size, never
// a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "imaging/svg_xml_parser.h"
#include "platform/text/xml_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)gm::imaging::SVGXmlParser::pixelSizeOf(text);
    (void)gm::imaging::SVGXmlParser::readNumbers(text);
    if (auto utf8 = gm::platform::xmlDocumentAsUtf8(text)) {
        (void)gm::imaging::SVGXmlParser::pixelSizeOf(*utf8);
    }
    return 0;
}
