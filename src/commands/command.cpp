// SPDX-License-Identifier: MIT
#include "commands/command.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace gm::commands {
namespace {

// Files the built-in commands under their names and finds commands by name. A built-in made
// through builtin() ends in registered(), which refuses a name already taken; get() first has
// initializeAll() make the built-ins, then searches the user commands and after them the registry.
// What a command does when performed depends on which of function and script it was made with. The
// transparent hash lets the registry be searched with a string_view without building a string.
struct NameHash {
    using is_transparent = void;
    // The standard gives a string and a view of the same text equal hashes, so keys stored as
    // strings are found by views.
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};

// The built-ins by name: it only grows. Main thread.
std::unordered_map<std::string, CommandPtr, NameHash, std::equal_to<>>& registry() {
    static std::unordered_map<std::string, CommandPtr, NameHash, std::equal_to<>> commands;
    return commands;
}

// Set by the first initializeAll() and not reset here.
bool gInitialized = false;

CommandPtr registered(CommandPtr command) {
    auto& commands = registry();
    if (commands.contains(command->name())) {
        // Built-in names are fixed: a clash is a fault in the table, never a matter of input.
        std::fprintf(stderr, "[Commands] \"%s\" command is exist!!\n", command->name().c_str());
        std::abort();
    }
    // Reached only with a new name; emplace on its own would keep the older command and drop this
    // one without a word.
    commands.emplace(command->name(), command);
    return command;
}

}  // namespace

Command::Command(std::optional<IconId> icon, std::string name, Fn fn,
                 std::optional<std::string> code)
    : _name(std::move(name)), _fn(std::move(fn)), _code(std::move(code)), _icon(icon) {}

CommandPtr Command::initWithCode(std::optional<IconId> icon, std::string name,
                                 std::optional<std::string> code) {
    // The constructor is private, which rules out make_shared. The null function leaves _fn empty,
    // so perform() moves on to the script.
    return CommandPtr(new Command(icon, std::move(name), nullptr, std::move(code)));
}

CommandPtr Command::initWithFn(std::optional<IconId> icon, std::string name, Fn fn) {
    return CommandPtr(new Command(icon, std::move(name), std::move(fn), std::nullopt));
}

bool Command::equals(const CommandPtr& a, const CommandPtr& b) {
    // Two nulls are equal; a null and a command are not.
    if (!a || !b) return a == b;
    return equals(*a, *b);
}

// The function wins when there is one. A script's outcome is not passed on, so a caller gets the
// same false for a script and for a placeholder.
bool Command::perform(PictureControllerInterface* controller, const UserInfo* userInfo) const {
    if (_fn) return _fn(controller, userInfo);
    if (_code) performScript(controller, userInfo);
    return false;
}

CommandPtr Command::registerWithFn(std::optional<IconId> icon, std::string name, Fn fn) {
    return registered(initWithFn(icon, std::move(name), std::move(fn)));
}

CommandPtr Command::registerWithCode(std::optional<IconId> icon, std::string name,
                                     std::optional<std::string> code) {
    return registered(initWithCode(icon, std::move(name), std::move(code)));
}

void Command::initializeAll() {
    if (gInitialized) return;
    // Set before the work, so a call reached from inside it would return instead of starting over.
    gInitialized = true;
    // Called for its side effect of making commands; the list is dropped. It covers 36 different
    // built-ins, and the 12 below bring that to 48 of 49.
    menuList();
    for (const Builtin id :
         {Builtin::favorite, Builtin::cancelFavorite, Builtin::openApp, Builtin::switchDirectory,
          Builtin::switchPicture, Builtin::zoom, Builtin::scale, Builtin::showInspector,
          Builtin::soloDisplay, Builtin::adaptiveDisplay, Builtin::masonryDisplay,
          Builtin::fixedWindowSize}) {
        builtin(id);
    }
}

CommandPtr Command::get(std::string_view name) {
    initializeAll();
    const auto& users = userCommands();
    // A user command named "Close" therefore hides the built-in of that name.
    if (const auto user = users.find(name); user != users.end()) return user->second;
    const auto& commands = registry();
    const auto found = commands.find(name);
    // "Move To Desktop" turns up here only once something else has registered it.
    return found == commands.end() ? nullptr : found->second;
}

std::size_t Command::registrySize() {
    return registry().size();
}

std::vector<CommandPtr> Command::menuList() {
    using B = Builtin;
    static constexpr B kList[] = {
        B::openPicture,
        B::close,
        B::copyPicture,
        B::delete_,
        B::toggleFavorite,
        B::rotate90,
        B::openInFinder,
        B::none,
        B::previousPicture,
        B::nextPicture,
        B::gotoFirstPicture,
        B::gotoLastPicture,
        B::previousDirectory,
        B::nextDirectory,
        B::upperDirectory,
        B::none,
        B::zoomIn,
        B::zoomOut,
        B::navigation,
        B::inspector,
        B::displayMode,
        B::switchSize,
        B::fitForPicture,
        B::fitForScreen,
        B::pin,
        B::none,
        B::moveToCenter,
        B::moveToCenterAndSmaller,
        B::moveToLeft,
        B::moveToLeftAndSmaller,
        B::moveToRight,
        B::moveToRightAndSmaller,
        B::none,
        B::sortByName,
        B::sortByPictureSize,
        B::sortByFileSize,
        B::sortByAddDate,
        B::sortByCreationDate,
        B::sortByShootDate,
    };
    std::vector<CommandPtr> list;
    list.reserve(std::size(kList));
    // "None" stands in the list four times, each time as the same shared object.
    for (const B id : kList) list.push_back(builtin(id));
    return list;
}

}  // namespace gm::commands
