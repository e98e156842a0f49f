// SPDX-License-Identifier: MIT
#include "commands/shortcuts.h"

#include "commands/symbol_code.h"
#include "platform/views/shortcut_display.h"

namespace gm::commands {
namespace {

using platform::ModifierFlags;

// Writes key events as shortcut texts and splits such texts into modifiers and a key again. A text
// holds the signs of the modifiers in the order of the table, then the key. text and eventText
// both go through appendText, so an event is spelled the same way by either path. parse walks a
// text by perceived characters and compares each with the signs, and displayText hands the parsed
// parts to the platform's formatter.
struct Sign {
    std::uint32_t flag;
    std::string_view text;
};

// The order of the signs in a text.
constexpr Sign kSigns[] = {
    {static_cast<std::uint32_t>(ModifierFlags::option), "⌥"},
    {static_cast<std::uint32_t>(ModifierFlags::shift), "⇧"},
    {static_cast<std::uint32_t>(ModifierFlags::control), "⌃"},
    {static_cast<std::uint32_t>(ModifierFlags::command), "⌘"},
    {Shortcuts::kCapsLock, "⇪"},
};

// The length of the user-perceived character at `at`: a code point and the combining marks
// after it (enough for the signs, which are single code points or "?" with a combining circle).
std::size_t characterLength(std::string_view text, std::size_t at) {
    auto codePointLength = [&](std::size_t i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Keeps a character cut off at the end of the text from reaching past it.
        return std::min(length, text.size() - i);
    };
    std::size_t end = at + codePointLength(at);
    // U+0300..U+036F and U+20D0..U+20FF combine with the character before them.
    while (end < text.size()) {
        const std::string_view next = text.substr(end, 3);
        // In UTF-8, U+0300..U+033F start with CC, U+0340..U+036F are CD 80..AF, and U+20D0..U+20FF
        // are E2 83 90..BF. The sizes are tested first because the piece may be shorter than three
        // bytes.
        const bool combining = (next.size() >= 2 && static_cast<unsigned char>(next[0]) == 0xCC) ||
                               (next.size() >= 2 && static_cast<unsigned char>(next[0]) == 0xCD &&
                                static_cast<unsigned char>(next[1]) < 0xB0) ||
                               (next.size() == 3 && static_cast<unsigned char>(next[0]) == 0xE2 &&
                                static_cast<unsigned char>(next[1]) == 0x83 &&
                                static_cast<unsigned char>(next[2]) >= 0x90);
        if (!combining) break;
        end += codePointLength(end);
    }
    // "?" followed by U+20DD gives 1 + 3 = 4 bytes.
    return end - at;
}

// The key of an event: a special key's sign, else the characters that name it.
std::string_view keyOf(const platform::Event& event) {
    // The result is a view of the sign or of the event's characters, so it must not outlive them.
    if (const std::string* sign = symbolForKeyCode(event.keyCode)) return *sign;
    return event.shortcutCharacters;
}

void appendText(std::string& out, std::uint32_t modifiers, std::string_view key) {
    // Modifier bits without a sign in the table leave no trace in the text.
    for (const Sign& sign : kSigns) {
        if ((modifiers & sign.flag) != 0) out += sign.text;
    }
    out += key;
}

}  // namespace

Shortcuts::Shortcuts(const platform::Event& event)
    : _key(keyOf(event)), _modifiers(static_cast<std::uint32_t>(event.modifierFlags)) {}

std::string Shortcuts::text() const {
    std::string out;
    // The 15 bytes hold all five signs, each three bytes long in UTF-8.
    out.reserve(_key.size() + 15);
    appendText(out, _modifiers, _key);
    return out;
}

// The caller's buffer is emptied and handed back by move, so a caller that keeps the result can
// pass it in again and reuse its memory.
std::string Shortcuts::eventText(const platform::Event& event, std::string&& buffer) {
    buffer.clear();
    appendText(buffer, static_cast<std::uint32_t>(event.modifierFlags), keyOf(event));
    return std::move(buffer);
}

Shortcuts::Parsed Shortcuts::parse(std::string_view text) {
    Parsed parsed;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = characterLength(text, at);
        const std::string_view character = text.substr(at, length);
        at += length;
        bool isModifier = false;
        for (const Sign& sign : kSigns) {
            // The caps lock sign is not taken as a modifier and stays in the key: "⇧⇪a" gives
            // shift and the key "⇪a". The other signs count wherever they stand in the text.
            if (sign.flag == kCapsLock || character != sign.text) continue;
            parsed.modifiers = parsed.modifiers | static_cast<ModifierFlags>(sign.flag);
            isModifier = true;
        }
        if (!isModifier) parsed.key += character;
    }
    return parsed;
}

std::string Shortcuts::displayText(std::string_view text) {
    if (text.empty()) return {};
    const Parsed parsed = parse(text);
    // A key without a code is passed as -1, together with its characters.
    const int keyCode = keyCodeForSymbol(parsed.key).value_or(-1);
    return platform::shortcutDisplayText(parsed.modifiers, keyCode, parsed.key);
}

}  // namespace gm::commands
