// SPDX-License-Identifier: MIT
#include "platform/settings/settings_store.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/files/regular_file.h"
#include "platform/settings/atomic_file.h"
#include "platform/settings/settings_codec.h"

namespace gm::platform {
namespace {

bool isSuiteName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::string suitePath(std::string_view fileStem) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/glintmosaic/";
    return (folder + QString::fromUtf8(fileStem.data(), static_cast<qsizetype>(fileStem.size())) +
            ".json")
        .toStdString();
}

// Far more than any suite holds; a larger file is not read into memory.
constexpr std::uint64_t kMaxSuiteBytes = 64 * 1024 * 1024;

// Qt's name for the file at these bytes; Qt turns it back into the same bytes, so the file the
// checks and the writer reach is the one the load read, whatever its name's encoding.
QString qtFileName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// What a value kept aside by `setKeepingAside` is stored under: the key with this after it, and
// "-2", "-3", ... after that when the key is taken.
constexpr std::string_view kAsideSuffix = ".unreadable";

// The key whose earlier value `name` keeps aside, or none when `name` is no such key.
std::optional<std::string_view> asideOf(std::string_view name) {
    const std::size_t at = name.rfind(kAsideSuffix);
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    const std::string_view number = name.substr(at + kAsideSuffix.size());
    const bool numbered =
        number.size() > 1 && number.front() == '-' &&
        std::all_of(number.begin() + 1, number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number.empty() && !numbered) return std::nullopt;
    return name.substr(0, at);
}

void report(const std::string& text) {
    std::fprintf(stderr, "[Settings] %s\n", text.c_str());
}

void reportKeptAside(const std::string& filePath, const std::string& name, std::string_view key) {
    report("\"" + name + "\" in " + filePath + " keeps an earlier value of \"" + std::string(key) +
           "\" that could not be used, as it was written");
}

// Names what the suite holds that no setting reads: values kept aside, values that cannot be
// read, and lists with elements that cannot be read.
void reportUnused(const std::string& filePath, const SettingMap& values,
                  const QByteArray& unreadable) {
    for (const std::string& key : settings_codec::entryKeys(unreadable)) {
        if (const auto of = asideOf(key)) {
            reportKeptAside(filePath, key, *of);
            continue;
        }
        report("the value of \"" + key + "\" in " + filePath +
               " cannot be read; it reads as its default until it is set again");
    }
    for (const auto& [key, value] : values) {
        if (const auto of = asideOf(key)) {
            reportKeptAside(filePath, key, *of);
            continue;
        }
        const std::size_t count = unreadableCount(value);
        if (count == 0) continue;
        report(std::to_string(count) + (count == 1 ? " element" : " elements") + " of \"" + key +
               "\" in " + filePath + " cannot be read; the others are used and " +
               (count == 1 ? "it is" : "they are") + " kept as written");
    }
}

// Only a regular file is read: a FIFO or a device under the name would block the start.
std::optional<std::string> readSuiteFile(const std::string& path, std::string* failure) {
    const auto file = RegularFile::open(path, failure);
    if (!file) return std::nullopt;
    auto text = file->readAll(kMaxSuiteBytes);
    if (!text && failure) *failure = "larger than " + std::to_string(kMaxSuiteBytes) + " bytes";
    return text;
}

struct RefusalListenerSlot {
    std::mutex mutex;
    SettingsStore::RefusalListener listener;
};

RefusalListenerSlot& refusalListenerSlot() {
    // Never destroyed: a worker may still change a setting while the process exits.
    static auto* const slot = new RefusalListenerSlot();
    return *slot;
}

}  // namespace

void SettingsStore::setRefusalListener(RefusalListener listener) {
    auto& slot = refusalListenerSlot();
    std::lock_guard lock(slot.mutex);
    slot.listener = std::move(listener);
}

SettingsStore& SettingsStore::standard() {
    return suite("settings");
}

SettingsStore& SettingsStore::suite(std::string_view name) {
    // Never destroyed: workers may still read settings while the process exits.
    static auto* const mutex = new std::mutex();
    static auto* const suites =
        new std::map<std::string, std::unique_ptr<SettingsStore>, std::less<>>();
    const std::string_view stem = isSuiteName(name) ? name : std::string_view("settings");
    std::lock_guard lock(*mutex);
    auto it = suites->find(stem);
    if (it == suites->end()) {
        it = suites->emplace(std::string(stem), std::make_unique<SettingsStore>(suitePath(stem)))
                 .first;
    }
    return *it->second;
}

SettingsStore::SettingsStore(std::string filePath)
    : SettingsStore(std::move(filePath), readSuiteFile) {}

SettingsStore::SettingsStore(std::string filePath, FileReader reader)
    : _filePath(std::move(filePath)), _reader(std::move(reader)) {
    load();
}

SettingsStore::~SettingsStore() = default;

std::optional<SettingValue> SettingsStore::value(std::string_view key) const {
    std::lock_guard lock(_mutex);
    const auto it = _values.find(std::string(key));
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool SettingsStore::set(std::string_view key, SettingValue value, RefusalNotice notice) {
    bool saved = false;
    {
        std::lock_guard lock(_mutex);
        assign(std::string(key), std::move(value));
        saved = save();
    }
    return told(saved, notice);
}

bool SettingsStore::setKeepingAside(std::string_view key, SettingValue value,
                                    RefusalNotice notice) {
    return setKeepingAside(key, std::move(value), SettingList{}, notice);
}

bool SettingsStore::setKeepingAside(std::string_view key, SettingValue value, SettingList untaken,
                                    RefusalNotice notice) {
    bool saved = false;
    {
        std::lock_guard lock(_mutex);
        keepAside(std::string(key), value, std::move(untaken));
        assign(std::string(key), std::move(value));
        saved = save();
    }
    return told(saved, notice);
}

// Called with the lock held.
void SettingsStore::assign(const std::string& key, SettingValue value) {
    _values.insert_or_assign(key, std::move(value));
    _unreadable =
        settings_codec::withoutEntry(QByteArray::fromStdString(_unreadable), key).toStdString();
}

// Whether the key holds a value, readable or not. Called with the lock held.
bool SettingsStore::holds(const std::string& key) const {
    return _values.count(key) != 0 ||
           settings_codec::hasEntry(QByteArray::fromStdString(_unreadable), key);
}

// The first of "<key>.unreadable", "<key>.unreadable-2", ... that holds nothing. Called with the
// lock held.
std::string SettingsStore::freeAsideKey(const std::string& key) const {
    const std::string first = key + std::string(kAsideSuffix);
    std::string aside = first;
    for (int n = 2; holds(aside); ++n) aside = first + "-" + std::to_string(n);
    return aside;
}

// Moves what the key holds that is no value of `value`'s kind to the first free aside key, or
// else the elements of its list that were not taken. Called with the lock held.
void SettingsStore::keepAside(const std::string& key, const SettingValue& value,
                              SettingList untaken) {
    const QByteArray unreadable = QByteArray::fromStdString(_unreadable);
    const bool unread = settings_codec::hasEntry(unreadable, key);
    const auto held = _values.find(key);
    const bool otherKind =
        held != _values.end() && held->second.value.index() != value.value.index();
    if (!unread && !otherKind && untaken.empty()) return;
    const std::string aside = freeAsideKey(key);
    if (unread) {
        _unreadable = settings_codec::withEntryMoved(unreadable, key, aside).toStdString();
    } else if (otherKind) {
        _values.emplace(aside, held->second);
    } else {
        const std::size_t count = untaken.size();
        _values.emplace(aside, SettingValue(std::move(untaken)));
        report(std::to_string(count) + (count == 1 ? " element" : " elements") + " of \"" + key +
               "\" in " + _filePath + " that could not be used " + (count == 1 ? "is" : "are") +
               " kept under \"" + aside + "\"");
        return;
    }
    report("the earlier value of \"" + key + "\" in " + _filePath +
           ", which could not be used, is kept under \"" + aside + "\"");
}

bool SettingsStore::remove(std::string_view key, RefusalNotice notice) {
    bool saved = false;
    {
        std::lock_guard lock(_mutex);
        const QByteArray unreadable = QByteArray::fromStdString(_unreadable);
        const QByteArray kept = settings_codec::withoutEntry(unreadable, std::string(key));
        if (_values.erase(std::string(key)) == 0 && kept == unreadable) return true;
        _unreadable = kept.toStdString();
        saved = save();
    }
    return told(saved, notice);
}

// Called without the lock: the listener may read settings of its own.
bool SettingsStore::told(bool saved, RefusalNotice notice) const {
    if (saved || notice != RefusalNotice::listener) return saved;
    RefusalListener listener;
    {
        auto& slot = refusalListenerSlot();
        std::lock_guard lock(slot.mutex);
        listener = slot.listener;
    }
    if (listener) listener(_filePath);
    return false;
}

std::vector<std::string> SettingsStore::keys() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> result;
    for (const auto& entry : _values) result.push_back(entry.first);
    return result;
}

void SettingsStore::reload() {
    std::lock_guard lock(_mutex);
    load();
}

// Whether the file may be replaced now: not when the load left it as it was, nor when something
// other than a regular file took its place since. A refusal is reported once.
bool SettingsStore::mayWrite() {
    if (_keepFile) return false;
    const auto refusal = writeRefusal(qtFileName(_filePath));
    if (!refusal) return true;
    if (!_refusalTold) {
        report("will not write " + _filePath + " (" + *refusal +
               "); changes hold until the program ends");
    }
    _refusalTold = true;
    return false;
}

// Called with the lock held, so that saves reach the disk in the order of the changes.
bool SettingsStore::save() {
    if (!mayWrite()) return false;
    const QString path = qtFileName(_filePath);
    const QByteArray unreadable = QByteArray::fromStdString(_unreadable);
    if (writeFileAtomically(path, settings_codec::encodeSuite(_values, unreadable))) return true;
    report("cannot save " + _filePath + "; the change holds until the program ends");
    return false;
}

void SettingsStore::load() {
    _values.clear();
    _unreadable.clear();
    _keepFile = false;
    _refusalTold = false;
    const QString path = qtFileName(_filePath);
    // Absent, or a link to nothing yet: the first save makes the file (at the link's target).
    if (!QFile::exists(path)) return;
    std::string failure = "unknown failure";
    const auto text = _reader(_filePath, &failure);
    if (!text) {
        // What could not be read may still be the user's: it stays as it is.
        _keepFile = true;
        report("cannot read " + _filePath + " (" + failure +
               "); the defaults are used and it is not written over");
        return;
    }
    const QByteArray bytes(text->data(), static_cast<qsizetype>(text->size()));
    if (auto suite = settings_codec::decodeSuite(bytes)) {
        _values = std::move(suite->values);
        _unreadable = suite->unreadable.toStdString();
        reportUnused(_filePath, _values, suite->unreadable);
        return;
    }
    const QString aside = moveAside(path);
    _keepFile = aside.isEmpty();
    report(_filePath + " is damaged; " +
           (aside.isEmpty() ? std::string("it could not be moved aside, is not written over,")
                            : "it was moved to " + aside.toStdString()) +
           " and the defaults are used");
}

}  // namespace gm::platform
