// SPDX-License-Identifier: MIT
// A picture card inside a zip archive learns its shape without extracting and holding the entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "icons/png_file.h"
#include "imaging/far_header_pictures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/image_source_load_work.h"
#include "imaging/queue_blocker.h"
#include "imaging/roomy_pool.h"
#include "platform/dispatch/timers.h"
#include "platform/graphics/image.h"
#include "solo/image_layer.h"
#include "thumbnails/thumbnail_image.h"
#include "zip/archive_entry.h"
#include "zip/archive_reader.h"

namespace gm::thumbnails {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each run, so that a repeated run meets none of the pictures the pool
// still holds from the last one under the same paths.
fs::path freshFolder(const std::string& prefix) {
    static int runs = 0;
    return fs::temp_directory_path() /
           (prefix + std::to_string(getpid()) + "-" + std::to_string(++runs));
}

TEST(ArchiveCard, PreparesFromTheEntrysHeadWithoutOpeningItsDecoder) {
    const fs::path folder = freshFolder("gm-archive-card-");
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(icons::tools::writePng(platform::Image::filled(40, 20, 0xffff0000),
                                       (folder / "wide.png").string()));
    const std::string command = "cd '" + folder.string() + "' && zip -q -X pages.zip wide.png";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto archive = zip::ArchiveReader::open((folder / "pages.zip").string());
    ASSERT_NE(archive, nullptr);
    auto picture = imaging::ImageRefPool::getArchiveEntry(archive->entry(0));
    ASSERT_NE(picture, nullptr);

    auto card = ThumbnailImage::make(picture);
    std::optional<bool> prepared;
    card->prepare([&](bool ok) { prepared = ok; });
    ASSERT_TRUE(platform::runMainUntil([&] { return prepared.has_value(); }, 20));
    EXPECT_TRUE(*prepared);
    EXPECT_DOUBLE_EQ(picture->pixelSize().ratio(), 2.0);
    EXPECT_FALSE(picture->isLoaded());
    fs::remove_all(folder);
}

std::optional<bool> prepareCard(const imaging::ImageRefPtr& picture, ThumbnailImage** kept) {
    static std::vector<std::shared_ptr<ThumbnailImage>> cards;
    auto card = ThumbnailImage::make(picture);
    cards.push_back(card);
    *kept = card.get();
    std::optional<bool> prepared;
    card->prepare([&](bool ok) { prepared = ok; });
    platform::runMainUntil([&] { return prepared.has_value(); }, 20);
    return prepared;
}

// A picture that is there but gives no size (a link whose target is missing among them) keeps a
// square card, which shows the broken face; one whose file went away before its size was read is
// dropped.
TEST(ArchiveCard, APictureThatGivesNoSizeKeepsASquareCardUnlessItsFileIsGone) {
    const fs::path folder = freshFolder("gm-broken-card-");
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(icons::tools::writePng(platform::Image::filled(40, 20, 0xffff0000),
                                       (folder / "wide.png").string()));
    const std::string command =
        "cd '" + folder.string() + "' && zip -q -X -P secret locked.zip wide.png";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto archive = zip::ArchiveReader::open((folder / "locked.zip").string());
    ASSERT_NE(archive, nullptr);
    { std::ofstream((folder / "garbled.png").string()) << "not a picture at all"; }
    // Listed while it was there, gone before its size is read.
    ASSERT_TRUE(icons::tools::writePng(platform::Image::filled(40, 20, 0xffff0000),
                                       (folder / "gone.png").string()));
    const auto gone = imaging::ImageRefPool::getListed((folder / "gone.png").string(),
                                                       imaging::ImageRefType::png);
    fs::remove(folder / "gone.png");
    // Listed by its folder as a picture, as the link's own name says.
    fs::create_symlink(folder / "nowhere.jpg", folder / "dangling.jpg");

    struct Case {
        const char* name;
        imaging::ImageRefPtr picture;
        bool kept;
    };
    const Case cases[] = {
        {"an encrypted entry", imaging::ImageRefPool::getArchiveEntry(archive->entry(0)), true},
        {"a file no decoder reads",
         imaging::ImageRefPool::getListed((folder / "garbled.png").string(),
                                          imaging::ImageRefType::png),
         true},
        {"a link to nothing",
         imaging::ImageRefPool::getListed((folder / "dangling.jpg").string(),
                                          imaging::ImageRefType::jpeg),
         true},
        {"a file that is gone", gone, false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.picture, nullptr) << c.name;
        ThumbnailImage* card = nullptr;
        const auto prepared = prepareCard(c.picture, &card);
        ASSERT_TRUE(prepared.has_value()) << c.name;
        EXPECT_EQ(*prepared, c.kept) << c.name;
        if (!c.kept) continue;
        ASSERT_TRUE(card->thumbAspect()) << c.name;
        EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), 1.0) << c.name;
        card->setCardFrame({0, 0, 120, 140});
        card->display(1);
        const auto layer = card->imageLayer();
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_TRUE(platform::runMainUntil([&] { return layer->isBad(); }, 20))
            << c.name << " shows the broken face";
        EXPECT_FALSE(layer->frontLayer()->contents().isNull()) << c.name;
        EXPECT_GE(layer->frame().width(), 100) << c.name << " fills the card's square";
        EXPECT_EQ(layer->frame().width(), layer->frame().height()) << c.name;
        EXPECT_FALSE(card->isAwaitingThumbnail()) << c.name;
        if (c.picture->path() != (folder / "garbled.png").string()) continue;
        // Rewritten as a picture, the file gives its card its own shape, not scaled up.
        ASSERT_TRUE(
            icons::tools::writePng(platform::Image::filled(40, 20, 0xffff0000), c.picture->path()));
        c.picture->reload();
        card->reload();
        ASSERT_TRUE(card->thumbAspect());
        EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), 2.0);
        EXPECT_FALSE(card->thumbResize());
    }
    fs::remove_all(folder);
}

// Large entries that give no size and no picture show the broken face in their square card
// once displayed, not a blank card until opened alone: one whose start no decoder takes, and one
// whose start looks like a picture.
TEST(ArchiveCard, ALargeEntryThatIsNoPictureShowsTheBrokenFace) {
    const fs::path folder = freshFolder("gm-large-broken-card-");
    fs::remove_all(folder);
    fs::create_directories(folder);
    constexpr std::uintmax_t kSize = 40u << 20;
    { std::ofstream((folder / "c-zeros-big.png").string()); }
    { std::ofstream((folder / "d-png-start-big.png").string()) << "\x89PNG\r\n\x1a\n"; }
    for (const char* name : {"c-zeros-big.png", "d-png-start-big.png"})
        fs::resize_file(folder / name, kSize);
    const std::string command =
        "cd '" + folder.string() + "' && zip -q -X big.zip c-zeros-big.png d-png-start-big.png";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto archive = zip::ArchiveReader::open((folder / "big.zip").string());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->count(), 2);
    for (std::int64_t i = 0; i < 2; ++i) {
        const auto picture = imaging::ImageRefPool::getArchiveEntry(archive->entry(i));
        ASSERT_NE(picture, nullptr) << i;
        ThumbnailImage* card = nullptr;
        const auto prepared = prepareCard(picture, &card);
        ASSERT_TRUE(prepared.has_value()) << picture->path();
        EXPECT_TRUE(*prepared) << picture->path();
        ASSERT_TRUE(card->thumbAspect()) << picture->path();
        EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), 1.0) << picture->path();
        card->setCardFrame({0, 0, 120, 140});
        card->display(1);
        const auto layer = card->imageLayer();
        ASSERT_NE(layer, nullptr) << picture->path();
        EXPECT_TRUE(platform::runMainUntil([&] { return layer->isBad(); }, 20))
            << picture->path() << " shows the broken face";
        EXPECT_FALSE(layer->frontLayer()->contents().isNull()) << picture->path();
        EXPECT_FALSE(card->isThumbLoaded()) << picture->path();
        EXPECT_FALSE(card->isAwaitingThumbnail()) << picture->path();
    }
    fs::remove_all(folder);
}

// Entries over 16 MiB whose size lies past their head: a TIFF whose directory ends it and a JPEG
// whose frame follows megabytes of segments give their card its shape when it is prepared,
// without being opened; a TIFF whose directory names no size to trust before it is opened gives
// a square that takes the picture's shape once it is shown. Shown, each decodes no larger than
// its card needs.
TEST(ArchiveCard, ALargeEntrysCardTakesItsPicturesShape) {
    const fs::path folder = freshFolder("gm-large-entry-card-");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto wide = imaging::testing::tiffWithDirectoryAtTheEnd(3200, 2000);
    struct Case {
        const char* name;
        imaging::testing::PictureBytes bytes;
        double ratio;
        bool sizedBeforeOpening;
    };
    const Case cases[] = {
        {"wide.tif", wide, 1.6, true},
        {"comments.jpg",
         imaging::testing::withCommentsInFront(imaging::testing::jpegPicture(3000, 2000),
                                               17u << 20),
         1.5, true},
        {"preview-mark.tif", imaging::testing::markedAsReducedImage(wide), 1.6, false},
    };
    for (const Case& c : cases) {
        std::ofstream out((folder / c.name).string(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()),
                  static_cast<std::streamsize>(c.bytes.size()));
    }
    for (const char* method : {"-0", "-6"}) {
        const std::string zipName = std::string("large") + method + ".zip";
        const std::string command = "cd '" + folder.string() + "' && zip -q -X " + method + " " +
                                    zipName + " wide.tif comments.jpg preview-mark.tif";
        ASSERT_EQ(std::system(command.c_str()), 0);
        auto archive = zip::ArchiveReader::open((folder / zipName).string());
        ASSERT_NE(archive, nullptr);
        for (std::int64_t i = 0; i < archive->count(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.name) + " " + method);
            const auto picture = imaging::ImageRefPool::getArchiveEntry(archive->entry(i));
            ASSERT_NE(picture, nullptr);
            ThumbnailImage* card = nullptr;
            const auto prepared = prepareCard(picture, &card);
            ASSERT_TRUE(prepared.value_or(false));
            EXPECT_FALSE(picture->isLoaded());
            ASSERT_TRUE(card->thumbAspect());
            EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), c.sizedBeforeOpening ? c.ratio : 1.0);
            int shapeChanges = 0;
            card->setShapeChanged([&] { ++shapeChanges; });
            card->setCardFrame({0, 0, 160, 120});
            card->display(1);
            const auto layer = card->imageLayer();
            ASSERT_NE(layer, nullptr);
            ASSERT_TRUE(platform::runMainUntil(
                [&] { return !layer->cgImage().isNull() || layer->isBad(); }, 30));
            ASSERT_FALSE(layer->isBad());
            EXPECT_LE(std::max(layer->cgImage().width(), layer->cgImage().height()), 1000);
            EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), c.ratio);
            EXPECT_FALSE(card->thumbResize());
            EXPECT_EQ(shapeChanges, c.sizedBeforeOpening ? 0 : 1);
        }
    }
    fs::remove_all(folder);
}

// A card's picture holds its entry only while it is decoded, whether it is shown or warmed ahead
// of scrolling: once the thumbnail is made the entry is let go, and the picture stays open.
TEST(ArchiveCard, KeepsNoEntryOnceItsThumbnailIsMade) {
    const fs::path folder = freshFolder("gm-held-entry-card-");
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A JPEG followed by two megabytes that no decoder reads: its entry outweighs any thumbnail.
    // One entry for each road, so that neither finds the other's picture open and decoded.
    auto bytes = imaging::testing::jpegPicture(300, 200);
    bytes.resize(bytes.size() + (2u << 20), 0x5a);
    for (const char* name : {"0.jpg", "1.jpg"}) {
        std::ofstream out((folder / name).string(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const std::string command = "cd '" + folder.string() + "' && zip -q -X -0 a.zip 0.jpg 1.jpg";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto archive = zip::ArchiveReader::open((folder / "a.zip").string());
    ASSERT_NE(archive, nullptr);
    const imaging::testing::RoomyPool room;
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "warmed");
        const auto picture = imaging::ImageRefPool::getArchiveEntry(archive->entry(shown ? 0 : 1));
        ASSERT_NE(picture, nullptr);
        ThumbnailImage* card = nullptr;
        ASSERT_TRUE(prepareCard(picture, &card).value_or(false));
        card->setCardFrame({0, 0, 120, 80});
        {
            // Its size known from the entry's head, the picture is opened by its decode, not by
            // an opening of its own that would hold the entry until the decode's turn came.
            imaging::testing::QueueBlocker blocker;
            if (shown) {
                card->display(1);
            } else {
                card->preload(1);
            }
            const auto waiting = imaging::testing::QueueBlocker::waitingWorkOn(picture.get());
            EXPECT_NE(std::dynamic_pointer_cast<imaging::ImageSourceLoadCGImageWork>(waiting),
                      nullptr);
        }
        ASSERT_TRUE(platform::runMainUntil(
            [&] { return !picture->cachedThumbnail(0, std::nullopt).isNull(); }, 20));
        if (shown) {
            ASSERT_TRUE(platform::runMainUntil([&] { return !card->thumbImage().isNull(); }, 20));
        }
        EXPECT_TRUE(picture->isLoaded());
        EXPECT_LT(picture->memoryCost(), bytes.size() / 2);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace gm::thumbnails
