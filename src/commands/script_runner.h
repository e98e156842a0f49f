// SPDX-License-Identifier: MIT
#pragma once

// Runs a user's bash script on a list of paths without blocking the interface: the shell gets
// the script as one argument, the paths as its positional parameters, exactly the environment
// given, the home folder as its working folder and /dev/null as its input. Main thread only;
// completions run on the main thread.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gm::commands {

struct ScriptResult {
    // True when the shell ran the script to an exit status of 0.
    bool succeeded = false;
    int exitStatus = -1;  // -1 when the shell did not start or the script was killed
    // The first lines of the output as UTF-8; none when it printed nothing readable.
    std::optional<std::string> output;
    // Why the shell did not start; empty when it did.
    std::string failure;
};

using ScriptEnvironment = std::map<std::string, std::string>;

class ScriptRunner {
  public:
    // Output kept of a run, in bytes, and lines of it shown.
    static constexpr std::size_t kOutputLimit = 64 * 1024;
    static constexpr std::size_t kShownLines = 10;

    // Starts `/bin/bash -c script bash paths...` and returns at once.
    static void run(const std::string& script, const ScriptEnvironment& environment,
                    const std::vector<std::string>& paths,
                    std::function<void(const ScriptResult&)> completion);

    // For tests: another shell, and another working folder than the home folder.
    static void setShellForTesting(std::optional<std::string> shell);
    static void setWorkingDirectoryForTesting(std::optional<std::string> folder);
};

// The text of the output for a prompt: its first `lines` lines when they are valid UTF-8 (a
// multi-byte character cut by the output limit is dropped first); none when empty or not UTF-8.
std::optional<std::string> scriptOutputText(const std::string& bytes, bool truncated,
                                            std::size_t lines);

}  // namespace gm::commands
