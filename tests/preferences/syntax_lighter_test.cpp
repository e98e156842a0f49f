// SPDX-License-Identifier: MIT
#include "preferences/syntax_lighter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/graphemes.h"
#include "platform/views/text_colouring.h"

namespace gm::preferences {
namespace {

using Style = SyntaxLighter::Style;

// The UTF-8 byte offset of each UTF-16 offset of the line (four-byte sequences take two units).
std::vector<std::size_t> byteOffsets(const std::string& line) {
    // An entry is pushed before moving on by the size that the lead byte gives, so the line must
    // be valid UTF-8. For "é $x" the result is 0, 2, 3, 4, 5.
    std::vector<std::size_t> offsets;
    for (std::size_t byte = 0; byte < line.size();) {
        const auto lead = static_cast<unsigned char>(line[byte]);
        const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        offsets.push_back(byte);
        if (size == 4) offsets.push_back(byte);
        byte += size;
    }
    // The closing entry gives a token that reaches the end of the line its end offset.
    offsets.push_back(line.size());
    return offsets;
}

// The runs of a line as "c:text", "l:text" and "v:text", joined by "|".
std::string runs(const std::string& line) {
    const auto text = platform::graphemeClusters(line);
    const auto bytes = byteOffsets(line);
    std::string out;
    for (const auto& token : SyntaxLighter::scan(text)) {
        const char kind = token.style == Style::comment   ? 'c'
                          : token.style == Style::literal ? 'l'
                                                          : 'v';
        // Needs a token of at least one cluster; the end comes from its last cluster, which may
        // span several units.
        const auto& last = text[token.start + token.length - 1];
        const std::size_t begin = bytes[text[token.start].offset];
        const std::size_t end = bytes[last.offset + last.length];
        if (!out.empty()) out += "|";
        out += std::string(1, kind) + ":" + line.substr(begin, end - begin);
    }
    return out;
}

struct LineCase {
    const char* line;
    const char* expected;
};

// Variables are reported again inside comments and closed quotes, so their text appears twice. A
// quote left open is no literal, which lets the # in it start a comment. The minus of -1 belongs
// to the number, while file-2 gives only the 2.
TEST(SyntaxLighter, ColoursShellLines) {
    const LineCase cases[] = {
        {"", ""},
        {"#   $seleteds  = Array of selected paths",
         "c:#   $seleteds  = Array of selected paths|v:$seleteds"},
        {"# a\necho", "c:# a"},
        {"a#b c", "c:#b c"},
        {"echo \"a # b\"", "l:\"a # b\""},
        {"echo \"a # b", "c:# b"},
        {"echo \"hi $name\"", "l:\"hi $name\"|v:$name"},
        {"echo 'hi $name'", "l:'hi $name'|v:$name"},
        {"echo \"a \\\" b\"", "l:\"a \\\" b\""},
        {"echo \"a\\", ""},
        {"-1 42 3.14 1.2.3 -.5", "l:-1|l:42|l:3.14|l:1.2.3|l:-.5"},
        {"ls -la --force - 1. 5.txt 12abc", ""},
        {"x1 y1.2 a.5", ""},
        {"file-2 x=10", "l:2|l:10"},
        {"$seleteds $1 $_x", "v:$seleteds|v:$1|v:$_x"},
        {"${name} $? $$ $", ""},
        {"٣ 3", "l:3"},
        {"😀 $x \"😀\" 7", "v:$x|l:\"😀\"|l:7"},
        {"é $x", "v:$x"},
        {"e\u0301 9", "l:9"},
    };
    for (const auto& c : cases) EXPECT_EQ(runs(c.line), c.expected) << c.line;
}

// Counting clusters instead of units would colour units 2 and 3 here, which the checks on 2 and 4
// would catch.
TEST(SyntaxLighter, EmojiDoNotShiftTheColouredUnits) {
    auto editor = std::make_shared<platform::TextEditorView>();
    editor->setString("😀 $x");
    SyntaxLighter::highlight(*editor);
    // The emoji takes two UTF-16 units and the space one: the variable starts at unit 3.
    EXPECT_FALSE(platform::textColourAt(*editor, 2));
    const auto colour = platform::textColourAt(*editor, 3);
    ASSERT_TRUE(colour);
    EXPECT_NEAR(colour->red, 172.0 / 255, 0.01);
    EXPECT_TRUE(platform::textColourAt(*editor, 4));
}

// Unit 5 is the $ of $a and unit 0 the plain e of echo. The second pass starts from text that is
// already coloured.
TEST(SyntaxLighter, APassTwiceGivesTheSameColours) {
    auto editor = std::make_shared<platform::TextEditorView>();
    editor->setString("echo $a # $b");
    SyntaxLighter::highlight(*editor);
    const auto first = platform::textColourAt(*editor, 5);
    SyntaxLighter::highlight(*editor);
    EXPECT_EQ(platform::textColourAt(*editor, 5), first);
    EXPECT_FALSE(platform::textColourAt(*editor, 0));
}

}  // namespace
}  // namespace gm::preferences
