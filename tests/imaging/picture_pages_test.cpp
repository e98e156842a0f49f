// SPDX-License-Identifier: MIT
// Each page of a picture decodes to its own picture at every size, and is never enlarged: the
// frames of animations, the pages of TIFFs and the images of a HEIF. A pyramid TIFF decodes from
// its levels no smaller than asked, so its edges stay hard at any size.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "imaging/image_fixtures.h"
#include "imaging/image_source.h"

namespace gm::imaging {
namespace {

std::shared_ptr<ImageSource> openFile(const std::string& path) {
    return std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
}

// The size that fits width x height within `side` on the longer side, never enlarged.
std::pair<int, int> fitted(int width, int height, std::optional<std::int64_t> side) {
    const int longer = std::max(width, height);
    if (!side || *side >= longer) return {width, height};
    const double scale = static_cast<double>(*side) / longer;
    return {static_cast<int>(width * scale + 0.5), static_cast<int>(height * scale + 0.5)};
}

struct Page {
    int width;
    int height;
    std::uint32_t colour;
};

struct PagesCase {
    const char* file;
    std::vector<Page> pages;
};

constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kLime = 0xff00ff00;
constexpr std::uint32_t kBlue = 0xff0000ff;

const PagesCase kPagesCases[] = {
    {"animated.gif", {{32, 24, kRed}, {32, 24, kLime}, {32, 24, kBlue}}},
    {"animated.webp", {{32, 24, kRed}, {32, 24, kLime}, {32, 24, kBlue}}},
    {"pages-one-size.tif", {{64, 48, kRed}, {64, 48, kLime}, {64, 48, kBlue}}},
    {"pages-three-sizes.tif", {{64, 48, kRed}, {40, 30, kLime}, {24, 18, kBlue}}},
    {"pages.heic", {{64, 48, kRed}, {32, 24, kLime}, {16, 12, kBlue}}},
};

TEST(PicturePagesTest, EachPageDecodesToItsOwnPictureNeverEnlarged) {
    for (const PagesCase& c : kPagesCases) {
        auto source = openFile(testing::fixture(c.file));
        ASSERT_NE(source, nullptr) << c.file;
        ASSERT_NE(source->load(), nullptr) << c.file;
        ASSERT_EQ(source->imageCount(), static_cast<std::int64_t>(c.pages.size())) << c.file;
        for (std::size_t index = 0; index < c.pages.size(); ++index) {
            const Page& page = c.pages[index];
            for (const std::optional<std::int64_t> side :
                 {std::optional<std::int64_t>(), std::optional<std::int64_t>(4096),
                  std::optional<std::int64_t>(12)}) {
                SCOPED_TRACE(std::string(c.file) + ", page " + std::to_string(index) + ", side " +
                             (side ? std::to_string(*side) : "none"));
                // A fresh decode each time: nothing cached answers it.
                source->unload(nullptr);
                const auto image = source->decode(static_cast<std::int64_t>(index), side);
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(std::pair(image.width(), image.height()),
                          fitted(page.width, page.height, side));
                EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) & 0xffe0e0e0,
                          page.colour & 0xffe0e0e0);
            }
        }
    }
}

// The pyramid fixture is 1200 x 800, black on its left half and white on its right; libvips'
// thumbnailing once took its 75 x 50 level for any size and showed it enlarged, a blur.
TEST(PicturePagesTest, APyramidTiffStaysSharpAtEverySize) {
    const std::string folder = testing::scratchFolder();
    std::filesystem::copy_file(testing::fixture("pyramid.tif"), folder + "/pyramid.tif");
    testing::zipFiles(folder, "pictures.zip", {"pyramid.tif"});
    // A screen's size (above the picture's), a window's, a card's and a side-bar row's.
    for (const std::int64_t side : {1920, 1000, 400, 33}) {
        for (const bool fromArchive : {false, true}) {
            SCOPED_TRACE(std::to_string(side) + (fromArchive ? ", zip entry" : ", file"));
            auto source = fromArchive
                              ? testing::archivePicture(folder + "/pictures.zip", "pyramid.tif")
                              : openFile(folder + "/pyramid.tif");
            ASSERT_NE(source, nullptr);
            const auto image = source->decode(0, side);
            ASSERT_FALSE(image.isNull());
            ASSERT_EQ(std::pair(image.width(), image.height()), fitted(1200, 800, side));
            // Two pixels off the edge, either side, are still black and white.
            const int y = image.height() / 2;
            const int edge = image.width() / 2;
            EXPECT_LE(image.pixel(edge - 2, y) & 0xff, 0x10u);
            EXPECT_GE(image.pixel(edge + 2, y) & 0xff, 0xefu);
        }
    }
}

}  // namespace
}  // namespace gm::imaging
