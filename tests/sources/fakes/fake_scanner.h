// SPDX-License-Identifier: MIT
#pragma once

// A scanner whose lists a test sets, for tests of the shared behaviour; load publishes the
// prepared lists, and recorded listeners note every change they hear.

#include <atomic>
#include <mutex>

#include "sources/scanner.h"

namespace gm::sources::testing {

class FakeScanner final : public Scanner {
  public:
    static std::shared_ptr<FakeScanner> make(std::optional<std::string> url = std::nullopt,
                                             const ScannerPtr& parent = nullptr,
                                             ScannerSortKey key = ScannerSortKey::name) {
        return std::shared_ptr<FakeScanner>(new FakeScanner(std::move(url), parent, key));
    }
    std::optional<std::string> url() const override { return _url; }
    // The lists the next load or reload publishes.
    void prepare(ImageList images, ScannerList dirs = {}) {
        std::lock_guard lock(_mutex);
        _images = std::move(images);
        _dirs = std::move(dirs);
    }
    void load() override {
        if (!isLoaded()) publishPrepared();
    }
    bool reload() override {
        ++reloads;
        publishPrepared();
        return true;
    }
    std::atomic<int> reloads{0};
    std::atomic<bool> reloadedOffMain{false};

  private:
    FakeScanner(std::optional<std::string> url, const ScannerPtr& parent, ScannerSortKey key)
        : Scanner(parent, key), _url(std::move(url)) {}
    void publishPrepared();

    std::optional<std::string> _url;
    std::mutex _mutex;
    ImageList _images;
    ScannerList _dirs;
};

// Notes each change it hears, in order.
class RecordingListener final : public ScannerListener {
  public:
    void scannerChanged(const ScannerPtr&, ScannerChangeType type, const std::any&) override {
        changes.push_back(type);
        if (onChange) onChange();
    }
    std::vector<ScannerChangeType> changes;
    std::function<void()> onChange;
};

}  // namespace gm::sources::testing
