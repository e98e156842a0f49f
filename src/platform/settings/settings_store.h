// SPDX-License-Identifier: MIT
#pragma once

// A suite of typed settings kept in memory and saved, after every change, as one JSON file under
// $XDG_CONFIG_HOME/glintmosaic/ (written atomically, mode 0600). A file that is not a suite is
// moved aside and the suite starts empty, so that the defaults are read; a value in a suite that
// cannot be read is absent, and stays in the file as it was until its key is given a new value;
// an element of a list that cannot be read is a `SettingUnreadable` in its list, which the list's
// reader skips and writes back or keeps aside. A key whose reader takes its value whole or not at
// all (a list, a table, a command's name) is given a new value with `setKeepingAside`, which
// keeps what the reader could not take (the whole value, or the list's elements) under a sibling
// key.
// A file that cannot be read at all (unreadable, too large, not a regular file) is never written
// over: the suite starts empty and its changes hold until the program ends. Any thread.

#include <functional>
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

    // Reads a whole file: its bytes, or nothing with the reason in `failure`.
    using FileReader =
        std::function<std::optional<std::string>(const std::string& path, std::string* failure)>;

    // A store over one file; the process-wide suites above are the ones the program uses.
    explicit SettingsStore(std::string filePath);
    // The same with another reader (tests: a read that fails whoever runs them).
    SettingsStore(std::string filePath, FileReader reader);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Who makes a refused save known to the user: the refusal listener, or the caller itself
    // from the result.
    enum class RefusalNotice { listener, caller };
    // Told of every change whose save was refused, with the file's path, on the thread that
    // made the change and with no store locked.
    using RefusalListener = std::function<void(const std::string& filePath)>;
    static void setRefusalListener(RefusalListener listener);

    std::optional<SettingValue> value(std::string_view key) const;
    // Changes the value in memory and saves the suite; false when the file could not be saved
    // (the value stays in memory for this run).
    bool set(std::string_view key, SettingValue value,
             RefusalNotice notice = RefusalNotice::listener);
    // As `set`, for a key whose reader takes its value whole or not at all: what the key held
    // that no reader of the new value's kind takes (a value the store could not read, or one of
    // another kind) is not dropped but moved to the first free key of "<key>.unreadable",
    // "<key>.unreadable-2", ..., and that key is named on the standard error, so that the user
    // finds the value in the file as it was.
    bool setKeepingAside(std::string_view key, SettingValue value,
                         RefusalNotice notice = RefusalNotice::listener);
    // As `setKeepingAside`, for a list whose reader took some of the elements the key held and
    // could not take the others (`untaken`, as the list held them): those go, as one list, to
    // the first free aside key, so that the user finds them there as they were written while
    // the key holds only what its reader uses. What the key held whole goes aside as above.
    bool setKeepingAside(std::string_view key, SettingValue value, SettingList untaken,
                         RefusalNotice notice = RefusalNotice::listener);
    bool remove(std::string_view key, RefusalNotice notice = RefusalNotice::listener);
    std::vector<std::string> keys() const;

    const std::string& filePath() const { return _filePath; }
    // Forgets the memory and reads the file again (tests and external edits).
    void reload();

  private:
    bool save();
    void assign(const std::string& key, SettingValue value);
    void keepAside(const std::string& key, const SettingValue& value, SettingList untaken);
    std::string freeAsideKey(const std::string& key) const;
    bool holds(const std::string& key) const;
    void load();
    bool told(bool saved, RefusalNotice notice) const;

    bool mayWrite();

    std::string _filePath;
    FileReader _reader;
    mutable std::mutex _mutex;
    SettingMap _values;
    // The file's entries that could not be read (compact JSON), written back as they were.
    std::string _unreadable;
    // Set while the file holds what the store could not read: it is not written over.
    bool _keepFile = false;
    // Whether a refused write was reported already: that is said once.
    bool _refusalTold = false;
};

}  // namespace gm::platform
