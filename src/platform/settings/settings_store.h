// SPDX-License-Identifier: MIT
#pragma once

// A suite of typed settings kept in memory and saved, after every change, as one JSON file under
// $XDG_CONFIG_HOME/glintmosaic/ (written atomically, mode 0600). A file that cannot be read as a
// suite is moved aside and the suite starts empty, so that the defaults are read. Any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/setting_value.h"

namespace gm::platform {

class SettingsStore {
  public:
    // The standard suite, saved as "settings.json".
    static SettingsStore& standard();
    // A named suite such as "favorite", saved as "<name>.json". Names are lower-case letters,
    // digits, '-' and '_'; any other name gives the standard suite.
    static SettingsStore& suite(std::string_view name);

    // A store over one file; the process-wide suites above are the ones the program uses.
    explicit SettingsStore(std::string filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::optional<SettingValue> value(std::string_view key) const;
    // Changes the value in memory and saves the suite; false when the file could not be saved
    // (the value stays in memory for this run).
    bool set(std::string_view key, SettingValue value);
    bool remove(std::string_view key);
    std::vector<std::string> keys() const;

    const std::string& filePath() const { return _filePath; }
    // Forgets the memory and reads the file again (tests and external edits).
    void reload();

  private:
    bool save();
    void load();

    std::string _filePath;
    mutable std::mutex _mutex;
    SettingMap _values;
};

}  // namespace gm::platform
