// SPDX-License-Identifier: MIT
// The commands bound to mouse gestures, each stored by name under its own key, and the switch
// for momentum scrolling. A stored value that is no name is kept aside by the next save of its
// binding.

#include <array>

#include "commands/shortcuts.h"
#include "foundation/config.h"

namespace gm::commands {
namespace {

// Keeps the bound commands and the momentum switch in one process-wide cache in front of the
// configuration. A getter reads the configuration only when its cache entry is empty, while a
// setter updates the cache and the configuration together. The number of a MouseBinding indexes
// both the table of keys and the array of cached commands. forgetMouseBindings empties the cache,
// so that the next getters read the configuration again.
struct BindingSpec {
    std::string_view key;
    Builtin fallback;
};

// The rows must stand in the order of the MouseBinding enumerators, since specOf uses the
// enumerator's number as the index.
constexpr BindingSpec kBindings[] = {
    {"scrollXAction", Builtin::switchDirectory}, {"scrollYAction", Builtin::switchPicture},
    {"shiftScrollXAction", Builtin::none},       {"shiftScrollYAction", Builtin::zoom},
    {"holdDownAction", Builtin::scale},          {"clickAction", Builtin::inspector},
    {"dbclickAction", Builtin::switchSize},
};

constexpr std::string_view kMomentumKey = "scrollMomentum";

struct MouseState {
    std::array<CommandPtr, std::size(kBindings)> actions;
    // Empty means not read yet, which is different from a value of false.
    std::optional<bool> momentum;
};

MouseState& mouseState() {
    static MouseState shared;
    return shared;
}

const BindingSpec& specOf(MouseBinding binding) {
    return kBindings[static_cast<std::size_t>(binding)];
}

}  // namespace

void forgetMouseBindings() {
    mouseState() = MouseState{};
}

// The fallback is returned when nothing is stored, when the stored value is not a string and when
// no command is found for the name. Only the second case is reported here.
CommandPtr Shortcuts::loadMouseAction(std::string_view key, const CommandPtr& fallback) {
    const auto stored = foundation::Config::shared().value(key);
    const std::string* name = stored ? stored->as<std::string>() : nullptr;
    if (stored && name == nullptr) foundation::reportUntakenValue(key, "a command's name");
    CommandPtr command = name != nullptr ? Command::get(*name) : nullptr;
    return command ? command : fallback;
}

void Shortcuts::saveMouseAction(std::string_view key, const Command& command) {
    foundation::Config::shared().setKeepingAside(command.name(), key);
}

CommandPtr Shortcuts::mouseAction(MouseBinding binding) {
    CommandPtr& action = mouseState().actions[static_cast<std::size_t>(binding)];
    if (!action) {
        const BindingSpec& spec = specOf(binding);
        // A fallback is cached like a stored choice, but it is not written to the configuration.
        action = loadMouseAction(spec.key, Command::builtin(spec.fallback));
    }
    return action;
}

void Shortcuts::setMouseAction(MouseBinding binding, CommandPtr command) {
    // A null entry in the cache means not loaded, and saving needs a command to take the name
    // from, so null changes nothing.
    if (!command) return;
    mouseState().actions[static_cast<std::size_t>(binding)] = command;
    // The line above copies the pointer instead of moving it, so it can still be dereferenced
    // here.
    saveMouseAction(specOf(binding).key, *command);
}

bool Shortcuts::scrollMomentum() {
    auto& momentum = mouseState().momentum;
    if (!momentum) momentum = foundation::Config::shared().get<bool>(kMomentumKey, false);
    return *momentum;
}

void Shortcuts::setScrollMomentum(bool on) {
    mouseState().momentum = on;
    foundation::Config::shared().set(on, kMomentumKey);
}

}  // namespace gm::commands
