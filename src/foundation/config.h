// SPDX-License-Identifier: MIT
#pragma once

// The settings store of the program: typed reads and writes by key over the standard settings
// suite, with every write announced first as an event named after the key. Window settings are
// cached per instance (one Config per window controller); application settings once per
// process, saved through `Config::shared()`. Main thread, except that a window setting's first
// read is safe from a worker, and application settings may be first read from any thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "foundation/config_keys.h"
#include "foundation/emitter.h"
#include "foundation/record_shape.h"
#include "foundation/setting_conversion.h"
#include "foundation/shared_enums.h"
#include "platform/settings/setting_value.h"

namespace gm::foundation {

// Where a new or moved window is placed; stored as its integer value.
enum class WindowPosition : std::int64_t { left = 0, center = 1, right = 2 };
// 0 to 2 give the cases in order; any other integer gives nothing.
std::optional<WindowPosition> windowPositionFromInt(std::int64_t value);

class Config : public Emitter {
  public:
    Config() = default;
    // The shared instance, made at first use and never released.
    static Config& shared();

    // The value stored under the key, or nothing.
    virtual std::optional<SettingValue> value(std::string_view key) const;
    // The stored value when it converts exactly to T, else the default. T is one of
    // std::int64_t, std::uint64_t, double, bool, std::string, SettingBytes, SettingList or
    // SettingMap.
    template <class T>
    T get(std::string_view key, T defaultValue) const {
        const auto stored = value(key);
        if (!stored) return defaultValue;
        return convertExactly<T>(*stored).value_or(std::move(defaultValue));
    }
    // Emits the key's event with {"value": value} and then stores the value, on every call;
    // false when the store could not save it (it holds for this run, and the refusal listener
    // of the store was told).
    virtual bool set(SettingValue value, std::string_view key);
    // As `set`, for a key whose reader takes its value whole or not at all (a list, a table, a
    // command's name): what the key held that the reader could not take (the whole value, or
    // the `untaken` elements of its list) is kept under a key beside it
    // (platform::SettingsStore::setKeepingAside).
    virtual bool setKeepingAside(SettingValue value, std::string_view key,
                                 platform::SettingList untaken = {});
    // Stores a record when it has the shape given; false (nothing stored, nothing emitted) when
    // it has not, and false as `set` gives it when the save was refused.
    virtual bool setArchived(const SettingValue& record, const RecordShape& shape,
                             std::string_view key);
    // The stored record when it has the shape given; nothing for an absent key or any other
    // value.
    virtual std::optional<SettingValue> getArchived(std::string_view key,
                                                    const RecordShape& shape) const;

    // Window settings: read once per instance, saved at once on every assignment. A stored
    // number outside what its setting uses reads held to the nearest end of it.
    std::int64_t thumbColumnNumber();  // 1 to 20
    void setThumbColumnNumber(std::int64_t value);
    void updateThumbColumnNumber(const std::function<void(std::int64_t&)>& change);
    bool fixedWindowSize();
    void setFixedWindowSize(bool value);
    void updateFixedWindowSize(const std::function<void(bool&)>& change);
    // Points, 200 or more (a stored width that is no finite number reads 200); stored rounded
    // down.
    double navbarWidth();
    void setNavbarWidth(double value);
    void updateNavbarWidth(const std::function<void(double&)>& change);
    std::int64_t navbarStyleFlag();  // 0 to 2
    void setNavbarStyleFlag(std::int64_t value);
    void updateNavbarStyleFlag(const std::function<void(std::int64_t&)>& change);
    std::int64_t soloInspectorPosition();
    void setSoloInspectorPosition(std::int64_t value);
    void updateSoloInspectorPosition(const std::function<void(std::int64_t&)>& change);
    ScannerSortKey scannerSortKey();
    void setScannerSortKey(ScannerSortKey value);
    void updateScannerSortKey(const std::function<void(ScannerSortKey&)>& change);

    // Application settings: read once per process, saved through the shared instance.
    static DisplayMode displayMode();
    static void setDisplayMode(DisplayMode value);
    static WindowPosition windowPosition();
    static void setWindowPosition(WindowPosition value);
    static bool windowSmaller();
    static void setWindowSmaller(bool value);
    static bool windowShadow();
    static void setWindowShadow(bool value);
    static bool deletePrompt();
    static void setDeletePrompt(bool value);
    static bool singleWindow();
    static void setSingleWindow(bool value);
    static bool autoExit();
    static void setAutoExit(bool value);
    static bool transparencyGrid();
    static void setTransparencyGrid(bool value);
    // Bytes, held to the limits this machine offers (memoryLimitRange): a limit stored on a
    // larger machine, or a stray 0, never sets a pool that holds nothing or more than there is.
    static std::uint64_t memoryMaxLimit();
    // Bytes as stored (the default when nothing readable is).
    static std::uint64_t storedMemoryMaxLimit();
    static void setMemoryMaxLimit(std::uint64_t value);
    static std::int64_t thumbnailScaleLevel();  // 0 to 100
    static void setThumbnailScaleLevel(std::int64_t value);

    // For tests: the next use of each application setting reads the store again.
    static void forgetApplicationSettings();

  private:
    template <class T>
    T cached(std::optional<T>& cache, const std::function<T()>& read);
    template <class T>
    void assign(std::optional<T>& cache, T value, const std::function<SettingValue(T)>& stored,
                std::string_view key);

    std::mutex _cacheMutex;  // guards the caches' first fill
    std::optional<std::int64_t> _thumbColumnNumber;
    std::optional<bool> _fixedWindowSize;
    std::optional<double> _navbarWidth;
    std::optional<std::int64_t> _navbarStyleFlag;
    std::optional<std::int64_t> _soloInspectorPosition;
    std::optional<ScannerSortKey> _scannerSortKey;
};

}  // namespace gm::foundation
