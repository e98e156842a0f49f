// SPDX-License-Identifier: MIT
#include "platform/text/xml_encoding.h"

#include <algorithm>
#include <cctype>

#include "platform/text/encoding.h"

namespace gm::platform {
namespace {

using namespace std::string_view_literals;

struct Signature {
    std::string_view bytes;
    const char* encoding;
    // Whether the signature is a byte-order mark, not part of the text.
    bool mark;
};

// Byte-order marks and the unmarked starts of a UTF-16 "<?", as the XML recommendation lists
// them; the UTF-32 marks before the UTF-16 ones that begin them.
constexpr Signature kSignatures[] = {
    {"\x00\x00\xFE\xFF"sv, "UTF-32BE", true}, {"\xFF\xFE\x00\x00"sv, "UTF-32LE", true},
    {"\xEF\xBB\xBF"sv, "UTF-8", true},        {"\xFE\xFF"sv, "UTF-16BE", true},
    {"\xFF\xFE"sv, "UTF-16LE", true},         {"\x00<\x00?"sv, "UTF-16BE", false},
    {"<\x00?\x00"sv, "UTF-16LE", false},
};

// Encodings whose characters are two or four bytes wide: a declaration that could be read as
// single bytes cannot be true, and the bytes are taken as UTF-8 (as libxml2 does).
constexpr std::string_view kWideFamilies[] = {"UTF-16", "UTF-32", "UCS-2", "UCS-4",
                                              "UTF16",  "UTF32",  "UCS2",  "UCS4"};

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           });
}

// An encoding name as XML allows it: a Latin letter, then letters, digits, '.', '_' and '-'.
bool isEncodingName(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto rest = [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    };
    return !name.empty() && letter(name.front()) && std::all_of(name.begin() + 1, name.end(), rest);
}

// Where the value of the declaration's encoding pseudo-attribute lies: its first byte and its
// length. Absent when the text opens with no declaration or the declaration names no encoding.
struct Span {
    std::size_t at = 0;
    std::size_t length = 0;
};
std::optional<Span> declaredEncoding(std::string_view text) {
    if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !isXmlSpace(text[5]))
        return std::nullopt;
    const std::size_t end = text.find("?>");
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view declaration = text.substr(0, end);
    for (std::size_t p = declaration.find("encoding"); p != std::string_view::npos;
         p = declaration.find("encoding", p + 1)) {
        if (!isXmlSpace(declaration[p - 1])) continue;
        std::size_t q = p + 8;
        while (q < declaration.size() && isXmlSpace(declaration[q])) ++q;
        if (q >= declaration.size() || declaration[q] != '=') continue;
        ++q;
        while (q < declaration.size() && isXmlSpace(declaration[q])) ++q;
        if (q >= declaration.size() || (declaration[q] != '"' && declaration[q] != '\'')) continue;
        const std::size_t close = declaration.find(declaration[q], q + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return Span{q + 1, close - q - 1};
    }
    return std::nullopt;
}

// The text with its declaration's encoding named UTF-8, now that it is.
std::string declaredUtf8(std::string text) {
    if (auto span = declaredEncoding(text)) text.replace(span->at, span->length, "UTF-8");
    return text;
}

// The encoding that single-byte text declares; absent when the name is no encoding name.
std::optional<std::string> singleByteEncoding(std::string_view bytes) {
    const auto span = declaredEncoding(bytes);
    if (!span) return "UTF-8";
    const std::string_view name = bytes.substr(span->at, span->length);
    if (!isEncodingName(name)) return std::nullopt;
    for (std::string_view wide : kWideFamilies) {
        if (startsWithIgnoringCase(name, wide)) return "UTF-8";
    }
    return std::string(name);
}

}  // namespace

std::optional<std::string> xmlDocumentAsUtf8(std::string_view bytes) {
    std::optional<std::string> text;
    const auto signature = std::find_if(
        std::begin(kSignatures), std::end(kSignatures),
        [&](const Signature& s) { return bytes.substr(0, s.bytes.size()) == s.bytes; });
    if (signature != std::end(kSignatures)) {
        if (signature->mark) bytes.remove_prefix(signature->bytes.size());
        text = convertToUtf8(bytes, signature->encoding);
    } else if (auto encoding = singleByteEncoding(bytes)) {
        text = convertToUtf8(bytes, *encoding);
    }
    if (!text) return std::nullopt;
    return declaredUtf8(std::move(*text));
}

}  // namespace gm::platform
