// SPDX-License-Identifier: MIT
#include "icons/path_program.h"

#include <charconv>

namespace gm::icons {
namespace {

// Converts the numbers of one command, already checked by the scanner, to doubles.
std::vector<double> readNumbers(std::string_view text, std::size_t count) {
    std::vector<double> numbers;
    numbers.reserve(count);
    const char* p = text.data();
    const char* end = p + text.size();
    // Commas can be skipped like blanks because the scanner has already proved that they stand
    // singly between numbers.
    while (p < end) {
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
        // Blanks after the last number, as in "1, 2 ", end here instead of adding a false zero.
        if (p == end) break;
        if (*p == '+') ++p;  // from_chars takes no plus sign
        double value = 0;
        const auto result = std::from_chars(p, end, value);
        numbers.push_back(value);
        // Parsing resumes where the number stopped, at the comma in "18,2". On text that is no
        // number the pointer would not advance and the loop would never end, hence the need for
        // checked input.
        p = result.ptr;
    }
    return numbers;
}

}  // namespace

std::string PathProgramIssue::message() const {
    const std::string where = std::string(" at offset ").append(std::to_string(offset));
    const std::string name = std::string("\"").append(pathTagName(tag)).append("\"");
    switch (error) {
        case PathProgramError::none:
            return "no error";
        case PathProgramError::unknownCommand:
            // Leaves the tag out: when a word is not recognised, the scanner still holds the
            // previous command's tag.
            return "unknown path command" + where;
        case PathProgramError::missingOpenParen:
            return name + where + " has no \"(\"";
        case PathProgramError::missingCloseParen:
            return name + where + " has no closing \")\"";
        case PathProgramError::badNumber:
            return "not a number" + where;
        case PathProgramError::wrongCount:
            // For "M(1,2,3)" this gives `"M" at offset 0 has 3 numbers, needs 2`.
            return name + where + " has " + std::to_string(count) + " numbers, needs " +
                   std::to_string(pathTagArity(tag));
        case PathProgramError::oddCount:
            return name + where + " has " + std::to_string(count) + " numbers, not whole pairs";
    }
    return "unknown error";
}

PathProgram parsePathProgram(std::string_view text) {
    PathProgram program;
    PathProgramScanner scanner(text);
    while (scanner.next()) {
        if (scanner.tag() == PathTag::Z) {
            program.assets.push_back(PathAsset::Z());
        } else {
            program.assets.emplace_back(scanner.tag(),
                                        readNumbers(scanner.numbers(), scanner.count()));
        }
    }
    // `next` returns false both at the end of the text and on a fault; only the issue tells them
    // apart.
    program.issue = scanner.issue();
    // Drops the commands read before a fault, so no partial path gets out. "M(1,2) L(3)" yields no
    // commands and a `wrongCount` issue at offset 7, while an empty text is ok with no commands.
    if (!program.ok()) program.assets.clear();
    return program;
}

}  // namespace gm::icons
