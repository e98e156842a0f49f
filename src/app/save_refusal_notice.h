// SPDX-License-Identifier: MIT
#pragma once

// Makes a settings file that refused a save known in a window, once per file and run: an error
// prompt naming the file, in the preferences window while that is the key window, else in the
// key picture window or the newest one. Main thread only; once `install` has run, the refusals
// of every store reach it from any thread.

#include <functional>
#include <string>

namespace gm::app {

class SaveRefusalNotice {
  public:
    SaveRefusalNotice() = delete;

    // Hands every refused save of a settings store to `show`, on the main thread.
    static void install();
    // Shows the refusal unless it was shown already; false when no window could show it, so
    // that a later refusal of the same file tries again.
    static bool show(const std::string& filePath);
    static std::string text(const std::string& filePath);
    // The preferences window lives in a module after this one: it shows the text itself while
    // it is the key window, and answers whether it did.
    static void setPreferencesPrompter(std::function<bool(const std::string& text)> prompter);
    // For tests: every file may be shown again.
    static void forget();
};

}  // namespace gm::app
