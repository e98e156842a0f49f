// SPDX-License-Identifier: MIT
#pragma once

// A fixture that empties the settings and forgets the bindings and user commands read so far,
// so that each test starts from the stored defaults.

#include <gtest/gtest.h>

#include "commands/command.h"
#include "commands/shortcuts.h"
#include "foundation/config.h"
#include "support/settings_file.h"

namespace gm::commands::testing {

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }

    // Writes the settings file by hand with these values (JSON of the file's form) and reads it
    // again, as a file made by another tool would be read at a start.
    static void writeSettingsFile(const QByteArray& values) {
        gm::testing::writeSettingsFile(values);
        forgetWhatWasRead();
    }
    static QJsonValue savedJson(const char* key) { return gm::testing::savedJson(key); }

    static void clearSettings() {
        gm::testing::clearSettingsFile();
        forgetWhatWasRead();
    }
    static void forgetWhatWasRead() {
        foundation::Config::forgetApplicationSettings();
        Command::forgetUserCommands();
        Shortcuts::forgetBindings();
    }
};

}  // namespace gm::commands::testing
