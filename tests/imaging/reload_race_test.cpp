// SPDX-License-Identifier: MIT
// A reload that overlaps a first open: the size the first open read from the old file must not
// land in the frame cache after the reload emptied it, or the new file keeps the old size.

#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <utility>

#include "imaging/image_fixtures.h"
#include "imaging/image_source.h"
#include "imaging/image_svg.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {
namespace {

// The real decoder of a file, which runs a test's step once, right after it next reads the
// properties of a frame.
class PausingDecoder final : public platform::PictureSource {
  public:
    PausingDecoder(std::shared_ptr<platform::PictureSource> real, std::function<void()> step)
        : _real(std::move(real)), _step(std::move(step)) {}

    std::int64_t count() const override { return _real->count(); }
    std::string typeIdentifier() const override { return _real->typeIdentifier(); }
    std::optional<platform::PropertyMap> properties(std::int64_t index) const override {
        auto read = _real->properties(index);
        if (auto step = std::exchange(_step, nullptr)) step();
        return read;
    }
    platform::Image thumbnail(std::int64_t index, std::int64_t maxPixel,
                              bool fromImageIfAbsent) const override {
        return _real->thumbnail(index, maxPixel, fromImageIfAbsent);
    }

  private:
    std::shared_ptr<platform::PictureSource> _real;
    mutable std::function<void()> _step;
};

// An image source with two hooks: one run by the next decoder it opens after reading
// properties, one run as it begins its next open.
class HookedSource final : public ImageSource {
  public:
    using ImageSource::ImageSource;
    std::function<void()> afterNextProperties;
    std::function<void()> beforeNextOpen;

  protected:
    std::shared_ptr<platform::PictureSource> makePictureSource() override {
        if (auto hook = std::exchange(beforeNextOpen, nullptr)) hook();
        auto real = ImageSource::makePictureSource();
        auto step = std::exchange(afterNextProperties, nullptr);
        if (!real || !step) return real;
        return std::make_shared<PausingDecoder>(real, std::move(step));
    }
};

void writePng(const std::string& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string temporary = path + ".new";
    ASSERT_TRUE(image.save(QString::fromStdString(temporary), "PNG"));
    std::filesystem::rename(temporary, path);
}

TEST(ReloadRaceTest, AFirstOpenOverlappedByAReloadLeavesTheNewSize) {
    const std::string path = testing::scratchFolder() + "/picture.png";
    writePng(path, 40, 30);
    auto source =
        std::make_shared<HookedSource>(path, ImageRefType::png, 0, std::nullopt, std::nullopt);
    std::promise<void> firstRead, resume;
    std::atomic<bool> firstOpenDone{false};
    // The first open, on a worker, stops right after it read the old file's size.
    source->afterNextProperties = [&] {
        firstRead.set_value();
        resume.get_future().wait();
    };
    std::thread worker([&] {
        source->load();
        firstOpenDone = true;
    });
    firstRead.get_future().wait();

    writePng(path, 20, 60);
    // The reload has emptied the cache when it opens the new file; the first open then
    // finishes, its store reaching the main thread before the reload stores the new size.
    source->beforeNextOpen = [&] {
        resume.set_value();
        EXPECT_TRUE(platform::runMainUntil([&] { return firstOpenDone.load(); }, 20));
    };
    source->reload();
    worker.join();

    const auto cache = source->thumbnailCache();
    ASSERT_EQ(cache.count(0), 1u);
    EXPECT_EQ(cache.at(0).originalSize, (Size{20, 60}));
    EXPECT_EQ(source->pixelSize(), PixelSize(20, 60));
    EXPECT_EQ(source->originalSize(0), (Size{20, 60}));
    const platform::Image full = source->decode(0, std::nullopt);
    EXPECT_EQ(full.width(), 20);
    EXPECT_EQ(full.height(), 60);
}

// An SVG picture whose next read of its text runs a test's step after reading.
class HookedSvg final : public ImageSVG {
  public:
    using ImageSVG::ImageSVG;
    std::function<void()> afterNextRead;

  protected:
    std::optional<std::string> readText() override {
        auto text = ImageSVG::readText();
        if (auto step = std::exchange(afterNextRead, nullptr)) step();
        return text;
    }
};

TEST(ReloadRaceTest, SvgTextReadAcrossAnUnloadIsNotKept) {
    const std::string path = testing::scratchFolder() + "/drawing.svg";
    const std::string before = R"(<svg width="40" height="30"/>)";
    const std::string after = R"(<svg width="20" height="60"/>)";
    testing::writeBytes(path, {before.begin(), before.end()});
    auto svg = std::make_shared<HookedSvg>(path, ImageRefType::svg, 0, std::nullopt, std::nullopt);
    std::promise<void> firstRead, resume;
    svg->afterNextRead = [&] {
        firstRead.set_value();
        resume.get_future().wait();
    };
    std::thread worker([&] { svg->load(); });
    firstRead.get_future().wait();
    // The file changes and the picture is unloaded while the worker holds the old text.
    svg->unload(nullptr);
    testing::writeBytes(path, {after.begin(), after.end()});
    resume.set_value();
    worker.join();
    EXPECT_EQ(svg->svgXml(), after);
    EXPECT_EQ(svg->pixelSize().size(), PixelSize(20, 60).sizeForMaxPixel(500));
}

}  // namespace
}  // namespace gm::imaging
