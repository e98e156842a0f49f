// SPDX-License-Identifier: MIT
#pragma once

// The standard settings suite's file as another tool would write it and as the program left it:
// for the tests of the readers of stored values.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "platform/settings/settings_store.h"

namespace gm::testing {

// The settings file under its name's bytes, whatever their encoding.
inline QString settingsFileName() {
    return QFile::decodeName(
        QByteArray::fromStdString(platform::SettingsStore::standard().filePath()));
}

// Writes the settings file by hand with these values (JSON of the file's form) and has the store
// read it again; the caller forgets what the readers took from the store before.
inline void writeSettingsFile(const QByteArray& values) {
    QFile file(settingsFileName());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"format":"glintmosaic-settings","version":1,"values":)" + values + "}");
    file.close();
    platform::SettingsStore::standard().reload();
}

// The JSON that the settings file holds under the key (undefined when it holds nothing there).
inline QJsonValue savedJson(const char* key) {
    QFile file(settingsFileName());
    if (!file.open(QIODevice::ReadOnly)) return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson(file.readAll()).object().value("values").toObject().value(key);
}

// Empties the standard suite, the values it could not read included (they go with the file).
inline void clearSettingsFile() {
    auto& store = platform::SettingsStore::standard();
    for (const auto& key : store.keys()) store.remove(key);
    QFile::remove(settingsFileName());
    store.reload();
}

}  // namespace gm::testing
