// SPDX-License-Identifier: MIT
// Every picture type opens from a small fixture: its type, its frames, its size and a decode.

#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {
namespace {

using testing::fixture;

struct TypeCase {
    const char* file;
    const char* decoder;
    std::int64_t frames;
    double width;
    double height;
};

const TypeCase kTypes[] = {
    {"plain.jpg", "jpegload", 1, 64, 48},     {"plain.png", "pngload", 1, 64, 48},
    {"plain.tiff", "tiffload", 1, 64, 48},    {"plain.tif", "tiffload", 1, 64, 48},
    {"plain.bmp", "qt:bmp", 1, 64, 48},       {"plain.heic", "heifload", 1, 64, 48},
    {"plain.heif", "heifload", 1, 64, 48},    {"plain.webp", "webpload", 1, 64, 48},
    {"plain.icon", "qt:ico", 2, 32, 32},      {"animated.gif", "gifload", 3, 32, 24},
    {"animated.webp", "webpload", 3, 32, 24}, {"orientation-6.jpg", "jpegload", 1, 48, 64},
};

std::shared_ptr<ImageSource> open(const std::string& path) {
    return std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
}

void expectOpensAndDecodes(const std::string& path, const char* decoder, std::int64_t frames,
                           double width, double height) {
    SCOPED_TRACE(path);
    auto source = open(path);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->load(), nullptr);
    EXPECT_EQ(source->openSource()->typeIdentifier(), decoder);
    EXPECT_EQ(source->imageCount(), frames);
    EXPECT_EQ(source->pixelSize(), PixelSize(width, height));
    // Decoded upright at most 16 pixels on the longer side, in the picture's proportions.
    auto small = source->decode(0, 16);
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(std::max(small.width(), small.height()), 16);
    EXPECT_EQ(small.width() > small.height(), width > height);
    auto full = source->decode(0, std::nullopt);
    ASSERT_FALSE(full.isNull());
    EXPECT_EQ(full.width(), width);
    EXPECT_EQ(full.height(), height);
}

TEST(PictureTypesTest, EveryTypeOpensFromItsFixture) {
    for (const auto& c : kTypes) {
        expectOpensAndDecodes(fixture(c.file), c.decoder, c.frames, c.width, c.height);
    }
}

TEST(PictureTypesTest, IconsFilesOpenThroughQt) {
    const std::string path = testing::scratchFolder() + "/app.icons";
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 10, 255));
    QImageWriter writer(QString::fromStdString(path), "icns");
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
    expectOpensAndDecodes(path, "qt:icns", 1, 64, 64);
}

TEST(PictureTypesTest, CameraRawOpensThroughLibRaw) {
    for (const char* name : {"tiny.nef", "tiny.raw", "tiny.cr2"}) {
        const std::string path = testing::scratchFolder() + "/" + name;
        testing::writeTinyDng(path);
        auto source = open(path);
        ASSERT_NE(source, nullptr) << name;
        ASSERT_NE(source->load(), nullptr) << name;
        EXPECT_EQ(source->openSource()->typeIdentifier(), "libraw");
        EXPECT_EQ(source->pixelSize().width(), 64);
        EXPECT_EQ(source->pixelSize().height(), 48);
        auto image = source->decode(0, 32);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(std::max(image.width(), image.height()), 32);
        // The reddish mosaic comes out red.
        const std::uint32_t p = image.pixel(image.width() / 2, image.height() / 2);
        EXPECT_GT((p >> 16) & 0xff, p & 0xff) << std::hex << p;
    }
}

TEST(PictureTypesTest, AnimationFramesCarryTheirDelays) {
    const std::pair<const char*, const char*> cases[] = {{"animated.gif", "{GIF}"},
                                                         {"animated.webp", "{WebP}"}};
    const double delays[] = {0.1, 0.25, 0.4};
    const std::uint32_t colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff};
    for (const auto& [file, dictionary] : cases) {
        SCOPED_TRACE(file);
        auto source = open(fixture(file));
        ASSERT_NE(source, nullptr);
        for (std::int64_t frame = 0; frame < 3; ++frame) {
            auto values = source->propertyValues({dictionary}, frame);
            ASSERT_TRUE(values.has_value());
            const auto* delay = (*values)[0].map();
            ASSERT_NE(delay, nullptr);
            double seconds = 0;
            ASSERT_TRUE(platform::findProperty(*delay, "DelayTime")->numberValue(seconds));
            EXPECT_NEAR(seconds, delays[frame], 1e-6);
            auto image = source->decode(frame, std::nullopt);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.pixel(16, 12) & 0xffe0e0e0, colours[frame] & 0xffe0e0e0);
        }
        EXPECT_TRUE(source->decode(3, std::nullopt).isNull());
    }
}

TEST(PictureTypesTest, AnimationsWhoseNamesAreNotTextPlayTheirFrames) {
    for (const char* name : {"animated.gif", "animated.webp"}) {
        SCOPED_TRACE(name);
        const std::string path =
            testing::scratchFolder() + "/bad\377\376" + name + "\nline" + std::strrchr(name, '.');
        std::filesystem::copy_file(fixture(name), path,
                                   std::filesystem::copy_options::overwrite_existing);
        auto source = open(path);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(source->load(), nullptr);
        auto frames = source->openSource()->openFrameSequence();
        ASSERT_NE(frames, nullptr);
        ASSERT_EQ(frames->count(), 3);
        for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(frames->next(0).isNull()) << frame;
    }
}

TEST(PictureTypesTest, OrientationSixSwapsTheSides) {
    auto source = open(fixture("orientation-6.jpg"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->orientation(0), 6);
    EXPECT_EQ(source->originalSize(0), (Size{48, 64}));
    EXPECT_DOUBLE_EQ(source->pixelSize().ratio(), 0.75);
}

TEST(PictureTypesTest, PropertyValuesOfNoKeysOrMissingKeys) {
    auto source = open(fixture("plain.png"));
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->propertyValues({}, 0).has_value());
    auto values = source->propertyValues({"PixelWidth", "NoSuchKey"}, 0);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*(*values)[0].integer(), 64);
    EXPECT_TRUE((*values)[1].isNull());
}

// Whether a library whose file name holds `part` is mapped into this process.
bool mapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(part) != std::string::npos;
}

// Starts the decoders as the program does, then opens a JPEG and a HEIF picture at once (the
// first decode waits for libvips, opened on a thread of its own); exits with 0 when VIPSHOME
// names a folder that does not exist, no loader module came with the start or the JPEG, and the
// HEIF picture opened through the HEIF module loaded for it.
[[noreturn]] void startAsTheProgramDoes() {
    const std::string jpeg = fixture("plain.jpg");
    const std::string heif = fixture("plain.heic");
    platform::preparePictureDecoders();
    platform::startPictureDecoders();
    const char* home = std::getenv("VIPSHOME");
    bool ok = home && !std::filesystem::exists(home);
    const auto first = platform::PictureSource::openFile(jpeg);
    ok = ok && first && !first->thumbnail(0, 16, false).isNull();
    ok = ok && !mapped("vips-modules");
    const auto second = platform::PictureSource::openFile(heif);
    ok = ok && second && second->typeIdentifier() == "heifload" &&
         !second->thumbnail(0, 16, false).isNull();
    ok = ok && mapped("vips-heif") && !mapped("vips-magick");
    std::exit(ok ? 0 : 1);
}

// The program starts libvips without the loader modules of its folder, and a HEIF picture
// still opens. The start is once per process, so it happens in a child process.
TEST(PictureTypesDeathTest, TheProgramsStartLeavesModulesOutUntilAHeifPictureNeedsOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startAsTheProgramDoes(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace gm::imaging
