// SPDX-License-Identifier: MIT
#pragma once

// A fixture that empties the settings and forgets the bindings and user commands read so far,
// so that each test starts from the stored defaults.

#include <gtest/gtest.h>

#include "commands/command.h"
#include "commands/shortcuts.h"
#include "foundation/config.h"
#include "platform/settings/settings_store.h"

namespace gm::commands::testing {

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }

    static void clearSettings() {
        auto& store = platform::SettingsStore::standard();
        for (const auto& key : store.keys()) store.remove(key);
        foundation::Config::forgetApplicationSettings();
        Command::forgetUserCommands();
        Shortcuts::forgetBindings();
    }
};

}  // namespace gm::commands::testing
