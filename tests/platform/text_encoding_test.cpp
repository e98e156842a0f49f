// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/text/encoding.h"

namespace gm::platform {
namespace {

// Checks the way from the raw bytes of an old file name to readable UTF-8. The encoding name that
// detection gives is passed straight on to the conversion, so both must spell it alike. Either
// step reports failure by a result that tests false, and the UTF-8 validity check is tested by
// itself on a table of byte sequences.
struct DetectionCase {
    const char* bytes;
    const char* encoding;
    const char* utf8;
};

TEST(TextEncoding, DetectsAndConvertsCommonLegacyNames) {
    const DetectionCase cases[] = {
        {"\x8e\xca\x90\x5e\x83\x74\x83\x48\x83\x8b\x83\x5f/\x89\xc4\x8b\x78\x82\xdd.jpg",
         "SHIFT_JIS", "写真フォルダ/夏休み.jpg"},
        {"\xd6\xd0\xce\xc4\xc3\xfb\xd7\xd6\xb5\xc4\xcd\xbc\xc6\xac\xce\xc4\xbc\xfe.jpg", "GB18030",
         "中文名字的图片文件.jpg"},
        {"\x8f\xe0\xa8\xa2\xa5\xe2.txt", "IBM866", "Привет.txt"},
    };
    for (const auto& c : cases) {
        const auto encoding = detectStringEncoding(c.bytes);
        // An assertion that ends the test, since the lines below dereference the result.
        ASSERT_TRUE(encoding) << c.utf8;
        EXPECT_EQ(*encoding, c.encoding);
        EXPECT_EQ(convertToUtf8(c.bytes, *encoding), c.utf8);
    }
}

TEST(TextEncoding, NothingDetectedInEmptyOrUnplaceableBytes) {
    EXPECT_FALSE(detectStringEncoding(""));
    EXPECT_FALSE(detectStringEncoding("\x81\x8d\x8f\x90\x9d"));
}

TEST(TextEncoding, ConversionFailsForBadBytesAndUnknownEncodings) {
    EXPECT_FALSE(convertToUtf8("\xff\xfe\xfd", "UTF-8"));
    EXPECT_FALSE(convertToUtf8("\x82", "SHIFT_JIS"));  // a lead byte without its trail
    EXPECT_FALSE(convertToUtf8("abc", "NO-SUCH-ENCODING"));
    EXPECT_EQ(convertToUtf8("plain", "ASCII"), "plain");
    // The single byte e9 has to come out as the two UTF-8 bytes of "é", so copying the input
    // through would fail here.
    EXPECT_EQ(convertToUtf8("caf\xe9", "WINDOWS-1252"), "café");
}

TEST(TextEncoding, Utf8ValidityRejectsMalformedSequences) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"ascii", true},
        {"été", true},
        {"\xf0\x9f\x93\xb7", true},
        {"\xc0\xaf", false},          // overlong "/"
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xe2\x82", false},          // cut short
        {"\x80", false},
    };
    // An empty text counts as valid, while a sequence cut short or a lone continuation byte does
    // not.
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(isValidUtf8(bytes), valid) << bytes;
}

}  // namespace
}  // namespace gm::platform
