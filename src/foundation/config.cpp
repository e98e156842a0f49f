// SPDX-License-Identifier: MIT
#include "foundation/config.h"

#include <algorithm>
#include <cmath>

#include "platform/settings/settings_store.h"

namespace gm::foundation {

// Reads and writes settings by key over the standard store and announces a write to listeners
// before saving it. The window settings add a per-instance cache: a getter goes through `cached`,
// which reads and corrects the stored value once, and a setter goes through `assign`, which fills
// the cache first and then calls `set`. The update functions copy the current value, let the
// caller edit the copy and pass it to the setter. One mutex guards the caches, and it is not held
// while listeners run. Integers from the store are checked before they become enum values, so 3 or
// -1 gives nothing here.
std::optional<WindowPosition> windowPositionFromInt(std::int64_t value) {
    if (value < 0 || value > 2) return std::nullopt;
    return static_cast<WindowPosition>(value);
}

// Never deleted, so code that runs during static destruction can still use it.
Config& Config::shared() {
    static Config* const instance = new Config();
    return *instance;
}

// The typed `get` and `getArchived` both read through this virtual function, so an override
// redirects them as well.
std::optional<SettingValue> Config::value(std::string_view key) const {
    return platform::SettingsStore::standard().value(key);
}

// The event comes first, so that a listener still reads the previous value from the store.
bool Config::set(SettingValue value, std::string_view key) {
    // The event gets a copy because the value itself is moved into the store on the next line.
    emit(key, UserInfo{{"value", std::any(value)}});
    return platform::SettingsStore::standard().set(key, std::move(value));
}

bool Config::setKeepingAside(SettingValue value, std::string_view key,
                             platform::SettingList untaken) {
    // Announces in the same order as `set`, but calls the store directly, so an override of `set`
    // does not see these writes.
    emit(key, UserInfo{{"value", std::any(value)}});
    return platform::SettingsStore::standard().setKeepingAside(key, std::move(value),
                                                               std::move(untaken));
}

bool Config::setArchived(const SettingValue& record, const RecordShape& shape,
                         std::string_view key) {
    // Checked before `set`, because once the event is out listeners would have acted on a record
    // that is not stored.
    if (!shape.matches(record)) return false;
    return set(record, key);
}

std::optional<SettingValue> Config::getArchived(std::string_view key,
                                                const RecordShape& shape) const {
    auto stored = value(key);
    // An absent key and a value of the wrong shape give the same answer, so a caller cannot tell
    // them apart.
    if (!stored || !shape.matches(*stored)) return std::nullopt;
    return stored;
}

template <class T>
T Config::cached(std::optional<T>& cache, const std::function<T()>& read) {
    // The lock is held while `read` runs, so two threads asking first cause one read. The mutex is
    // not recursive: `read` must not call a cached getter of the same Config, or it would
    // deadlock.
    std::lock_guard lock(_cacheMutex);
    if (!cache) cache = read();
    return *cache;
}

template <class T>
void Config::assign(std::optional<T>& cache, T value, const std::function<SettingValue(T)>& stored,
                    std::string_view key) {
    {
        // Held for the assignment alone. `set` runs listeners, and one that calls a getter of this
        // Config would deadlock if the lock were still held. Such a listener gets the new value
        // from the getter while the store still has the old one.
        std::lock_guard lock(_cacheMutex);
        cache = value;
    }
    // The cache was filled just above and is never emptied, so the T{} fallback is not used; the
    // call only reads the value back under the lock.
    const T current = cached<T>(cache, [] { return T{}; });
    set(stored(current), key);
}

namespace {

// What a stored number may be: one outside is held to the nearest end (navbarWidth: a width that
// is not a number reads as its default).
constexpr std::int64_t kMinColumns = 1;
constexpr std::int64_t kMaxColumns = 20;
constexpr double kDefaultNavbarWidth = 200;
constexpr std::int64_t kMaxNavbarStyle = 2;

// The finite test must come first: comparisons with NaN are false, so std::max would return the
// NaN, and infinity would pass too. The default doubles as the minimum, so 120 reads 200 and 260
// stays 260.
double usableNavbarWidth(double stored) {
    if (!std::isfinite(stored)) return kDefaultNavbarWidth;
    return std::max(stored, kDefaultNavbarWidth);
}

// For settings whose stored form is the value itself; enums and the navbar width pass their own
// conversion instead.
template <class T>
SettingValue asStored(T v) {
    return SettingValue(v);
}

template <class T>
void update(T current, const std::function<void(T&)>& change, const std::function<void(T)>& set) {
    // Edits a local copy with no lock held, so the callback may call getters. The setter runs even
    // when nothing changed, so every update emits an event and saves.
    change(current);
    set(current);
}

}  // namespace

// An absent key reads 3; a stored 0 reads 1 and a stored 50 reads 20. The clamp applies to what
// comes from the store.
std::int64_t Config::thumbColumnNumber() {
    return cached<std::int64_t>(_thumbColumnNumber, [this] {
        return std::clamp(get<std::int64_t>(ConfigKey::thumbColumnNumber, 3), kMinColumns,
                          kMaxColumns);
    });
}
void Config::setThumbColumnNumber(std::int64_t value) {
    assign<std::int64_t>(_thumbColumnNumber, value, asStored<std::int64_t>,
                         ConfigKey::thumbColumnNumber);
}
void Config::updateThumbColumnNumber(const std::function<void(std::int64_t&)>& change) {
    update<std::int64_t>(thumbColumnNumber(), change,
                         [this](std::int64_t v) { setThumbColumnNumber(v); });
}

bool Config::fixedWindowSize() {
    return cached<bool>(_fixedWindowSize,
                        [this] { return get<bool>(ConfigKey::fixedWindowSize, false); });
}
void Config::setFixedWindowSize(bool value) {
    assign<bool>(_fixedWindowSize, value, asStored<bool>, ConfigKey::fixedWindowSize);
}
void Config::updateFixedWindowSize(const std::function<void(bool&)>& change) {
    update<bool>(fixedWindowSize(), change, [this](bool v) { setFixedWindowSize(v); });
}

double Config::navbarWidth() {
    return cached<double>(_navbarWidth, [this] {
        return usableNavbarWidth(get<double>(ConfigKey::navbarWidth, kDefaultNavbarWidth));
    });
}
// The cache keeps the exact width; the store keeps whole points.
void Config::setNavbarWidth(double value) {
    // Setting 250.7 leaves 250.7 in the cache for this instance and writes 250, which is what a
    // new Config reads.
    assign<double>(
        _navbarWidth, value, [](double v) { return SettingValue(std::floor(v)); },
        ConfigKey::navbarWidth);
}
void Config::updateNavbarWidth(const std::function<void(double&)>& change) {
    update<double>(navbarWidth(), change, [this](double v) { setNavbarWidth(v); });
}

// A stored 5 reads 2 and a stored -1 reads 0.
std::int64_t Config::navbarStyleFlag() {
    return cached<std::int64_t>(_navbarStyleFlag, [this] {
        return std::clamp<std::int64_t>(get<std::int64_t>(ConfigKey::navbarStyleFlag, 0), 0,
                                        kMaxNavbarStyle);
    });
}
void Config::setNavbarStyleFlag(std::int64_t value) {
    assign<std::int64_t>(_navbarStyleFlag, value, asStored<std::int64_t>,
                         ConfigKey::navbarStyleFlag);
}
void Config::updateNavbarStyleFlag(const std::function<void(std::int64_t&)>& change) {
    update<std::int64_t>(navbarStyleFlag(), change,
                         [this](std::int64_t v) { setNavbarStyleFlag(v); });
}

// No range is applied here: whatever integer is stored is returned, and 0 when there is none.
std::int64_t Config::soloInspectorPosition() {
    return cached<std::int64_t>(_soloInspectorPosition, [this] {
        return get<std::int64_t>(ConfigKey::soloInspectorPosition, 0);
    });
}
void Config::setSoloInspectorPosition(std::int64_t value) {
    assign<std::int64_t>(_soloInspectorPosition, value, asStored<std::int64_t>,
                         ConfigKey::soloInspectorPosition);
}
void Config::updateSoloInspectorPosition(const std::function<void(std::int64_t&)>& change) {
    update<std::int64_t>(soloInspectorPosition(), change,
                         [this](std::int64_t v) { setSoloInspectorPosition(v); });
}

// An integer that names no sort key falls back to name instead of moving to the nearest case,
// since neighbouring cases have no meaningful distance.
ScannerSortKey Config::scannerSortKey() {
    return cached<ScannerSortKey>(_scannerSortKey, [this] {
        return scannerSortKeyFromInt(get<std::int64_t>(ConfigKey::scannerSortKey, 0))
            .value_or(ScannerSortKey::name);
    });
}
void Config::setScannerSortKey(ScannerSortKey value) {
    assign<ScannerSortKey>(
        _scannerSortKey, value, [](ScannerSortKey v) { return SettingValue(toInt(v)); },
        ConfigKey::scannerSortKey);
}
void Config::updateScannerSortKey(const std::function<void(ScannerSortKey&)>& change) {
    update<ScannerSortKey>(scannerSortKey(), change,
                           [this](ScannerSortKey v) { setScannerSortKey(v); });
}

}  // namespace gm::foundation
