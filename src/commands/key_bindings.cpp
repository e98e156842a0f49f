// SPDX-License-Identifier: MIT
// The keyboard table, stored under "userShortcuts" as a list of [name, key] pairs checked for
// that shape when read, and the key map from shortcut text to command derived from it. What was
// stored and could not be used (elements of any other form, or a value that is no list at all,
// which reads as the defaults) is kept aside by the next save. A user command goes only with the
// last row that the user removes: a table read from the file that does not name it, or could not
// be read, drops none.

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <utility>

#include "commands/shortcuts.h"
#include "commands/symbol_code.h"
#include "foundation/config.h"

namespace gm::commands {
namespace {

constexpr std::string_view kKey = "userShortcuts";

// A stored element that gives an entry: a name and a key.
bool isEntry(const platform::SettingValue& element) {
    static const auto shape = foundation::RecordShape::listOf(foundation::RecordShape::string());
    return shape.matches(element) && element.as<platform::SettingList>()->size() == 2;
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

// The key map's answers for key presses whose key is a special key (by key code) or at most one
// byte of characters, by that key and the modifier signs held. A slot is filled from the key map
// the first time a press reaches it, so a press costs no text and no hashing from then on; it
// points into the key map and is emptied whenever the map changes.
class KeyPressSlots {
  public:
    static constexpr std::size_t kNone = SIZE_MAX;

    // The slot of a press; kNone when its key is longer than a byte of characters.
    static std::size_t slotOf(const platform::Event& event) {
        const auto flags = static_cast<std::uint32_t>(event.modifierFlags);
        const std::size_t signs = (flags >> kFirstSignBit) & (kSignCombinations - 1);
        const std::string& characters = event.shortcutCharacters;
        std::size_t key = 0;
        if (symbolForKeyCode(event.keyCode)) {
            key = static_cast<std::size_t>(event.keyCode);
        } else if (characters.empty()) {
            key = kKeyCodeSlots;
        } else if (characters.size() == 1) {
            key = kKeyCodeSlots + 1 + static_cast<unsigned char>(characters[0]);
        } else {
            return kNone;
        }
        return key * kSignCombinations + signs;
    }
    const CommandPtr*& at(std::size_t slot) {
        if (!_slots) _slots = std::make_unique<Slots>();
        return (*_slots)[slot];
    }
    void clear() {
        if (_slots) _slots->fill(nullptr);
    }

  private:
    // The modifier signs of a text are the five flags from Caps Lock up to Command.
    static constexpr unsigned kFirstSignBit = 16;
    static constexpr std::size_t kSignCombinations = 32;
    static_assert(Shortcuts::kCapsLock == 1u << kFirstSignBit);
    static_assert(static_cast<std::uint32_t>(platform::ModifierFlags::shift) == 1u << 17);
    static_assert(static_cast<std::uint32_t>(platform::ModifierFlags::control) == 1u << 18);
    static_assert(static_cast<std::uint32_t>(platform::ModifierFlags::option) == 1u << 19);
    static_assert(static_cast<std::uint32_t>(platform::ModifierFlags::command) == 1u << 20);
    // Key codes with a sign are below 128; then no characters, then each single byte.
    static constexpr std::size_t kKeyCodeSlots = 128;
    static constexpr std::size_t kKeys = kKeyCodeSlots + 1 + 256;
    using Slots = std::array<const CommandPtr*, kKeys * kSignCombinations>;
    std::unique_ptr<Slots> _slots;
};

struct State {
    std::optional<std::vector<ShortcutEntry>> table;
    // The stored elements that give no entry, as they were stored, until a save keeps them aside.
    platform::SettingList keptElements;
    // The names whose last rows changes of the table removed, until a save of it succeeds.
    std::vector<std::string> released;
    std::unordered_map<std::string, CommandPtr, TextHash, std::equal_to<>> keyMap;
    KeyPressSlots pressSlots;
};

State& state() {
    static State shared;
    return shared;
}

// The key map's command for a press, by the text of its value.
const CommandPtr& lookUpPress(const platform::Event& event) {
    static const CommandPtr unbound;
    // One buffer for every key press: its text is built where the last one was.
    static std::string buffer;
    buffer = Shortcuts::eventText(event, std::move(buffer));
    const auto& keyMap = state().keyMap;
    const auto found = keyMap.find(buffer);
    return found == keyMap.end() ? unbound : found->second;
}

// The stored table; the defaults when nothing is stored, nothing stored gives an entry, or what is
// stored is no list. A stored empty list is an empty table.
std::vector<ShortcutEntry> loadTable() {
    state().keptElements.clear();
    const auto stored = foundation::Config::shared().value(kKey);
    const auto* list = stored ? stored->as<platform::SettingList>() : nullptr;
    if (list == nullptr) {
        if (stored) foundation::reportUntakenValue(kKey, "a list");
        return Shortcuts::defaultShortcuts();
    }
    auto split = foundation::splitStoredRows(*list, isEntry, kKey);
    state().keptElements = std::move(split.others);
    if (split.rows.empty() && !list->empty()) return Shortcuts::defaultShortcuts();
    std::vector<ShortcutEntry> entries;
    for (const auto& entry : split.rows) {
        const auto& pair = *entry.as<platform::SettingList>();
        entries.push_back({*pair[0].as<std::string>(), *pair[1].as<std::string>()});
    }
    return entries;
}

}  // namespace

const std::vector<ShortcutEntry>& Shortcuts::defaultShortcuts() {
    static const std::vector<ShortcutEntry> entries = [] {
        const std::pair<Builtin, const char*> rows[] = {
            {Builtin::previousPicture, "↑"},
            {Builtin::nextPicture, "↓"},
            {Builtin::previousDirectory, "←"},
            {Builtin::nextDirectory, "→"},
            {Builtin::zoomIn, "="},
            {Builtin::zoomOut, "-"},
            {Builtin::fitForPicture, "⌘1"},
            {Builtin::fitForScreen, "⌘2"},
            {Builtin::displayMode, "`"},
            {Builtin::inspector, "i"},
            {Builtin::navigation, "f"},
            {Builtin::openInFinder, "⎵"},
            {Builtin::rotate90, "r"},
            {Builtin::delete_, "⌫"},
            {Builtin::moveToDesktop, ""},
        };
        std::vector<ShortcutEntry> out;
        for (const auto& [id, key] : rows) out.push_back({Command::builtin(id)->name(), key});
        return out;
    }();
    return entries;
}

const std::vector<ShortcutEntry>& Shortcuts::userShortcuts() {
    auto& table = state().table;
    if (!table) table = loadTable();
    return *table;
}

void Shortcuts::setUserShortcuts(std::vector<ShortcutEntry> entries) {
    auto& released = state().released;
    for (const auto& entry : userShortcuts()) {
        const auto named = [&entry](const ShortcutEntry& e) { return e.name == entry.name; };
        if (std::none_of(entries.begin(), entries.end(), named) &&
            std::find(released.begin(), released.end(), entry.name) == released.end()) {
            released.push_back(entry.name);
        }
    }
    state().table = std::move(entries);
    saveUserShortcuts();
}

bool Shortcuts::saveUserShortcuts() {
    platform::SettingList list;
    for (const auto& entry : userShortcuts()) {
        list.emplace_back(platform::SettingList{entry.name, entry.key});
    }
    // The store keeps them aside at once, whether the file takes the change or not.
    auto untaken = std::exchange(state().keptElements, {});
    if (!foundation::Config::shared().setKeepingAside(list, kKey, std::move(untaken))) return false;
    rebuildKeyMap();
    Command::pruneUserCommands(std::exchange(state().released, {}));
    return true;
}

void Shortcuts::rebuildKeyMap() {
    auto& keyMap = state().keyMap;
    state().pressSlots.clear();
    keyMap.clear();
    for (const auto& entry : userShortcuts()) {
        if (entry.key.empty()) continue;
        if (CommandPtr command = Command::get(entry.name))
            keyMap.insert_or_assign(entry.key, command);
    }
}

CommandPtr Shortcuts::commandForKey(std::string_view key) {
    auto& keyMap = state().keyMap;
    if (keyMap.empty()) rebuildKeyMap();
    const auto found = keyMap.find(key);
    return found == keyMap.end() ? nullptr : found->second;
}

CommandPtr Shortcuts::commandForEvent(const platform::Event& event) {
    auto& shared = state();
    if (shared.keyMap.empty()) rebuildKeyMap();
    if (shared.keyMap.empty()) return nullptr;
    const std::size_t slot = KeyPressSlots::slotOf(event);
    if (slot == KeyPressSlots::kNone) return lookUpPress(event);
    const CommandPtr*& command = shared.pressSlots.at(slot);
    if (!command) command = &lookUpPress(event);
    return *command;
}

std::optional<std::string> Shortcuts::keyForCommand(const Command& command) {
    for (const auto& entry : userShortcuts()) {
        if (entry.name == command.name()) return entry.key;
    }
    return std::nullopt;
}

void Shortcuts::forgetBindings() {
    state().table.reset();
    state().keptElements.clear();
    state().released.clear();
    state().pressSlots.clear();
    state().keyMap.clear();
    forgetMouseBindings();
}

}  // namespace gm::commands
