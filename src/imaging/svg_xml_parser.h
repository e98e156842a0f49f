// SPDX-License-Identifier: MIT
#pragma once

// Reads an SVG drawing's size from the attributes of its first svg element, stopping the parse
// there, and turns it into a picture's pixel size (small drawings enlarged to 500 pixels on the
// longer side). Made, used and dropped on one thread.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "imaging/pixel_size.h"

namespace gm::imaging {

class SVGXmlParser {
  public:
    // Parses at once; the fields stay absent when no svg element is found.
    explicit SVGXmlParser(std::string_view svgText);

    // (x, y, width, height) of a viewBox of exactly four numbers.
    std::optional<platform::Rect> viewBox;
    // The width and height attributes as numbers (0 when no number); absent when missing.
    std::optional<double> width;
    std::optional<double> height;

    // The viewBox's size when read, else (width or 0, height or 0).
    Size size() const;

    static std::optional<std::vector<double>> readNumbers(std::string_view text);
    // One number from position `index` (in bytes), which is left on its last character.
    static std::optional<double> readNumber(std::string_view text, std::size_t& index);
    // A width or height attribute in pixels: one whole decimal number at 32-bit precision,
    // optionally followed by a CSS absolute unit (px, pt, pc, mm, cm, in at 96 pixels per inch);
    // anything else, relative units included, gives 0.
    static double readLength(std::string_view text);
    // The pixel size of an SVG text: its size, enlarged to 500 on the longer side when smaller.
    static PixelSize pixelSizeOf(std::string_view svgText);
};

}  // namespace gm::imaging
