// SPDX-License-Identifier: MIT
#pragma once

// Runs a program asynchronously: no shell in between, an environment of exactly the variables
// given, a fixed working folder, standard input from /dev/null, standard output and error
// captured together up to a cap. The run is done when the process exits, not when its output
// closes, so a child left running in the background does not hold it up. Main thread only; the
// completion runs on the main thread.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gm::platform {

struct ProcessRequest {
    std::string program;  // an absolute path; never looked up in PATH
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // the whole environment of the process
    std::string workingDirectory;
    std::size_t outputLimit = 64 * 1024;  // bytes of output kept; the rest is read and dropped
};

struct ProcessResult {
    enum class Outcome { exited, killed, failedToStart };
    Outcome outcome = Outcome::failedToStart;
    int exitStatus = -1;  // the exit status when it exited, else -1
    std::string output;   // the first `outputLimit` bytes of output, as bytes
    bool outputTruncated = false;
    std::string error;  // why it failed to start or ended, for messages
};

using ProcessCompletion = std::function<void(const ProcessResult&)>;

// Starts the process and returns at once; `completion` runs once, on the main thread.
void runProcess(const ProcessRequest& request, ProcessCompletion completion);

// The user's home folder.
std::string homeDirectory();

}  // namespace gm::platform
