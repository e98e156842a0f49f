// SPDX-License-Identifier: MIT
// The user's script commands: stored under "userCommands" as a list of [name, script] pairs,
// checked for that shape when read; the built-in "Move To Desktop" when nothing usable is stored.
// What was stored and could not be used (elements of any other form, or a value that is no list
// at all) is kept aside by the next save.

#include <optional>
#include <utility>

#include "commands/command.h"
#include "commands/shortcuts.h"
#include "foundation/config.h"

namespace gm::commands {
namespace {

constexpr std::string_view kKey = "userCommands";

// A stored element that gives a command: a name and a script.
bool isCommandPair(const platform::SettingValue& element) {
    static const auto shape = foundation::RecordShape::listOf(foundation::RecordShape::string());
    return shape.matches(element) && element.as<platform::SettingList>()->size() == 2;
}

std::optional<UserCommands>& store() {
    static std::optional<UserCommands> commands;
    return commands;
}

// The stored elements that give no command, as they were stored, until a save keeps them aside.
platform::SettingList& keptElements() {
    static platform::SettingList kept;
    return kept;
}

CommandPtr scriptCommand(const std::string& name, const std::string& code) {
    return Command::initWithCode(std::nullopt, name, code);
}

}  // namespace

UserCommands Command::loadUserCommands() {
    keptElements().clear();
    const auto stored = foundation::Config::shared().value(kKey);
    const auto* list = stored ? stored->as<platform::SettingList>() : nullptr;
    if (stored && list == nullptr) foundation::reportUntakenValue(kKey, "a list");
    auto split =
        list ? foundation::splitStoredRows(*list, isCommandPair, kKey) : foundation::StoredRows{};
    keptElements() = std::move(split.others);
    if (list == nullptr || (split.rows.empty() && !list->empty())) {
        const CommandPtr fallback = builtin(Builtin::moveToDesktop);
        return {{fallback->name(), fallback}};
    }
    UserCommands commands;
    for (const auto& entry : split.rows) {
        const auto& pair = *entry.as<platform::SettingList>();
        const auto& name = *pair[0].as<std::string>();
        commands.insert_or_assign(name, scriptCommand(name, *pair[1].as<std::string>()));
    }
    return commands;
}

const UserCommands& Command::userCommands() {
    auto& commands = store();
    if (!commands) commands = loadUserCommands();
    return *commands;
}

void Command::setUserCommands(UserCommands commands) {
    store() = std::move(commands);
    saveUserCommands();
}

bool Command::saveUserCommands() {
    platform::SettingList list;
    for (const auto& [name, command] : userCommands()) {
        if (!command->code()) continue;
        list.emplace_back(platform::SettingList{command->name(), *command->code()});
    }
    // The store keeps them aside at once, whether the file takes the change or not.
    auto untaken = std::exchange(keptElements(), {});
    if (!foundation::Config::shared().setKeepingAside(list, kKey, std::move(untaken))) return false;
    Shortcuts::rebuildKeyMap();
    return true;
}

void Command::addUserCommand(const std::string& name, const std::string& code) {
    UserCommands commands = userCommands();
    commands.insert_or_assign(name, scriptCommand(name, code));
    setUserCommands(std::move(commands));
}

void Command::updateUserCommand(const Command& command, const std::string& name,
                                const std::string& code) {
    if (name.empty()) return;
    UserCommands commands = userCommands();
    if (name != command.name()) {
        commands.erase(command.name());
    } else if (command.code() == code) {
        return;
    }
    commands.insert_or_assign(name, scriptCommand(name, code));
    setUserCommands(std::move(commands));
}

void Command::pruneUserCommands(const std::vector<std::string>& released) {
    UserCommands kept = userCommands();
    for (const std::string& name : released) {
        const auto found = kept.find(name);
        if (found != kept.end() && !Shortcuts::keyForCommand(*found->second)) kept.erase(found);
    }
    if (kept.size() < userCommands().size()) setUserCommands(std::move(kept));
}

void Command::forgetUserCommands() {
    store().reset();
    keptElements().clear();
}

}  // namespace gm::commands
