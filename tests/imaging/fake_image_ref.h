// SPDX-License-Identifier: MIT
#pragma once

// An image reference that decodes nothing, for tests of the shared behaviour and the pool.

#include <string>
#include <vector>

#include "imaging/image_ref.h"

namespace gm::imaging::testing {

// Stands in for a picture without decoding: load() only raises a flag, and the CGImage requests
// return without doing anything. unload() lowers the flag, empties the thumbnail cache and adds
// the path to an optional list, where a test can read what was unloaded and in which order.
class FakeImageRef final : public ImageRef {
  public:
    explicit FakeImageRef(std::string path, PixelSize size = PixelSize(4000, 3000),
                          std::vector<std::string>* unloads = nullptr)
        : ImageRef(std::move(path), ImageRefType::jpeg, 0, std::nullopt, std::nullopt),
          _size(size),
          _unloads(unloads) {}

    std::optional<Date> shootDate() override { return std::nullopt; }
    bool isLoaded() const override { return loaded; }
    PixelSize pixelSize() override { return _size; }
    ImageRefPtr load() override {
        loaded = true;
        // Needs the object to be owned by a shared_ptr already.
        return shared_from_this();
    }
    void reload() override {}
    // The callback is never called, so a test must not wait for it.
    void loadCGImage(const AnyObject&, std::uint64_t, std::optional<std::int64_t>, WorkCallback,
                     WorkAborted) override {}
    void preloadCGImage(const AnyObject&, std::uint64_t, std::int64_t, std::int64_t,
                        WorkCallback) override {}
    void loadCGImageForSize(const AnyObject&, std::uint64_t, std::int64_t, bool, std::int64_t, Size,
                            WorkCallback) override {}
    void unload(const AnyObject&) override {
        if (_unloads) _unloads->push_back(path());
        loaded = false;
        emptyThumbnailCache();
    }

    using ImageRef::storeSizeIfAbsent;
    bool loaded = false;

  private:
    PixelSize _size;
    // Not owned: the list must outlive this reference, and null records nothing.
    std::vector<std::string>* _unloads;
};

}  // namespace gm::imaging::testing
