// SPDX-License-Identifier: MIT
// An XML document's bytes read in the encoding it names, and handed on as UTF-8 that says so.

#include "platform/text/xml_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace gm::platform {
namespace {

using namespace std::string_literals;

// The text as UTF-16 in the given byte order, each byte taken as a Latin-1 character.
std::string utf16(const std::string& latin1, bool bigEndian) {
    std::string out;
    for (const char c : latin1) {
        // The character's own byte is the low half of the unit and the zero its high half, so 0xE9
        // becomes E9 00 in little-endian order and 00 E9 in big-endian. This is enough because the
        // Latin-1 codes are the first 256 Unicode code points.
        const char units[2] = {c, '\0'};
        // The braces build a string of exactly two characters. Appending the array as a C string
        // would stop at the zero byte and lose half of the unit.
        out += bigEndian ? std::string{units[1], units[0]} : std::string{units[0], units[1]};
    }
    return out;
}

// A successful case shows that a mark is dropped and only the encoding name in the declaration is
// replaced: quotes, spaces and a missing encoding stay as they were.
TEST(XmlEncoding, TheDocumentsOwnEncodingIsReadAndItsDeclarationThenNamesUtf8) {
    // 0xE9 is the accented e in Latin-1, and C3 A9 is the same letter in UTF-8. A lone 0xE9 before
    // "<" is not valid UTF-8, which is why this body is refused wherever UTF-8 applies.
    const std::string latin1Body = "<t>Caf\xE9</t>";
    const std::string utf8Body = "<t>Caf\xC3\xA9</t>";
    struct Case {
        const char* name;
        std::string bytes;
        // An empty optional means the document must be refused, which is different from an empty
        // text.
        std::optional<std::string> utf8;
    };
    // Byte 0x80 tells two encodings apart: windows-1252 makes it the euro sign, E2 82 AC, while
    // ISO-8859-1 makes it the control character U+0080, C2 80. The s suffix keeps zero bytes
    // inside a literal; the last case then has nine bytes, a two-byte mark and seven more, so its
    // final unit is half there.
    const Case cases[] = {
        {"UTF-8, no declaration", utf8Body, utf8Body},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8Body, utf8Body},
        {"declared ISO-8859-1", R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + latin1Body,
         R"(<?xml version="1.0" encoding="UTF-8"?>)" + utf8Body},
        {"quoted singly, spaced", "<?xml version='1.0' encoding = 'latin1' ?>" + latin1Body,
         "<?xml version='1.0' encoding = 'UTF-8' ?>" + utf8Body},
        {"declared windows-1252",
         R"(<?xml version="1.0" encoding="windows-1252"?>)"
         "<t>\x80</t>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>\xE2\x82\xAC</t>"},
        {"UTF-16LE with its mark",
         "\xFF\xFE"s + utf16(R"(<?xml version="1.0" encoding="UTF-16"?>)" + latin1Body, false),
         R"(<?xml version="1.0" encoding="UTF-8"?>)" + utf8Body},
        {"UTF-16BE with its mark",
         "\xFE\xFF"s + utf16(R"(<?xml version="1.0" encoding="UTF-16"?>)" + latin1Body, true),
         R"(<?xml version="1.0" encoding="UTF-8"?>)" + utf8Body},
        {"UTF-16LE without a mark", utf16(R"(<?xml version="1.0"?>)" + latin1Body, false),
         R"(<?xml version="1.0"?>)" + utf8Body},
        // Read as single bytes, the declaration cannot be true: the bytes are taken as UTF-8.
        {"UTF-16 declared on single bytes", R"(<?xml version="1.0" encoding="UTF-16"?>)" + utf8Body,
         R"(<?xml version="1.0" encoding="UTF-8"?>)" + utf8Body},
        // A mark outranks the declaration.
        {"a UTF-8 mark over a Latin-1 declaration",
         "\xEF\xBB\xBF"
         R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" +
             utf8Body,
         R"(<?xml version="1.0" encoding="UTF-8"?>)" + utf8Body},
        {"declared ISO-8859-1, with bytes 0x80 to 0x9F",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>\x80\x9F</t>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>\xC2\x80\xC2\x9F</t>"},
        {"Latin-1 under a UTF-8 mark", "\xEF\xBB\xBF" + latin1Body, std::nullopt},
        {"Latin-1 undeclared", latin1Body, std::nullopt},
        {"Latin-1 declared UTF-8", R"(<?xml version="1.0" encoding="UTF-8"?>)" + latin1Body,
         std::nullopt},
        {"an encoding named only in an element", R"(<t encoding="ISO-8859-1">)" + latin1Body,
         std::nullopt},
        {"an unknown encoding", R"(<?xml version="1.0" encoding="X-NO-SUCH"?><t/>)", std::nullopt},
        {"no encoding name", R"(<?xml version="1.0" encoding="../x"?><t/>)", std::nullopt},
        {"UTF-16 cut inside a character", "\xFF\xFE<\0t\0/\0>"s, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(xmlDocumentAsUtf8(c.bytes), c.utf8) << c.name;
}

}  // namespace
}  // namespace gm::platform
