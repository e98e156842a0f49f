// SPDX-License-Identifier: MIT
// A frame decoded from a picture that was reloaded or unloaded meanwhile (the file was rotated
// or changed on disk, or the pool evicted it) must not land in the frame cache afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "imaging/image_fixtures.h"
#include "imaging/image_source.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {
namespace {

// The real decoder of a file, which runs a test's step once, in the middle of its next decode.
class InterruptedDecoder final : public platform::PictureSource {
  public:
    InterruptedDecoder(std::shared_ptr<platform::PictureSource> real, std::function<void()> step)
        : _real(std::move(real)), _step(std::move(step)) {}

    std::int64_t count() const override { return _real->count(); }
    std::string typeIdentifier() const override { return _real->typeIdentifier(); }
    std::optional<platform::PropertyMap> properties(std::int64_t index) const override {
        return _real->properties(index);
    }
    platform::Image thumbnail(std::int64_t index, std::int64_t maxPixel,
                              bool fromImageIfAbsent) const override {
        if (auto step = std::exchange(_step, nullptr)) step();
        return _real->thumbnail(index, maxPixel, fromImageIfAbsent);
    }

  private:
    std::shared_ptr<platform::PictureSource> _real;
    mutable std::function<void()> _step;
};

// An image source whose next opened decoder runs `duringDecode` while it decodes.
class InterruptedSource final : public ImageSource {
  public:
    using ImageSource::ImageSource;
    std::function<void()> duringDecode;

  protected:
    std::shared_ptr<platform::PictureSource> makePictureSource() override {
        auto real = ImageSource::makePictureSource();
        if (!real) return real;
        return std::make_shared<InterruptedDecoder>(real, std::exchange(duringDecode, nullptr));
    }
};

TEST(StaleFramesTest, AFrameDecodedAcrossAReloadOrUnloadIsNotCached) {
    struct Case {
        const char* name;
        void (*during)(ImageSource&);
        bool cached;
    };
    const Case cases[] = {
        {"undisturbed", nullptr, true},
        {"reloaded", [](ImageSource& s) { s.reload(); }, false},
        {"unloaded", [](ImageSource& s) { s.unload(nullptr); }, false},
    };
    for (const auto& c : cases) {
        const std::string path = testing::scratchFolder() + "/picture.jpg";
        std::filesystem::copy_file(testing::fixture("plain.jpg"), path);
        auto source = std::make_shared<InterruptedSource>(path, ImageRefType::jpeg, 0, std::nullopt,
                                                          std::nullopt);
        ImageSource* raw = source.get();
        source->duringDecode = [raw, during = c.during] {
            if (during) during(*raw);
        };
        EXPECT_FALSE(source->decode(0, 16).isNull()) << c.name;
        EXPECT_EQ(!source->cachedThumbnail(0, std::nullopt).isNull(), c.cached) << c.name;
    }
}

}  // namespace
}  // namespace gm::imaging
