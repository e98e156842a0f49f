// SPDX-License-Identifier: MIT
#include "platform/text/graphemes.h"

#include <unicode/uchar.h>

#include <QString>
#include <QTextBoundaryFinder>

namespace gm::platform {
namespace {

// The range 0x0A to 0x0D takes in LF, VT, FF and CR. CR LF forms one cluster whose first scalar is
// CR, so it counts as a single newline.
bool isNewline(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool inCategoryMask(char32_t c, std::uint32_t mask) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

Grapheme classify(const QString& text, qsizetype start, qsizetype end) {
    char32_t c = text.at(start).unicode();
    // QString holds UTF-16, so a scalar above U+FFFF takes two units and must be joined before its
    // classes are looked up.
    if (QChar::isHighSurrogate(c) && start + 1 < end) {
        c = QChar::surrogateToUcs4(text.at(start), text.at(start + 1));
    }
    const auto scalar = static_cast<UChar32>(c);
    Grapheme g;
    g.first = c;
    g.offset = static_cast<std::size_t>(start);
    g.length = static_cast<std::size_t>(end - start);
    g.newline = isNewline(c);
    g.whiteSpace = u_isUWhiteSpace(scalar);
    g.punctuation = inCategoryMask(c, U_GC_P_MASK);
    g.symbol = inCategoryMask(c, U_GC_S_MASK);
    g.letter = u_isUAlphabetic(scalar);
    // Wider than the decimal digits: a fraction such as U+00BD has a value too, and a Roman
    // numeral such as U+2167 is both letter and number.
    g.number = u_getNumericValue(scalar) != U_NO_NUMERIC_VALUE;
    return g;
}

}  // namespace

std::vector<Grapheme> graphemeClusters(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::vector<Grapheme> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary; taking the rest of the text as
        // one cluster keeps the loop from running forever.
        if (end <= start) end = text.size();
        result.push_back(classify(text, start, end));
        start = end;
    }
    return result;
}

}  // namespace gm::platform
