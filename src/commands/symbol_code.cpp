// SPDX-License-Identifier: MIT
#include "commands/symbol_code.h"

#include <array>
#include <unordered_map>
#include <utility>

namespace gm::commands {
namespace {

using S = SymbolCode;

// Translates between special keys, the signs shown for them and their key codes. One constant
// table of pairs feeds two hash maps, built together on first use: raw value to sign, and sign to
// key code. A lookup by key code takes a shorter way, through an array whose slots point at the
// strings held in the first map. The four modifiers are found by raw value but have no entry in
// the sign-to-key-code map.
constexpr std::pair<SymbolCode, const char*> kSymbols[kSymbolCodeCount] = {
    {S::option, "⌥"},     {S::shift, "⇧"},         {S::control, "⌃"},    {S::command, "⌘"},
    {S::return_, "↩"},    {S::space, "⎵"},         {S::tab, "⇥"},        {S::pageUp, "⇞"},
    {S::pageDown, "⇟"},   {S::home, "↖"},          {S::end, "↘"},        {S::upArrow, "↑"},
    {S::rightArrow, "→"}, {S::downArrow, "↓"},     {S::leftArrow, "←"},  {S::escape, "⎋"},
    {S::delete_, "⌫"},    {S::deleteForward, "⌦"}, {S::help, "?\u20DD"}, {S::f1, "F1"},
    {S::f2, "F2"},        {S::f3, "F3"},           {S::f4, "F4"},        {S::f5, "F5"},
    {S::f6, "F6"},        {S::f7, "F7"},           {S::f8, "F8"},        {S::f9, "F9"},
    {S::f10, "F10"},      {S::f11, "F11"},         {S::f12, "F12"},      {S::f13, "F13"},
    {S::f14, "F14"},      {S::f15, "F15"},         {S::f16, "F16"},      {S::f17, "F17"},
    {S::f18, "F18"},      {S::f19, "F19"},         {S::f20, "F20"},
};

// Key codes of special keys are below this.
constexpr std::size_t kKeyCodeLimit = 128;

struct Tables {
    std::unordered_map<std::uint64_t, std::string> signs;
    std::unordered_map<std::string, int> keyCodes;
};

const Tables& tables() {
    static const Tables built = [] {
        Tables out;
        for (const auto& [code, sign] : kSymbols) {
            const auto raw = static_cast<std::uint64_t>(code);
            out.signs.emplace(raw, sign);
            // Key codes lie far below S::option (1000000000), the smallest modifier value, so ⌥ ⇧
            // ⌃ ⌘ stay out of the reverse map; from S::shift on, the values would not even fit in
            // an int.
            if (raw < static_cast<std::uint64_t>(S::option)) {
                out.keyCodes.emplace(sign, static_cast<int>(raw));
            }
        }
        return out;
    }();
    return built;
}

// Points into the finished table, whose nodes never move again.
const std::array<const std::string*, kKeyCodeLimit>& signsByKeyCode() {
    static const auto array = [] {
        // The braces null every slot, so a key code without a sign gives symbolForKeyCode its null
        // answer.
        std::array<const std::string*, kKeyCodeLimit> out{};
        for (const auto& [raw, sign] : tables().signs) {
            if (raw < kKeyCodeLimit) out[raw] = &sign;
        }
        return out;
    }();
    return array;
}

}  // namespace

std::optional<SymbolCode> symbolCodeFromRaw(std::uint64_t raw) {
    if (!tables().signs.contains(raw)) return std::nullopt;
    return static_cast<SymbolCode>(raw);
}

const std::string& symbol(SymbolCode code) {
    // Throws std::out_of_range for a number cast to SymbolCode that is no enumerator; check raw
    // numbers with symbolCodeFromRaw first.
    return tables().signs.at(static_cast<std::uint64_t>(code));
}

const std::string* symbolForKeyCode(int keyCode) {
    if (keyCode < 0 || static_cast<std::size_t>(keyCode) >= kKeyCodeLimit) return nullptr;
    return signsByKeyCode()[static_cast<std::size_t>(keyCode)];
}

std::optional<int> keyCodeForSymbol(std::string_view sign) {
    const auto& codes = tables().keyCodes;
    const auto found = codes.find(std::string(sign));
    if (found == codes.end()) return std::nullopt;
    return found->second;
}

}  // namespace gm::commands
