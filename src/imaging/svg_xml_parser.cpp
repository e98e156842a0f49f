// SPDX-License-Identifier: MIT
#include "imaging/svg_xml_parser.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/imageio/xml_start_tags.h"

namespace gm::imaging {

// Takes viewBox, width and height from the first svg start tag and derives a picture size in
// pixels from them. The constructor fills the public fields during the parse, size() then chooses
// between them, and pixelSizeOf runs both steps and enlarges small results. A viewBox goes through
// readNumbers, which calls readNumber over a shared position, while width and height go through
// readLength, which accepts one number and a known unit and nothing else.
SVGXmlParser::SVGXmlParser(std::string_view svgText) {
    platform::readXmlStartTags(
        svgText, [this](const std::string& name, const platform::XmlAttributes& attributes) {
            if (name != "svg") return true;
            int found = 0;
            for (const auto& [key, value] : attributes) {
                if (key == "viewBox") {
                    auto numbers = readNumbers(value);
                    if (numbers && numbers->size() == 4) {
                        const auto& n = *numbers;
                        viewBox = platform::Rect(n[0], n[1], n[2], n[3]);
                        ++found;
                    }
                } else if (key == "width") {
                    width = readLength(value);
                    ++found;
                } else if (key == "height") {
                    height = readLength(value);
                    ++found;
                }
                if (found == 3) break;
            }
            // The first svg element decides; the rest of the drawing is never read.
            return false;
        });
}

Size SVGXmlParser::size() const {
    // A viewBox that was read wins over the attributes: width 300 with a viewBox of 0 0 24 24
    // gives 24 x 24.
    if (viewBox) return viewBox->size;
    return {width.value_or(0), height.value_or(0)};
}

std::optional<std::vector<double>> SVGXmlParser::readNumbers(std::string_view text) {
    std::vector<double> numbers;
    std::size_t p = 0;
    while (p < text.size()) {
        auto number = readNumber(text, p);
        // Unreadable text ends the list but keeps the numbers before it, so a caller that needs a
        // certain count has to check it, as the constructor does for four.
        if (!number) break;
        numbers.push_back(*number);
        // readNumber leaves p on the number's last character, so one step moves past it. In "12 7"
        // p goes from 1 to 2, the space, which the next call skips.
        p += 1;
    }
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

std::optional<double> SVGXmlParser::readNumber(std::string_view text, std::size_t& index) {
    std::size_t p = index;
    while (p < text.size() && text[p] == ' ') ++p;
    if (p >= text.size() || static_cast<unsigned char>(text[p]) >= 0x80) return std::nullopt;
    const bool negative = text[p] == '-';
    if (negative) ++p;
    double value = 0;
    double scale = 1;
    bool point = false;
    bool digits = false;
    std::size_t last = p;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        if (c >= '0' && c <= '9') {
            if (point) {
                // Each decimal place weighs a tenth of the one before: 1.25 builds up as 1, then 1
                // + 2 * 0.1, then 1.2 + 5 * 0.01.
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
            digits = true;
        } else if (c == '.') {
            if (point) return std::nullopt;
            point = true;
        } else {
            break;
        }
        last = p;
    }
    if (!digits) return std::nullopt;
    // The caller's position moves only on success; every failing return above leaves it where it
    // was.
    index = last;
    return negative ? -value : value;
}

namespace {

struct AbsoluteUnit {
    std::string_view name;
    double pixels;
};

// CSS absolute units at 96 pixels per inch. Relative units (%, em, ex) have no size outside a
// page and stay unreadable.
constexpr AbsoluteUnit kAbsoluteUnits[] = {
    {"px", 1.0},         {"pt", 96.0 / 72.0}, {"pc", 16.0},
    {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54}, {"in", 96.0},
};

// Folds only A to Z, so the result does not depend on the locale. The length check comes first
// because the loop indexes both texts by the size of a.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Pixels per unit of the text that follows a length's number; absent for anything else.
std::optional<double> pixelsPerUnit(std::string_view unit) {
    // A bare number is already in pixels.
    if (unit.empty()) return 1.0;
    for (const auto& known : kAbsoluteUnits) {
        if (equalsIgnoringAsciiCase(unit, known.name)) return known.pixels;
    }
    return std::nullopt;
}

}  // namespace

double SVGXmlParser::readLength(std::string_view text) {
    const char* first = text.data();
    const char* end = first + text.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (first != end && *first == '+') ++first;
    float value = 0;
    auto [stop, error] = std::from_chars(first, end, value, std::chars_format::general);
    // std::from_chars also reads words such as "inf" and "nan" as values, which the finite check
    // turns into 0.
    if (first == end || error != std::errc() || !std::isfinite(value)) return 0;
    const auto perUnit =
        pixelsPerUnit(std::string_view(stop, static_cast<std::size_t>(end - stop)));
    if (!perUnit) return 0;
    const double pixels = static_cast<double>(value) * *perUnit;
    return std::isfinite(pixels) ? pixels : 0;
}

PixelSize SVGXmlParser::pixelSizeOf(std::string_view svgText) {
    if (svgText.empty()) return PixelSize(0, 0);
    Size size = SVGXmlParser(svgText).size();
    // A 24 x 12 drawing has ratio 2 and becomes 500 x 250; one whose longer side is 500 or more
    // keeps its size.
    if (std::max(size.width, size.height) < 500) size = PixelSize(size).sizeForMaxPixel(500);
    return PixelSize(size);
}

}  // namespace gm::imaging
