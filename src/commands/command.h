// SPDX-License-Identifier: MIT
#pragma once

// A named action of a picture window, performed with the window's controller (or none) and
// extras: a function (built-in), a bash script (user command) or nothing (placeholder). Also the
// process-wide registry of the built-ins, lookup by name (user commands first), the command
// list that menus offer, and the user-command store. Commands never change once made. Main
// thread only; each built-in is made once even under concurrent first use.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/builtin.h"
#include "commands/picture_controller_interface.h"
#include "commands/user_info.h"
#include "icons/icon_id.h"

namespace gm::commands {

class Command;
using CommandPtr = std::shared_ptr<const Command>;
using UserCommands = std::map<std::string, CommandPtr, std::less<>>;

class Command {
  public:
    using Fn = std::function<bool(PictureControllerInterface*, const UserInfo*)>;

    // A script command, or a placeholder without a script. Not registered.
    static CommandPtr initWithCode(std::optional<IconId> icon, std::string name,
                                   std::optional<std::string> code);
    // A function command. Not registered.
    static CommandPtr initWithFn(std::optional<IconId> icon, std::string name, Fn fn);

    const std::string& name() const { return _name; }
    const Fn& fn() const { return _fn; }
    const std::optional<std::string>& code() const { return _code; }
    std::optional<IconId> icon() const { return _icon; }

    // Runs the function and gives its result; starts a script and gives false; a placeholder
    // does nothing and gives false.
    bool perform(PictureControllerInterface* controller, const UserInfo* userInfo = nullptr) const;

    // Equal names, compared exactly.
    static bool equals(const Command& a, const Command& b) { return a._name == b._name; }
    static bool equals(const CommandPtr& a, const CommandPtr& b);

    // Make and register; a second registration of a name stops the program.
    static CommandPtr registerWithFn(std::optional<IconId> icon, std::string name, Fn fn);
    static CommandPtr registerWithCode(std::optional<IconId> icon, std::string name,
                                       std::optional<std::string> code);
    // Makes every built-in but "Move To Desktop"; runs its body once per process.
    static void initializeAll();
    // A user command of that name, else the registered command, else null.
    static CommandPtr get(std::string_view name);
    // The 39 entries the command editor offers, "None" standing for a separator.
    static std::vector<CommandPtr> menuList();
    static std::size_t registrySize();

    // The built-in constants, each made and registered at its first use.
    static CommandPtr builtin(Builtin id);

    // --- user commands ---
    static const UserCommands& userCommands();
    // Replaces the store and saves it.
    static void setUserCommands(UserCommands commands);
    static UserCommands loadUserCommands();
    // Stores the commands and, when that worked, rebuilds the key map; false when not stored.
    static bool saveUserCommands();
    static void addUserCommand(const std::string& name, const std::string& code);
    static void updateUserCommand(const Command& command, const std::string& name,
                                  const std::string& code);
    // Drops those of the named user commands that no shortcut entry names: the commands whose
    // last rows the user removed. A command the table never named stays.
    static void pruneUserCommands(const std::vector<std::string>& released);
    // For tests: the next use of the store reads the settings again.
    static void forgetUserCommands();

  private:
    Command(std::optional<IconId> icon, std::string name, Fn fn, std::optional<std::string> code);
    void performScript(PictureControllerInterface* controller, const UserInfo* userInfo) const;

    std::string _name;
    Fn _fn;
    std::optional<std::string> _code;
    std::optional<IconId> _icon;
};

}  // namespace gm::commands
