// SPDX-License-Identifier: MIT
#include "imaging/svg_xml_parser.h"

#include <gtest/gtest.h>

namespace gm::imaging {
namespace {

// Checks how an SVG's text becomes a size in user units and then a pixel size for drawing. The
// table runs whole documents through both steps, and the tests after it take the parts alone:
// lengths with units, the precision of a width, and the number reader behind lists such as a
// viewBox. Lengths and lists follow different grammars, so a text accepted by one may be cut short
// or refused by the other.
struct SizeCase {
    const char* svg;
    Size size;
    Size pixelSize;
};

// A viewBox of four readable numbers wins over width and height: 0 0 24 24 beats 48 x 48. With
// three or five numbers, or with commas, it is passed over and the attributes count.
const SizeCase kSizes[] = {
    {R"(<svg width="100" height="50"/>)", {100, 50}, {500, 250}},
    {R"(<svg width="1000" height="800"/>)", {1000, 800}, {1000, 800}},
    {R"(<svg viewBox="0 0 24 24" width="48" height="48"/>)", {24, 24}, {500, 500}},
    {R"(<svg viewBox="0 0 1000.5 600"/>)", {1000.5, 600}, {1000.5, 600}},
    {R"(<svg viewBox="  0 0 24 24  "/>)", {24, 24}, {500, 500}},
    {R"(<svg viewBox="0,0,24,24" width="30" height="20"/>)", {30, 20}, {500, 333}},
    {R"(<svg viewBox="0 0 24" width="30" height="30"/>)", {30, 30}, {500, 500}},
    {R"(<svg viewBox="0 0 24 24 24" width="30" height="30"/>)", {30, 30}, {500, 500}},
    {R"(<svg viewBox="0 0 24.5.1 24" width="30" height="30"/>)", {30, 30}, {500, 500}},
    {R"(<svg width="100px" height="50px"/>)", {100, 50}, {500, 250}},
    {R"(<svg width="200"/>)", {200, 0}, {0, 500}},
    {R"(<s:svg xmlns:s="http://www.w3.org/2000/svg" width="100" height="50"/>)", {0, 0}, {0, 500}},
    {R"(<svg viewBox="-10 -10 20 20"/>)", {20, 20}, {500, 500}},
    {R"(<svg viewBox="0 0 -100 100"/>)", {-100, 100}, {-500, 500}},
    {R"(<svg viewBox="0-5 10 10"/>)", {10, 10}, {500, 500}},
    {R"(<?xml version="1.0"?><!-- x --><svg width="600" height="0"/>)", {600, 0}, {600, 0}},
    {R"(<html><svg width="640" height="480"/><svg width="1" height="1"/></html>)",
     {640, 480},
     {640, 480}},
    {R"(<svg width="1e3" height="+5E2"/>)", {1000, 500}, {1000, 500}},
    {R"(<svg width=" 10" height="10 "/>)", {0, 0}, {0, 500}},
    {R"(<svg width="inf" height="nan"/>)", {0, 0}, {0, 500}},
    {R"(<broken <svg width="100" height="100"/>)", {0, 0}, {0, 500}},
};

TEST(SVGXmlParserTest, SizesAndPixelSizes) {
    for (const auto& c : kSizes) {
        EXPECT_EQ(SVGXmlParser(c.svg).size(), c.size) << c.svg;
        // A small size grows until its longer side is 500, keeping its shape: 30 x 20 becomes 500
        // x 333. 1000 x 800 stays as it is, and a document without a readable size gives 0 x 500.
        EXPECT_EQ(SVGXmlParser::pixelSizeOf(c.svg).size(), c.pixelSize) << c.svg;
    }
}

TEST(SVGXmlParserTest, LengthsInAbsoluteUnitsAreConvertedAt96PixelsPerInch) {
    struct Case {
        const char* length;
        double pixels;
    };
    const Case cases[] = {
        {"100", 100},
        {"100px", 100},
        {"193mm", 193 * 96 / 25.4},
        {"2.5cm", 2.5 * 96 / 2.54},
        {"2in", 192},
        {"2IN", 192},
        {"72pt", 96},
        {"3pc", 48},
        {"1e1mm", 10 * 96 / 25.4},
        // Relative units, spaces and unknown units stay unreadable.
        {"50%", 0},
        {"2em", 0},
        {"2ex", 0},
        {"10 mm", 0},
        {"10mm ", 0},
        {"mm", 0},
        {"10furlong", 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SVGXmlParser::readLength(c.length), c.pixels, 1e-4) << c.length;
    }
}

TEST(SVGXmlParserTest, EmptyTextIsNotEnlarged) {
    // Unlike a document without a size, which gives 0 x 500, empty text stays at 0 x 0.
    EXPECT_EQ(SVGXmlParser::pixelSizeOf("").size(), (Size{0, 0}));
}

TEST(SVGXmlParserTest, WidthIsReadAtSinglePrecision) {
    // 0.1f widened to double differs from the double 0.1, so this exact comparison fails if the
    // width is parsed at double precision.
    EXPECT_EQ(*SVGXmlParser(R"(<svg width="0.1"/>)").width, static_cast<double>(0.1f));
}

// The list reader keeps what it read before the first character it cannot use, so "1,2" gives just
// 1, and it returns no list when nothing was read. Exponents belong to lengths only: "1e3" is 1
// here but 1000 as a width.
TEST(SVGXmlParserTest, NumberReaderGrammar) {
    struct Case {
        const char* text;
        std::optional<std::vector<double>> numbers;
    };
    const Case cases[] = {
        {"0 0 24 24", std::vector<double>{0, 0, 24, 24}},
        {"0-5", std::vector<double>{0, -5}},
        {"12.5 .5 5.", std::vector<double>{12.5, 0.5, 5}},
        {"1,2", std::vector<double>{1}},
        {"1\t2", std::vector<double>{1}},
        {"+1", std::nullopt},
        {"-", std::nullopt},
        {"   ", std::nullopt},
        {"\xC3\xA9 1", std::nullopt},
        {"1e3", std::vector<double>{1}},
    };
    for (const auto& c : cases) EXPECT_EQ(SVGXmlParser::readNumbers(c.text), c.numbers) << c.text;
    std::size_t index = 0;
    EXPECT_EQ(SVGXmlParser::readNumber("  42x", index), 42);
    // The index ends on the last digit, not past it: in "  42x" the 2 stands at position 3.
    EXPECT_EQ(index, 3u);
    index = 0;
    // A second point spoils the whole number, and the index stays where it was.
    EXPECT_FALSE(SVGXmlParser::readNumber("1.2.3", index));
    EXPECT_EQ(index, 0u);
}

}  // namespace
}  // namespace gm::imaging
