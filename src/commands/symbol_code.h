// SPDX-License-Identifier: MIT
#pragma once

// The special keys that shortcut texts show by a sign: the four modifiers (with raw values no
// key code reaches) and the keys named by their key code. Value type: any thread; the sign
// table is made once, safely under concurrent first use.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gm::commands {

enum class SymbolCode : std::uint64_t {
    option = 1000000000ULL,
    shift = 10000000000ULL,
    control = 100000000000ULL,
    command = 1000000000000ULL,
    return_ = 36,
    space = 49,
    tab = 48,
    pageUp = 116,
    pageDown = 121,
    home = 115,
    end = 119,
    upArrow = 126,
    rightArrow = 124,
    downArrow = 125,
    leftArrow = 123,
    escape = 53,
    delete_ = 51,
    deleteForward = 117,
    help = 114,
    f1 = 122,
    f2 = 120,
    f3 = 99,
    f4 = 118,
    f5 = 96,
    f6 = 97,
    f7 = 98,
    f8 = 100,
    f9 = 101,
    f10 = 109,
    f11 = 103,
    f12 = 111,
    f13 = 105,
    f14 = 107,
    f15 = 113,
    f16 = 106,
    f17 = 64,
    f18 = 79,
    f19 = 80,
    f20 = 90,
};

inline constexpr std::size_t kSymbolCodeCount = 39;

// The case of exactly that raw value, or none.
std::optional<SymbolCode> symbolCodeFromRaw(std::uint64_t raw);
// The case's sign ("↩", "F1").
const std::string& symbol(SymbolCode code);
// The sign of a key code that is a special key, or null: one array read, for every key press.
const std::string* symbolForKeyCode(int keyCode);
// The key code of the non-modifier key shown by the sign; none for any other text.
std::optional<int> keyCodeForSymbol(std::string_view sign);

}  // namespace gm::commands
