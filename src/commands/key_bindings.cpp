// SPDX-License-Identifier: MIT
// The keyboard table, stored under "userShortcuts" as a list of [name, key] pairs checked for
// that shape when read, and the key map from shortcut text to command derived from it.

#include <unordered_map>

#include "commands/shortcuts.h"
#include "foundation/config.h"

namespace gm::commands {
namespace {

constexpr std::string_view kKey = "userShortcuts";

const foundation::RecordShape& storedShape() {
    static const auto shape = foundation::RecordShape::listOf(
        foundation::RecordShape::listOf(foundation::RecordShape::string()));
    return shape;
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

struct State {
    std::optional<std::vector<ShortcutEntry>> table;
    std::unordered_map<std::string, CommandPtr, TextHash, std::equal_to<>> keyMap;
};

State& state() {
    static State shared;
    return shared;
}

std::vector<ShortcutEntry> loadTable() {
    const auto stored = foundation::Config::shared().getArchived(kKey, storedShape());
    if (!stored) return Shortcuts::defaultShortcuts();
    std::vector<ShortcutEntry> entries;
    for (const auto& entry : *stored->as<platform::SettingList>()) {
        const auto& pair = *entry.as<platform::SettingList>();
        if (pair.size() == 2)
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
    state().table = std::move(entries);
    saveUserShortcuts();
}

bool Shortcuts::saveUserShortcuts() {
    platform::SettingList list;
    for (const auto& entry : userShortcuts()) {
        list.emplace_back(platform::SettingList{entry.name, entry.key});
    }
    if (!foundation::Config::shared().setArchived(list, storedShape(), kKey)) return false;
    rebuildKeyMap();
    Command::pruneUserCommands();
    return true;
}

void Shortcuts::rebuildKeyMap() {
    auto& keyMap = state().keyMap;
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
    // One buffer for every key press: its text is built where the last one was.
    static std::string buffer;
    buffer = eventText(event, std::move(buffer));
    return commandForKey(buffer);
}

std::optional<std::string> Shortcuts::keyForCommand(const Command& command) {
    for (const auto& entry : userShortcuts()) {
        if (entry.name == command.name()) return entry.key;
    }
    return std::nullopt;
}

void Shortcuts::forgetBindings() {
    state().table.reset();
    state().keyMap.clear();
    forgetMouseBindings();
}

}  // namespace gm::commands
