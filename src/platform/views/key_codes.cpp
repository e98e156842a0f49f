// SPDX-License-Identifier: MIT
#include "platform/views/key_codes.h"

#include <array>
#include <utility>

namespace gm::platform {
namespace {

struct KeyRow {
    int qtKey;
    int keyCode;
};

// Letters, digits, punctuation (unshifted and shifted), editing and function keys.
constexpr KeyRow kKeys[] = {
    {Qt::Key_A, 0x00},
    {Qt::Key_S, 0x01},
    {Qt::Key_D, 0x02},
    {Qt::Key_F, 0x03},
    {Qt::Key_H, 0x04},
    {Qt::Key_G, 0x05},
    {Qt::Key_Z, 0x06},
    {Qt::Key_X, 0x07},
    {Qt::Key_C, 0x08},
    {Qt::Key_V, 0x09},
    {Qt::Key_B, 0x0B},
    {Qt::Key_Q, 0x0C},
    {Qt::Key_W, 0x0D},
    {Qt::Key_E, 0x0E},
    {Qt::Key_R, 0x0F},
    {Qt::Key_Y, 0x10},
    {Qt::Key_T, 0x11},
    {Qt::Key_1, 0x12},
    {Qt::Key_2, 0x13},
    {Qt::Key_3, 0x14},
    {Qt::Key_4, 0x15},
    {Qt::Key_6, 0x16},
    {Qt::Key_5, 0x17},
    {Qt::Key_Equal, 0x18},
    {Qt::Key_9, 0x19},
    {Qt::Key_7, 0x1A},
    {Qt::Key_Minus, 0x1B},
    {Qt::Key_8, 0x1C},
    {Qt::Key_0, 0x1D},
    {Qt::Key_BracketRight, 0x1E},
    {Qt::Key_O, 0x1F},
    {Qt::Key_U, 0x20},
    {Qt::Key_BracketLeft, 0x21},
    {Qt::Key_I, 0x22},
    {Qt::Key_P, 0x23},
    {Qt::Key_Return, 0x24},
    {Qt::Key_L, 0x25},
    {Qt::Key_J, 0x26},
    {Qt::Key_Apostrophe, 0x27},
    {Qt::Key_K, 0x28},
    {Qt::Key_Semicolon, 0x29},
    {Qt::Key_Backslash, 0x2A},
    {Qt::Key_Comma, 0x2B},
    {Qt::Key_Slash, 0x2C},
    {Qt::Key_N, 0x2D},
    {Qt::Key_M, 0x2E},
    {Qt::Key_Period, 0x2F},
    {Qt::Key_Tab, 0x30},
    {Qt::Key_Backtab, 0x30},
    {Qt::Key_Space, 0x31},
    {Qt::Key_QuoteLeft, 0x32},
    {Qt::Key_Backspace, 0x33},
    {Qt::Key_Escape, 0x35},
    {Qt::Key_Control, 0x37},
    {Qt::Key_Shift, 0x38},
    {Qt::Key_CapsLock, 0x39},
    {Qt::Key_Alt, 0x3A},
    {Qt::Key_Meta, 0x3B},
    {Qt::Key_Enter, 0x4C},
    {Qt::Key_F5, 0x60},
    {Qt::Key_F6, 0x61},
    {Qt::Key_F7, 0x62},
    {Qt::Key_F3, 0x63},
    {Qt::Key_F8, 0x64},
    {Qt::Key_F9, 0x65},
    {Qt::Key_F11, 0x67},
    {Qt::Key_F13, 0x69},
    {Qt::Key_F16, 0x6A},
    {Qt::Key_F14, 0x6B},
    {Qt::Key_F10, 0x6D},
    {Qt::Key_F12, 0x6F},
    {Qt::Key_F15, 0x71},
    {Qt::Key_F17, 0x40},
    {Qt::Key_F18, 0x4F},
    {Qt::Key_F19, 0x50},
    {Qt::Key_F20, 0x5A},
    // A PC keyboard has Insert where the help key sits, and Print, Scroll Lock and Pause where
    // F13, F14 and F15 are; Alt with Print makes SysReq. Insert comes first: it names the
    // key in the desktop's form.
    {Qt::Key_Print, 0x69},
    {Qt::Key_SysReq, 0x69},
    {Qt::Key_ScrollLock, 0x6B},
    {Qt::Key_Pause, 0x71},
    {Qt::Key_Insert, 0x72},
    {Qt::Key_Help, 0x72},
    {Qt::Key_Home, 0x73},
    {Qt::Key_PageUp, 0x74},
    {Qt::Key_Delete, 0x75},
    {Qt::Key_F4, 0x76},
    {Qt::Key_End, 0x77},
    {Qt::Key_F2, 0x78},
    {Qt::Key_PageDown, 0x79},
    {Qt::Key_F1, 0x7A},
    {Qt::Key_Left, 0x7B},
    {Qt::Key_Right, 0x7C},
    {Qt::Key_Down, 0x7D},
    {Qt::Key_Up, 0x7E},
    // Shifted symbols of a US keyboard come from the key that types them.
    {Qt::Key_Exclam, 0x12},
    {Qt::Key_At, 0x13},
    {Qt::Key_NumberSign, 0x14},
    {Qt::Key_Dollar, 0x15},
    {Qt::Key_Percent, 0x17},
    {Qt::Key_AsciiCircum, 0x16},
    {Qt::Key_Ampersand, 0x1A},
    {Qt::Key_Asterisk, 0x1C},
    {Qt::Key_ParenLeft, 0x19},
    {Qt::Key_ParenRight, 0x1D},
    {Qt::Key_Underscore, 0x1B},
    {Qt::Key_Plus, 0x18},
    {Qt::Key_BraceLeft, 0x21},
    {Qt::Key_BraceRight, 0x1E},
    {Qt::Key_Bar, 0x2A},
    {Qt::Key_Colon, 0x29},
    {Qt::Key_QuoteDbl, 0x27},
    {Qt::Key_Less, 0x2B},
    {Qt::Key_Greater, 0x2F},
    {Qt::Key_Question, 0x2C},
    {Qt::Key_AsciiTilde, 0x32},
};

// Keys of the numeric keypad, told apart by Qt's keypad modifier.
constexpr KeyRow kKeypad[] = {
    {Qt::Key_Period, 0x41}, {Qt::Key_Asterisk, 0x43}, {Qt::Key_Plus, 0x45},  {Qt::Key_Clear, 0x47},
    {Qt::Key_Slash, 0x4B},  {Qt::Key_Enter, 0x4C},    {Qt::Key_Minus, 0x4E}, {Qt::Key_Equal, 0x51},
    {Qt::Key_0, 0x52},      {Qt::Key_1, 0x53},        {Qt::Key_2, 0x54},     {Qt::Key_3, 0x55},
    {Qt::Key_4, 0x56},      {Qt::Key_5, 0x57},        {Qt::Key_6, 0x58},     {Qt::Key_7, 0x59},
    {Qt::Key_8, 0x5B},      {Qt::Key_9, 0x5C},
};

template <std::size_t N>
int find(const KeyRow (&rows)[N], int qtKey) {
    for (const auto& row : rows) {
        if (row.qtKey == qtKey) return row.keyCode;
    }
    return -1;
}

constexpr std::pair<Qt::KeyboardModifier, ModifierFlags> kModifiers[] = {
    {Qt::ShiftModifier, ModifierFlags::shift},       {Qt::ControlModifier, ModifierFlags::command},
    {Qt::AltModifier, ModifierFlags::option},        {Qt::MetaModifier, ModifierFlags::control},
    {Qt::KeypadModifier, ModifierFlags::numericPad},
};

}  // namespace

int keyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const int code = find(kKeypad, qtKey); code >= 0) return code;
    }
    return find(kKeys, qtKey);
}

int qtKeyForKeyCode(int keyCode) {
    for (const auto& row : kKeys) {
        if (row.keyCode == keyCode) return row.qtKey;
    }
    return 0;
}

Qt::KeyboardModifiers qtModifiersFromFlags(ModifierFlags flags) {
    Qt::KeyboardModifiers modifiers;
    for (const auto& [qt, flag] : kModifiers) {
        if (has(flags, flag)) modifiers |= qt;
    }
    return modifiers;
}

QString shortcutCharacters(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    // Enter types a carriage return, which names no key: its sign stands for it.
    if (qtKey == Qt::Key_Enter) return QString(QChar(kEnterSign));
    // Qt's keys below this value are Unicode characters; above it are the named special keys.
    constexpr int kFirstSpecialKey = 0x01000000;
    const bool chord = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    QString characters = text;
    if (chord) {
        // Ctrl and Super make control characters or nothing of the text: the key names itself.
        const auto code = static_cast<char32_t>(qtKey);
        characters =
            qtKey > 0 && qtKey < kFirstSpecialKey ? QString::fromUcs4(&code, 1) : QString();
    }
    if (characters.size() == 1 && characters.at(0).category() == QChar::Other_Control) return {};
    if (characters.toLower() == characters.toUpper()) return characters;
    // A cased letter: Shift alone decides, so Caps Lock never changes the shortcut.
    return modifiers.testFlag(Qt::ShiftModifier) ? characters.toUpper() : characters.toLower();
}

ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers) {
    ModifierFlags flags = ModifierFlags::none;
    for (const auto& [qt, flag] : kModifiers) {
        if (modifiers.testFlag(qt)) flags = flags | flag;
    }
    return flags;
}

}  // namespace gm::platform
