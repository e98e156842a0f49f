// SPDX-License-Identifier: MIT
#pragma once

// A fixture that empties the settings and forgets the bindings and user commands read so far,
// so that each test starts from the stored defaults.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "commands/command.h"
#include "commands/shortcuts.h"
#include "foundation/config.h"
#include "platform/settings/settings_store.h"

namespace gm::commands::testing {

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }

    // Writes the settings file by hand with these values (JSON of the file's form) and reads it
    // again, as a file made by another tool would be read at a start.
    static void writeSettingsFile(const QByteArray& values) {
        auto& store = platform::SettingsStore::standard();
        QFile file(settingsFileName());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"format":"glintmosaic-settings","version":1,"values":)" + values + "}");
        file.close();
        store.reload();
        foundation::Config::forgetApplicationSettings();
        Command::forgetUserCommands();
        Shortcuts::forgetBindings();
    }
    // The JSON that the settings file holds under the key.
    static QJsonValue savedJson(const char* key) {
        QFile file(settingsFileName());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object()["values"].toObject()[key];
    }

    // The settings file under its name's bytes, whatever their encoding.
    static QString settingsFileName() {
        return QFile::decodeName(
            QByteArray::fromStdString(platform::SettingsStore::standard().filePath()));
    }

    static void clearSettings() {
        auto& store = platform::SettingsStore::standard();
        for (const auto& key : store.keys()) store.remove(key);
        // Values the store could not read are not among its keys: the file goes with them.
        QFile::remove(settingsFileName());
        store.reload();
        foundation::Config::forgetApplicationSettings();
        Command::forgetUserCommands();
        Shortcuts::forgetBindings();
    }
};

}  // namespace gm::commands::testing
