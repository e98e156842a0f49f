// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include "command_fixture.h"
#include "commands/shortcuts.h"
#include "commands/symbol_code.h"
#include "platform/views/view_host.h"

namespace gm::commands {
namespace {

// The program's key event for a Qt key press, as a view receives it.
platform::Event keyEvent(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The widget is created on the first call and shared by later ones. A QWidget needs a running
    // QApplication, so a namespace-scope object, built before main, would fail; kKeys for the same
    // reason holds plain press data and not finished events.
    static QWidget host;
    const QKeyEvent qt(QEvent::KeyPress, key, modifiers, text);
    return platform::keyEventFromQt(qt, host, platform::EventType::keyDown);
}

// One press and the text expected for it. Both the text test and the parsing test walk these rows,
// so a new row has to hold in both directions.
struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;  // what Qt types for the press
    const char* shortcut;
};

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
// Named after Qt's modifiers, not after the signs shown: in the rows below kCtrl comes out as ⌘
// and kSuper as ⌃.
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kSuper = Qt::MetaModifier;

// The case of a letter follows Shift alone, whatever Qt typed: A with Shift and the text "a" still
// gives "⇧A". With Ctrl held the typed text is a control character such as "\x12", yet the row
// expects "r". Modifier signs come before the key in the fixed order ⌥⇧⌃⌘, however the flags were
// combined.
const KeyCase kKeys[] = {
    {Qt::Key_A, kNone, "a", "a"},
    {Qt::Key_A, kShift, "A", "⇧A"},
    {Qt::Key_A, kNone, "A", "a"},  // Caps Lock on: never part of a shortcut
    {Qt::Key_A, kShift, "a", "⇧A"},
    {Qt::Key_R, kCtrl, "\x12", "⌘r"},
    {Qt::Key_R, kCtrl | kShift, "\x12", "⇧⌘R"},
    {Qt::Key_R, kSuper, "r", "⌃r"},
    {Qt::Key_R, kAlt, "r", "⌥r"},
    {Qt::Key_R, kAlt | kShift | kSuper | kCtrl, "\x12", "⌥⇧⌃⌘R"},
    {Qt::Key_1, kNone, "1", "1"},
    {Qt::Key_1, kCtrl, "1", "⌘1"},
    {Qt::Key_Exclam, kShift, "!", "⇧!"},
    {Qt::Key_Equal, kNone, "=", "="},
    {Qt::Key_Minus, kNone, "-", "-"},
    {Qt::Key_QuoteLeft, kNone, "`", "`"},
    {Qt::Key_Slash, kCtrl, "/", "⌘/"},
    {Qt::Key_Return, kNone, "\r", "↩"},
    {Qt::Key_Space, kNone, " ", "⎵"},
    {Qt::Key_Space, kAlt | kCtrl, " ", "⌥⌘⎵"},
    {Qt::Key_Tab, kNone, "\t", "⇥"},
    {Qt::Key_Backtab, kShift, "", "⇧⇥"},
    {Qt::Key_PageUp, kNone, "", "⇞"},
    {Qt::Key_PageDown, kNone, "", "⇟"},
    {Qt::Key_Home, kNone, "", "↖"},
    {Qt::Key_End, kNone, "", "↘"},
    {Qt::Key_Up, kNone, "", "↑"},
    {Qt::Key_Up, Qt::KeypadModifier, "", "↑"},
    {Qt::Key_Right, kNone, "", "→"},
    {Qt::Key_Down, kNone, "", "↓"},
    {Qt::Key_Left, kShift, "", "⇧←"},
    {Qt::Key_Escape, kNone, "\x1b", "⎋"},
    {Qt::Key_Backspace, kNone, "\b", "⌫"},
    {Qt::Key_Delete, kNone, "\x7f", "⌦"},
    {Qt::Key_Help, kNone, "", "?\u20DD"},
    // A PC keyboard's keys in the places of the help key and F13 to F15.
    {Qt::Key_Insert, kNone, "", "?\u20DD"},
    {Qt::Key_Insert, kCtrl, "", "⌘?\u20DD"},
    {Qt::Key_Print, kNone, "", "F13"},
    {Qt::Key_SysReq, kAlt, "", "⌥F13"},
    {Qt::Key_ScrollLock, kNone, "", "F14"},
    {Qt::Key_Pause, kShift, "", "⇧F15"},
    {Qt::Key_Enter, Qt::KeypadModifier, "\r", "⌤"},
    {Qt::Key_Enter, Qt::KeypadModifier | kCtrl, "\r", "⌘⌤"},
    {Qt::Key_VolumeUp, kNone, "", ""},  // no sign and no characters: binds nothing
};

TEST(ShortcutTextTest, KeyEventsGiveTheirText) {
    for (const auto& c : kKeys) {
        // All rows fail on the same source line, so the trace tells which one it was.
        SCOPED_TRACE(c.shortcut);
        EXPECT_EQ(Shortcuts(keyEvent(c.key, c.modifiers, c.text)).text(), c.shortcut);
    }
}

TEST(ShortcutTextTest, FunctionKeysOneToTwenty) {
    for (int n = 1; n <= 20; ++n) {
        // Qt numbers its function keys consecutively, so n = 1 gives Key_F1 and n = 20 gives
        // Key_F20.
        const auto text = Shortcuts(keyEvent(Qt::Key_F1 + n - 1, kNone, "")).text();
        EXPECT_EQ(text, "F" + std::to_string(n));
        EXPECT_EQ(Shortcuts(keyEvent(Qt::Key_F1 + n - 1, kCtrl, "")).text(),
                  "⌘F" + std::to_string(n));
    }
}

// Turns each press into text and parses that text again; key and modifiers must survive the trip.
// The row with no text is included, so an event without a sign must have the same key as a parsed
// empty string.
TEST(ShortcutTextTest, ParsingGivesTheShortcutBack) {
    for (const auto& c : kKeys) {
        const Shortcuts value(keyEvent(c.key, c.modifiers, c.text));
        const auto parsed = Shortcuts::parse(value.text());
        SCOPED_TRACE(c.shortcut);
        EXPECT_EQ(parsed.key, value.key());
        const auto shown = static_cast<std::uint32_t>(parsed.modifiers);
        // The keypad bit is masked out because the text has no sign for it: Up gives "↑" with or
        // without KeypadModifier, so parsing cannot bring the bit back.
        EXPECT_EQ(shown, value.modifiers() &
                             ~static_cast<std::uint32_t>(platform::ModifierFlags::numericPad));
    }
}

TEST(ShortcutTextTest, ParseCases) {
    using platform::ModifierFlags;
    // ⇪ is not parsed as a modifier and stays in the key. Modifier signs are also taken from
    // behind the key, and a repeated one counts once, so "x⌘⌘" is x with command. The help sign is
    // two code points, "?" and U+20DD, which must stay together as one key.
    const struct {
        const char* text;
        const char* key;
        ModifierFlags modifiers;
    } cases[] = {
        {"⌘1", "1", ModifierFlags::command},
        {"↑", "↑", ModifierFlags::none},
        {"⇪↩", "⇪↩", ModifierFlags::none},
        {"", "", ModifierFlags::none},
        {"x⌘⌘", "x", ModifierFlags::command},
        {"⌥⇧⌃⌘?\u20DD", "?\u20DD",
         ModifierFlags::option | ModifierFlags::shift | ModifierFlags::control |
             ModifierFlags::command},
    };
    for (const auto& c : cases) {
        const auto parsed = Shortcuts::parse(c.text);
        EXPECT_EQ(parsed.key, c.key) << c.text;
        EXPECT_EQ(parsed.modifiers, c.modifiers) << c.text;
    }
}

// Equality is stricter than equal text: two values can show the same sign and still differ in the
// keypad bit. Code that wants them to match has to compare texts.
TEST(ShortcutTextTest, ValuesCompareEveryModifierBit) {
    const Shortcuts plain(keyEvent(Qt::Key_Up, kNone, ""));
    const Shortcuts keypad(keyEvent(Qt::Key_Up, Qt::KeypadModifier, ""));
    EXPECT_EQ(plain.text(), keypad.text());
    EXPECT_FALSE(plain == keypad);
    // Caps Lock shows when it is passed in directly, although key events never yield it. This text
    // does not parse back either: "⇪↩" becomes a key with no modifiers.
    EXPECT_EQ(Shortcuts("↩", Shortcuts::kCapsLock).text(), "⇪↩");
}

TEST(ShortcutTextTest, SymbolCodes) {
    EXPECT_EQ(symbolCodeFromRaw(1000000000), SymbolCode::option);
    EXPECT_EQ(symbolCodeFromRaw(36), SymbolCode::return_);
    // A raw number without a symbol gives an empty optional, not a default symbol.
    EXPECT_EQ(symbolCodeFromRaw(0), std::nullopt);
    EXPECT_EQ(symbol(SymbolCode::f17), "F17");
    EXPECT_EQ(symbol(SymbolCode::command), "⌘");
    EXPECT_EQ(keyCodeForSymbol("⎵"), 49);
    // Having a sign does not imply having a key code: command has the sign "⌘" but the lookup by
    // that sign finds nothing.
    EXPECT_EQ(keyCodeForSymbol("⌘"), std::nullopt);
}

TEST(ShortcutTextTest, DisplayTextsAreTheDesktops) {
    // Order and case differ from the sign text: "⇧⌘A" puts Ctrl before Shift, and the lower-case r
    // of "⌃r" is shown as R. The help sign reads "Ins", though the Help key produces it too, and
    // F13 keeps its name even though Print gives it.
    const std::pair<const char*, const char*> cases[] = {
        {"⌘1", "Ctrl+1"},   {"⇧⌘A", "Ctrl+Shift+A"}, {"↑", "Up"},        {"⎵", "Space"},
        {"⌫", "Backspace"}, {"⌥F5", "Alt+F5"},       {"⌃r", "Meta+R"},   {"=", "="},
        {"", ""},           {"⇧⇥", "Shift+Tab"},     {"?\u20DD", "Ins"}, {"⌘F13", "Ctrl+F13"},
        {"⌤", "Enter"},     {"⇧⌤", "Shift+Enter"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Shortcuts::displayText(text), shown) << text;
}

using SignedKeysTest = testing::CommandTest;

// The keys with a sign of their own reach the command bound to that sign, as the picture
// window looks them up.
TEST_F(SignedKeysTest, PressesFindTheirCommands) {
    // Lookup is static and reads the table stored here, so the bindings must be set before the
    // first press is looked up.
    Shortcuts::setUserShortcuts({{"Zoom In", "?\u20DD"},
                                 {"Zoom Out", "F13"},
                                 {"Next Picture", "⌤"},
                                 {"Previous Picture", "F15"}});
    const std::pair<platform::Event, const char*> presses[] = {
        {keyEvent(Qt::Key_Insert, kNone, ""), "Zoom In"},
        {keyEvent(Qt::Key_Print, kNone, ""), "Zoom Out"},
        {keyEvent(Qt::Key_Enter, Qt::KeypadModifier, "\r"), "Next Picture"},
        {keyEvent(Qt::Key_Pause, kNone, ""), "Previous Picture"},
    };
    for (const auto& [event, name] : presses) {
        const CommandPtr command = Shortcuts::commandForEvent(event);
        // A press that finds nothing compares as "", so the row fails with a message and the loop
        // goes on, where dereferencing the null command would end the run.
        EXPECT_EQ(command ? command->name() : "", name);
    }
    // This key's text is empty. It must find no command, or a command whose key is set to "" would
    // answer to any key without a sign.
    EXPECT_FALSE(Shortcuts::commandForEvent(keyEvent(Qt::Key_VolumeUp, kNone, "")));
}

}  // namespace
}  // namespace gm::commands
