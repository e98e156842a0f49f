// SPDX-License-Identifier: MIT
#pragma once

// A picture reference with fixed identity and dates that never touches a file, for tests of the
// scanners' shared behaviour. Counts its reloads; a reload may give it another aspect ratio and
// photo date, as a rewritten file would.

#include <atomic>
#include <mutex>

#include "imaging/image_ref.h"

namespace gm::sources::testing {

class FakeImageRef final : public imaging::ImageRef {
  public:
    struct Fields {
        std::string path = {};
        std::uint64_t fileSize = 0;
        std::optional<imaging::Date> creationDate = std::nullopt;
        std::optional<imaging::Date> addDate = std::nullopt;
        std::optional<imaging::Date> shootDate = std::nullopt;
        double width = 0;
        double height = 0;
    };
    static std::shared_ptr<FakeImageRef> make(Fields fields);
    static std::shared_ptr<FakeImageRef> named(const std::string& path) {
        return make(Fields{.path = path});
    }

    std::optional<imaging::Date> shootDate() override;
    bool isLoaded() const override { return _loaded.load(); }
    imaging::PixelSize pixelSize() override;
    imaging::ImageRefPtr load() override;
    void reload() override;
    void loadCGImage(const imaging::AnyObject&, std::uint64_t, std::optional<std::int64_t>,
                     imaging::WorkCallback, imaging::WorkAborted) override {}
    void preloadCGImage(const imaging::AnyObject&, std::uint64_t, std::int64_t, std::int64_t,
                        imaging::WorkCallback) override {}
    void loadCGImageForSize(const imaging::AnyObject&, std::uint64_t, std::int64_t, bool,
                            std::int64_t, imaging::Size, imaging::WorkCallback) override {}
    void unload(const imaging::AnyObject&) override { _loaded = false; }

    int reloads() const { return _reloads.load(); }
    // How often a change of the file found it closed and nobody listening.
    int forgets() const { return _forgets.load(); }
    // The next reload reads these width, height and photo date (the other fields are ignored).
    void changeOnReload(const Fields& content);

  protected:
    void forgetFile() override { ++_forgets; }

  private:
    explicit FakeImageRef(const Fields& fields);
    mutable std::mutex _contentMutex;
    std::optional<imaging::Date> _shootDate;
    double _width = 0;
    double _height = 0;
    std::optional<Fields> _nextContent;
    std::atomic<bool> _loaded{false};
    std::atomic<int> _reloads{0};
    std::atomic<int> _forgets{0};
};

// A date `seconds` after 1970-01-01 00:00:00 UTC.
imaging::Date dateAt(double seconds);

}  // namespace gm::sources::testing
