// SPDX-License-Identifier: MIT
#pragma once

// Reads the program's arguments before anything else starts: the options it knows, the end of
// the options ("--") and the paths and file URIs to open. Pure but for the file checks; any thread.

#include <string>
#include <vector>

namespace gm::app {

struct CommandLine {
    enum class Action { open, help, version, misuse };
    Action action = Action::open;
    // What to open, as given: paths and URIs. One that is missing or cannot be read is named in
    // `messages` and left out, so that the rest open as they would alone.
    std::vector<std::string> arguments;
    // One line each for the standard error: a misused option, or a path that is missing or
    // unreadable.
    std::vector<std::string> messages;

    static CommandLine read(const std::vector<std::string>& arguments);
    static std::string usage();
    static std::string version();
};

// The paths among `paths` that exist and can be read, in their order: paths handed over by
// another launch are checked again where they open, since a file may go in between.
std::vector<std::string> readablePaths(const std::vector<std::string>& paths);

// The exit status of a misused command line.
inline constexpr int kMisuseStatus = 2;

}  // namespace gm::app
