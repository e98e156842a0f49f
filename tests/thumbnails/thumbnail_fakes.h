// SPDX-License-Identifier: MIT
#pragma once

// Pictures for the grid's tests: opened at once with a given size, and recording the thumbnail
// decodes and preloads that cards ask of them, which a test answers by hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/image_ref.h"
#include "platform/dispatch/timers.h"

namespace gm::thumbnails::testing {

class FakePicture final : public imaging::ImageRef {
  public:
    struct Decode {
        std::uint64_t priority = 0;
        std::optional<std::int64_t> maxPixel;
        imaging::WorkCallback callback;
    };
    struct Preload {
        std::uint64_t cachePriority = 0;
        std::int64_t flag = 0;
        imaging::Size size;
    };

    static std::shared_ptr<FakePicture> make(
        std::string path, imaging::PixelSize size = {400, 300},
        imaging::ImageRefType ext = imaging::ImageRefType::jpeg) {
        std::shared_ptr<FakePicture> picture(new FakePicture(std::move(path), size, ext));
        living().push_back(picture);
        return picture;
    }
    // The pictures made since the last test ended.
    static std::vector<std::weak_ptr<FakePicture>>& living() {
        static std::vector<std::weak_ptr<FakePicture>> pictures;
        return pictures;
    }

    std::optional<imaging::Date> shootDate() override { return std::nullopt; }
    bool isLoaded() const override { return opened; }
    imaging::PixelSize pixelSize() override { return size; }
    imaging::ImageRefPtr load() override { return shared_from_this(); }
    void reload() override {}
    void loadCGImage(const imaging::AnyObject&, std::uint64_t priority,
                     std::optional<std::int64_t> maxPixel, imaging::WorkCallback callback,
                     imaging::WorkAborted) override {
        decodes.push_back({priority, maxPixel, std::move(callback)});
    }
    void preloadCGImage(const imaging::AnyObject&, std::uint64_t, std::int64_t, std::int64_t,
                        imaging::WorkCallback) override {}
    void loadCGImageForSize(const imaging::AnyObject&, std::uint64_t cachePriority,
                            std::int64_t flag, bool, std::int64_t, imaging::Size s,
                            imaging::WorkCallback) override {
        preloads.push_back({cachePriority, flag, s});
    }
    void unload(const imaging::AnyObject&) override {}

    // Answers the waiting decodes with an image of that size.
    void answerDecodes(int width, int height) {
        auto waiting = std::move(decodes);
        decodes.clear();
        for (auto& d : waiting)
            if (d.callback) d.callback(platform::Image::filled(width, height, 0xff808080));
    }

    imaging::PixelSize size;
    // A picture not opened yet gives its card no aspect until the card's size read has run.
    bool opened = true;
    std::vector<Decode> decodes;
    std::vector<Preload> preloads;

  private:
    FakePicture(std::string path, imaging::PixelSize s, imaging::ImageRefType ext)
        : ImageRef(std::move(path), ext, 0, std::nullopt, std::nullopt), size(s) {}
};

using FakePictures = std::vector<std::shared_ptr<FakePicture>>;

// Drops the decodes still waiting when a test ends, as the work queue drops the works of a
// holder that went: a waiting decode's callback holds its picture, which holds the decode.
class DropWaitingDecodes final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const auto& weak : FakePicture::living()) {
            if (auto picture = weak.lock()) picture->decodes.clear();
        }
        FakePicture::living().clear();
    }
};

inline const bool kDropsWaitingDecodes = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropWaitingDecodes);
    return true;
}();

inline FakePictures makePictures(int n, imaging::PixelSize size = {400, 300}) {
    FakePictures out;
    for (int i = 0; i < n; ++i)
        out.push_back(FakePicture::make("/p/" + std::to_string(i) + ".jpg", size));
    return out;
}

// Installs a manual clock for the life of a test.
class ClockScope {
  public:
    ClockScope() { platform::TimerService::install(&clock); }
    ~ClockScope() { platform::TimerService::install(nullptr); }
    platform::ManualClock clock;
};

}  // namespace gm::thumbnails::testing
