// SPDX-License-Identifier: MIT
// The application settings of Config: one value per process, read at first use.
#include <algorithm>
#include <functional>
#include <mutex>

#include "foundation/config.h"
#include "foundation/utilities.h"
#include "platform/application/machine.h"

namespace gm::foundation {
namespace {

// One application setting: its key, how its first read converts, and what it stores.
template <class T>
class ApplicationSetting {
  public:
    using Read = std::function<T(const Config&)>;
    using Store = std::function<SettingValue(T)>;

    // The key is kept as a view, so its characters must outlive the setting; the ConfigKey
    // constants are literals and do.
    ApplicationSetting(std::string_view key, Read read, Store store)
        : _key(key), _read(std::move(read)), _store(std::move(store)) {}
    // For types that Config::get converts by itself. The lambda captures the key and default by
    // value because it runs later, at the first read.
    ApplicationSetting(std::string_view key, T defaultValue)
        : ApplicationSetting(
              key, [key, defaultValue](const Config& c) { return c.get<T>(key, defaultValue); },
              [](T v) { return SettingValue(v); }) {}

    // The lock stays held during the first read, so concurrent first callers wait and share one
    // result. `_read` must therefore not ask for the same setting again. A default is cached like
    // a stored value, so a later direct write to the store goes unnoticed until `forget`.
    T get() {
        std::lock_guard lock(_mutex);
        if (!_value) _value = _read(Config::shared());
        return *_value;
    }
    // Updates the cached value first and then announces and saves through the shared Config.
    void set(T value) {
        {
            // Released before the shared `set` runs listeners: one that calls `get` on this
            // setting would otherwise deadlock. It sees the new value here while the store still
            // holds the old one.
            std::lock_guard lock(_mutex);
            _value = value;
        }
        Config::shared().set(_store(value), _key);
    }
    void forget() {
        std::lock_guard lock(_mutex);
        _value.reset();
    }

  private:
    std::string_view _key;
    Read _read;
    Store _store;
    std::mutex _mutex;
    // Empty until the first `get` or `set`; a `set` that comes first means the store is not read
    // at all.
    std::optional<T> _value;
};

// Building this reads nothing from the store; each member reads on its own first `get`. The mutex
// in each setting makes it impossible to copy, so the members are constructed in place.
struct ApplicationSettings {
    ApplicationSetting<DisplayMode> displayMode{
        ConfigKey::displayMode,
        [](const Config& c) {
            // An absent key gives 0 and goes through the same conversion as a stored number; a
            // number that is no display mode gives solo.
            return displayModeFromInt(c.get<std::int64_t>(ConfigKey::displayMode, 0))
                .value_or(DisplayMode::solo);
        },
        [](DisplayMode v) { return SettingValue(toInt(v)); }};
    ApplicationSetting<WindowPosition> windowPosition{
        ConfigKey::windowPosition,
        [](const Config& c) {
            // The default -1 lies outside 0 to 2 on purpose, so an absent key fails the conversion
            // and ends at center like any unknown number. A default of 0 would place windows left.
            return windowPositionFromInt(c.get<std::int64_t>(ConfigKey::windowPosition, -1))
                .value_or(WindowPosition::center);
        },
        [](WindowPosition v) { return SettingValue(static_cast<std::int64_t>(v)); }};
    ApplicationSetting<bool> windowSmaller{ConfigKey::windowSmaller, false};
    ApplicationSetting<bool> windowShadow{ConfigKey::windowShadow, false};
    ApplicationSetting<bool> deletePrompt{ConfigKey::deletePrompt, true};
    // 2147483648 bytes is 2 GiB, one more than a signed 32-bit integer can hold, hence the
    // explicit 64-bit type.
    ApplicationSetting<std::uint64_t> memoryMaxLimit{ConfigKey::memoryMaxLimit,
                                                     std::uint64_t{2147483648}};
    // A level from 0 to 100; a stored one outside is held to the nearest end.
    ApplicationSetting<std::int64_t> thumbnailScaleLevel{
        ConfigKey::thumbnailScaleLevel,
        [](const Config& c) {
            // A stored 150 reads 100 and a stored -5 reads 0; an absent key reads 100.
            return std::clamp<std::int64_t>(
                c.get<std::int64_t>(ConfigKey::thumbnailScaleLevel, 100), 0, 100);
        },
        [](std::int64_t v) { return SettingValue(v); }};
    ApplicationSetting<bool> singleWindow{ConfigKey::singleWindow, false};
    // On by default: a program left without windows is out of reach on this desktop. Files that
    // stored the switch keep it, and the absent key reads as what the program has always done.
    ApplicationSetting<bool> autoExit{ConfigKey::autoExit, true};
    ApplicationSetting<bool> transparencyGrid{ConfigKey::transparencyGrid, true};
};

// Made at first use and never freed, so a thread still reading settings while the process exits
// does not touch a destroyed object.
ApplicationSettings& settings() {
    static ApplicationSettings* const instance = new ApplicationSettings();
    return *instance;
}

}  // namespace

// This and the accessors below forward to one member each. Every setting has its own mutex, so a
// slow first read of one does not hold up the others.
DisplayMode Config::displayMode() {
    return settings().displayMode.get();
}
void Config::setDisplayMode(DisplayMode value) {
    settings().displayMode.set(value);
}
WindowPosition Config::windowPosition() {
    return settings().windowPosition.get();
}
void Config::setWindowPosition(WindowPosition value) {
    settings().windowPosition.set(value);
}
bool Config::windowSmaller() {
    return settings().windowSmaller.get();
}
void Config::setWindowSmaller(bool value) {
    settings().windowSmaller.set(value);
}
bool Config::windowShadow() {
    return settings().windowShadow.get();
}
void Config::setWindowShadow(bool value) {
    settings().windowShadow.set(value);
}
bool Config::deletePrompt() {
    return settings().deletePrompt.get();
}
void Config::setDeletePrompt(bool value) {
    settings().deletePrompt.set(value);
}
bool Config::singleWindow() {
    return settings().singleWindow.get();
}
void Config::setSingleWindow(bool value) {
    settings().singleWindow.set(value);
}
bool Config::autoExit() {
    return settings().autoExit.get();
}
void Config::setAutoExit(bool value) {
    settings().autoExit.set(value);
}
bool Config::transparencyGrid() {
    return settings().transparencyGrid.get();
}
void Config::setTransparencyGrid(bool value) {
    settings().transparencyGrid.set(value);
}
// The machine's range is worked out once, but the clamp runs on every call and leaves the stored
// number alone. A limit above the highest reads as the highest here, while `storedMemoryMaxLimit`
// still returns the original, which applies again on a larger machine. std::clamp needs a lowest
// that does not exceed the highest.
std::uint64_t Config::memoryMaxLimit() {
    static const MemoryLimitRange range = memoryLimitRange(platform::physicalMemory());
    return std::clamp(storedMemoryMaxLimit(), range.lowest, range.highest);
}
std::uint64_t Config::storedMemoryMaxLimit() {
    return settings().memoryMaxLimit.get();
}
// Stores the number as given; the machine's limits come into play in `memoryMaxLimit`.
void Config::setMemoryMaxLimit(std::uint64_t value) {
    settings().memoryMaxLimit.set(value);
}
std::int64_t Config::thumbnailScaleLevel() {
    return settings().thumbnailScaleLevel.get();
}
void Config::setThumbnailScaleLevel(std::int64_t value) {
    settings().thumbnailScaleLevel.set(value);
}

// A setting added to ApplicationSettings needs a line here too, or its cached value carries over
// from one test to the next. Each is cleared under its own lock, so this is not one atomic step.
// Nothing in the store changes.
void Config::forgetApplicationSettings() {
    ApplicationSettings& s = settings();
    s.displayMode.forget();
    s.windowPosition.forget();
    s.windowSmaller.forget();
    s.windowShadow.forget();
    s.deletePrompt.forget();
    s.memoryMaxLimit.forget();
    s.thumbnailScaleLevel.forget();
    s.singleWindow.forget();
    s.autoExit.forget();
    s.transparencyGrid.forget();
}

}  // namespace gm::foundation
