// SPDX-License-Identifier: MIT
#pragma once

// The text form of the path language, e.g. "M(18,2) L(5,30) Z": a tag, its numbers in
// parentheses, commands separated by blanks. The scanner is constexpr so that the icon table is
// checked when it is compiled; `parsePathProgram` turns a text into commands at run time.
// Pure functions: any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "icons/path_asset.h"

namespace gm::icons {

enum class PathProgramError {
    none,
    unknownCommand,     // a word that is no tag
    missingOpenParen,   // a tag other than Z without "(" after it
    missingCloseParen,  // the numbers run to the end of the text without ")"
    badNumber,          // something inside the parentheses that is not a number
    wrongCount,         // a command with more or fewer numbers than its tag takes
    oddCount,           // LL with a number left over after its pairs
};

// Where and why a program was rejected. `offset` is the byte offset of the offending command
// (or character) in the text; `count` the numbers found for a command with a wrong count.
struct PathProgramIssue {
    PathProgramError error = PathProgramError::none;
    std::size_t offset = 0;
    std::size_t count = 0;
    PathTag tag = PathTag::Z;

    constexpr bool ok() const { return error == PathProgramError::none; }
    // A sentence for logs and test output, e.g. `"LL" at offset 9 has 3 numbers, not whole pairs`.
    std::string message() const;
};

// Walks a program one command at a time without allocating; stops at the first fault and never
// looks past the text or past a command's closing parenthesis.
class PathProgramScanner {
  public:
    constexpr explicit PathProgramScanner(std::string_view text) : _text(text) {}

    // Moves to the next command. False at the end of the text or on a fault (see `issue`).
    constexpr bool next() {
        if (!_issue.ok()) return false;
        skipBlanks();
        if (_pos >= _text.size()) return false;
        _offset = _pos;
        if (!readTag()) return fail(PathProgramError::unknownCommand, _offset);
        _numbers = {};
        _count = 0;
        if (_tag == PathTag::Z && !peek('(')) return true;
        if (!peek('(')) return fail(PathProgramError::missingOpenParen, _offset);
        ++_pos;
        return readNumbers() && checkCount();
    }

    constexpr PathTag tag() const { return _tag; }
    // The text between the parentheses: numbers separated by commas and blanks.
    constexpr std::string_view numbers() const { return _numbers; }
    constexpr std::size_t count() const { return _count; }
    constexpr std::size_t offset() const { return _offset; }
    constexpr const PathProgramIssue& issue() const { return _issue; }

  private:
    static constexpr bool isBlank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
    static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static constexpr bool isLetter(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    constexpr bool peek(char c) const { return _pos < _text.size() && _text[_pos] == c; }
    constexpr void skipBlanks() {
        while (_pos < _text.size() && isBlank(_text[_pos])) ++_pos;
    }
    constexpr bool fail(PathProgramError error, std::size_t at) {
        _issue = {error, at, _count, _tag};
        return false;
    }

    constexpr bool readTag() {
        std::size_t end = _pos;
        while (end < _text.size() && isLetter(_text[end])) ++end;
        const std::string_view word = _text.substr(_pos, end - _pos);
        for (int t = 0; t <= static_cast<int>(PathTag::Z); ++t) {
            if (pathTagName(static_cast<PathTag>(t)) == word) {
                _tag = static_cast<PathTag>(t);
                _pos = end;
                return true;
            }
        }
        return false;
    }

    // Reads "n, n, ...)" leaving _pos after the ")". An empty list is allowed (e.g. "LL()").
    constexpr bool readNumbers() {
        const std::size_t start = _pos;
        skipBlanks();
        if (peek(')')) return closeNumbers(start);
        while (true) {
            skipBlanks();
            const std::size_t number = _pos;
            if (!readNumber()) return fail(PathProgramError::badNumber, number);
            ++_count;
            skipBlanks();
            if (peek(')')) return closeNumbers(start);
            if (_pos >= _text.size()) return fail(PathProgramError::missingCloseParen, _offset);
            if (!peek(',')) return fail(PathProgramError::badNumber, _pos);
            ++_pos;
        }
    }
    constexpr bool closeNumbers(std::size_t start) {
        _numbers = _text.substr(start, _pos - start);
        ++_pos;
        return true;
    }

    // A decimal number: optional sign, digits with an optional fraction, optional exponent.
    constexpr bool readNumber() {
        if (peek('-') || peek('+')) ++_pos;
        const std::size_t mantissa = _pos;
        std::size_t digits = skipDigits();
        if (peek('.')) {
            ++_pos;
            digits += skipDigits();
        }
        if (digits == 0) {
            _pos = mantissa;
            return false;
        }
        if (peek('e') || peek('E')) {
            ++_pos;
            if (peek('-') || peek('+')) ++_pos;
            if (skipDigits() == 0) return false;
        }
        return true;
    }
    constexpr std::size_t skipDigits() {
        std::size_t n = 0;
        while (_pos < _text.size() && isDigit(_text[_pos])) ++_pos, ++n;
        return n;
    }

    constexpr bool checkCount() {
        const int arity = pathTagArity(_tag);
        if (arity < 0 && _count % 2 != 0) return fail(PathProgramError::oddCount, _offset);
        if (arity >= 0 && _count != static_cast<std::size_t>(arity)) {
            return fail(PathProgramError::wrongCount, _offset);
        }
        return true;
    }

    std::string_view _text;
    std::size_t _pos = 0;
    std::size_t _offset = 0;
    PathTag _tag = PathTag::Z;
    std::string_view _numbers;
    std::size_t _count = 0;
    PathProgramIssue _issue;
};

// Checks a whole program; the issue is `ok()` when every command is well formed.
constexpr PathProgramIssue checkPathProgram(std::string_view text) {
    PathProgramScanner scanner(text);
    while (scanner.next()) {
    }
    return scanner.issue();
}

// A parsed program: its commands, or the issue that stopped the parse (and no commands).
struct PathProgram {
    std::vector<PathAsset> assets;
    PathProgramIssue issue;
    bool ok() const { return issue.ok(); }
};

PathProgram parsePathProgram(std::string_view text);

}  // namespace gm::icons
