// SPDX-License-Identifier: MIT
#pragma once

// A picture that is open from the start, has a fixed pixel size and answers every decode at
// once with a plain image of one colour (or with nothing, for a picture that cannot be
// decoded). It counts its decodes, so tests see which pictures were asked for.

#include <memory>
#include <string>
#include <vector>

#include "imaging/image_ref.h"

namespace gm::thumbnails::testing {

class StillImageRef final : public imaging::ImageRef {
  public:
    static std::shared_ptr<StillImageRef> make(std::string path, double width, double height,
                                               std::uint32_t argb = 0xff3080c0) {
        return std::shared_ptr<StillImageRef>(
            new StillImageRef(std::move(path), width, height, argb));
    }

    std::optional<imaging::Date> shootDate() override { return std::nullopt; }
    bool isLoaded() const override { return true; }
    imaging::PixelSize pixelSize() override { return imaging::PixelSize(_width, _height); }
    imaging::ImageRefPtr load() override { return shared_from_this(); }
    void reload() override {}
    void loadCGImage(const imaging::AnyObject&, std::uint64_t priority,
                     std::optional<std::int64_t> maxPixel, imaging::WorkCallback callback,
                     imaging::WorkAborted) override {
        ++decodes;
        lastPriority = priority;
        lastMaxPixel = maxPixel;
        if (callback) callback(decodable ? imaging::WorkResult(image()) : imaging::WorkResult());
    }
    void preloadCGImage(const imaging::AnyObject&, std::uint64_t, std::int64_t, std::int64_t,
                        imaging::WorkCallback) override {}
    void loadCGImageForSize(const imaging::AnyObject&, std::uint64_t, std::int64_t, bool,
                            std::int64_t, imaging::Size, imaging::WorkCallback callback) override {
        ++decodes;
        if (callback) callback(decodable ? imaging::WorkResult(image()) : imaging::WorkResult());
    }
    void unload(const imaging::AnyObject&) override {}

    // A soft diagonal gradient of the picture's colour, so that renders show real pictures.
    platform::Image image() const {
        const int w = static_cast<int>(_width), h = static_cast<int>(_height);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double t = 0.55 + 0.45 * (double(x) / w + double(y) / h) / 2;
                auto channel = [&](int shift) {
                    return static_cast<std::uint32_t>(((_argb >> shift) & 0xff) * t) << shift;
                };
                pixels[static_cast<std::size_t>(y) * w + x] =
                    0xff000000u | channel(16) | channel(8) | channel(0);
            }
        }
        return platform::Image::fromPremultipliedArgb(
            w, h, w * 4, reinterpret_cast<const std::uint8_t*>(pixels.data()));
    }

    bool decodable = true;
    int decodes = 0;
    std::uint64_t lastPriority = 0;
    std::optional<std::int64_t> lastMaxPixel;

  private:
    StillImageRef(std::string path, double width, double height, std::uint32_t argb)
        : ImageRef(std::move(path), imaging::ImageRefType::jpeg, 0, std::nullopt, std::nullopt),
          _width(width),
          _height(height),
          _argb(argb) {}

    double _width;
    double _height;
    std::uint32_t _argb;
};

}  // namespace gm::thumbnails::testing
