// SPDX-License-Identifier: MIT
#include "commands/script_runner.h"

#include "platform/process/process_runner.h"

namespace gm::commands {
namespace {

// Builds the process request for a script and turns the raw outcome into a ScriptResult. The
// callback given to runProcess works out the status, passes the captured bytes through
// scriptOutputText and then calls the completion. scriptOutputText measures the valid UTF-8
// prefix, decides whether the rest is only a character cut by the limit, and shortens the text to
// the wanted lines. The two overrides are shared by the whole process and read at every run, so a
// change affects later runs only.
std::optional<std::string>& shellOverride() {
    static std::optional<std::string> shell;
    return shell;
}

std::optional<std::string>& folderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot lead one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    // Leads from 0xF5 up would give values past U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Reads up to length - 1 bytes after the lead without a bounds check, so the caller must first
// make sure that they exist.
bool continuationOk(const std::string& text, std::size_t at, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if ((byte & 0xC0) != 0x80) return false;
    }
    if (length < 3) return true;
    // Overlong forms, surrogates and values past U+10FFFF.
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // For example, E0 80 80 would spell U+0000 in three bytes, ED A0 80 is the surrogate U+D800,
    // and F4 90 80 80 is U+110000.
    if (lead == 0xE0 && second < 0xA0) return false;
    if (lead == 0xED && second > 0x9F) return false;
    if (lead == 0xF0 && second < 0x90) return false;
    return !(lead == 0xF4 && second > 0x8F);
}

// The length of the valid UTF-8 prefix; `text.size()` when all of it is valid.
std::size_t validPrefix(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
        // The order matters: the size is tested before continuationOk reads the bytes. A length of
        // 0 must stop the loop, which would otherwise not advance.
        if (length == 0 || at + length > text.size() || !continuationOk(text, at, length)) break;
        at += length;
    }
    return at;
}

// The newline of the last kept line stays: two lines of "a\nb\nc" are "a\nb\n". A text with fewer
// newlines than lines comes back whole.
std::string firstLines(const std::string& text, std::size_t lines) {
    std::size_t end = 0;
    for (std::size_t kept = 0; kept < lines; ++kept) {
        const std::size_t newline = text.find('\n', end);
        if (newline == std::string::npos) return text;
        end = newline + 1;
    }
    return text.substr(0, end);
}

}  // namespace

std::optional<std::string> scriptOutputText(const std::string& bytes, bool truncated,
                                            std::size_t lines) {
    std::string text = bytes;
    const std::size_t valid = validPrefix(text);
    // Only the output limit may cut a character, and only at the very end.
    const bool cutAtEnd = truncated && valid + 4 > text.size();
    if (valid != text.size()) {
        // A cut character leaves at most three bytes. Of 65536 truncated bytes, a valid prefix of
        // 65534 leaves two, which are dropped; one of 65532 leaves four, and there is no text.
        if (!cutAtEnd) return std::nullopt;
        text.resize(valid);
    }
    if (text.empty()) return std::nullopt;
    return firstLines(text, lines);
}

void ScriptRunner::run(const std::string& script, const ScriptEnvironment& environment,
                       const std::vector<std::string>& paths,
                       std::function<void(const ScriptResult&)> completion) {
    platform::ProcessRequest request;
    request.program = shellOverride().value_or("/bin/bash");
    // "bash" stands in $0, so that "$@" is exactly the paths.
    request.arguments = {"-c", script, "bash"};
    request.arguments.insert(request.arguments.end(), paths.begin(), paths.end());
    request.environment = environment;
    request.workingDirectory = folderOverride().value_or(platform::homeDirectory());
    request.outputLimit = kOutputLimit;
    platform::runProcess(
        request, [completion = std::move(completion)](const platform::ProcessResult& outcome) {
            ScriptResult result;
            const bool exited = outcome.outcome == platform::ProcessResult::Outcome::exited;
            // The status is taken only from a regular exit, so that no other ending can look like
            // a success.
            result.exitStatus = exited ? outcome.exitStatus : -1;
            result.succeeded = exited && outcome.exitStatus == 0;
            // Set whatever the outcome, so that a failing script's own message can be shown.
            result.output = scriptOutputText(outcome.output, outcome.outputTruncated, kShownLines);
            if (outcome.outcome == platform::ProcessResult::Outcome::failedToStart) {
                // The failure must not stay empty here, since empty means that the shell started.
                result.failure = outcome.error.empty() ? "the shell did not start" : outcome.error;
            }
            // Calling an empty std::function would throw.
            if (completion) completion(result);
        });
}

// Passing nullopt brings back /bin/bash.
void ScriptRunner::setShellForTesting(std::optional<std::string> shell) {
    shellOverride() = std::move(shell);
}

void ScriptRunner::setWorkingDirectoryForTesting(std::optional<std::string> folder) {
    folderOverride() = std::move(folder);
}

}  // namespace gm::commands
