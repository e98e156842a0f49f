// SPDX-License-Identifier: MIT
#pragma once

// A key press as the program names it: the key's sign or characters and the modifier flags
// held, with its shortcut text (the one identity of a key binding) and the parsing of a text
// back into a key and modifiers. Also the user's bindings: the keyboard table, the key map
// derived from it, and the mouse-gesture commands. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "platform/views/event.h"

namespace gm::commands {

// One row of the keyboard table: a command's name and a shortcut text (empty binds no key).
struct ShortcutEntry {
    std::string name;
    std::string key;
    friend bool operator==(const ShortcutEntry&, const ShortcutEntry&) = default;
};

// The mouse gestures that have a bound command.
enum class MouseBinding { scrollX, scrollY, shiftScrollX, shiftScrollY, holdDown, click, dbclick };

class Shortcuts {
  public:
    // Caps Lock: part of the text when set, though the desktop never reports it.
    static constexpr std::uint32_t kCapsLock = 0x10000;

    Shortcuts(std::string key, std::uint32_t modifiers)
        : _key(std::move(key)), _modifiers(modifiers) {}
    // The value of a key-down event.
    explicit Shortcuts(const platform::Event& event);

    const std::string& key() const { return _key; }
    std::uint32_t modifiers() const { return _modifiers; }
    // The modifier signs held (⌥ ⇧ ⌃ ⌘ ⇪, in this order) followed by the key.
    std::string text() const;
    // The text of an event's value, built in `buffer`'s storage.
    static std::string eventText(const platform::Event& event, std::string&& buffer);
    friend bool operator==(const Shortcuts&, const Shortcuts&) = default;

    struct Parsed {
        std::string key;
        platform::ModifierFlags modifiers = platform::ModifierFlags::none;
    };
    // Splits a text into the key part and the modifiers its signs name.
    static Parsed parse(std::string_view text);
    // The text as the desktop shows shortcuts ("Ctrl+Shift+A"); empty for the empty text.
    static std::string displayText(std::string_view text);

    // --- keyboard table ---
    static const std::vector<ShortcutEntry>& defaultShortcuts();
    static const std::vector<ShortcutEntry>& userShortcuts();
    // Replaces the table and saves it; the user commands whose last rows it removed go once the
    // table is stored.
    static void setUserShortcuts(std::vector<ShortcutEntry> entries);
    // Stores the table, keeping aside what was stored and could not be used; when stored,
    // rebuilds the key map and drops the user commands whose last rows changes removed.
    static bool saveUserShortcuts();
    static void rebuildKeyMap();
    static CommandPtr commandForKey(std::string_view key);
    static CommandPtr commandForEvent(const platform::Event& event);
    // The key of the first entry naming the command; none when no entry names it.
    static std::optional<std::string> keyForCommand(const Command& command);

    // --- mouse bindings ---
    static CommandPtr mouseAction(MouseBinding binding);
    static void setMouseAction(MouseBinding binding, CommandPtr command);
    static CommandPtr loadMouseAction(std::string_view key, const CommandPtr& fallback);
    static void saveMouseAction(std::string_view key, const Command& command);
    static bool scrollMomentum();
    static void setScrollMomentum(bool on);

    // For tests: the next use of each binding reads the settings again.
    static void forgetBindings();

  private:
    std::string _key;
    std::uint32_t _modifiers = 0;
};

// Forgets the mouse bindings read so far (part of Shortcuts::forgetBindings).
void forgetMouseBindings();

}  // namespace gm::commands
