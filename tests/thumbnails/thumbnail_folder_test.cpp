// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_folder.h"

#include <gtest/gtest.h>

#include "fakes/fake_scanner.h"
#include "foundation/colors.h"
#include "solo/image_layer.h"
#include "sources/scanner_zip.h"
#include "still_image_ref.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {
namespace {

using platform::Rect;
using sources::testing::FakeScanner;
using testing::StillImageRef;

// Checks the card that stands for a folder or archive: its title, its icon, and the preview of the
// folder's first pictures drawn over the icon. listedFolder builds a scanner with a known list of
// pictures, keep holds it for cards that refer to it weakly, and shownCard takes a card through
// prepare, layout and display. The pictures answer decodes at once and count them, so a preview is
// complete when display returns and the counts show what was asked for. The average work time
// source is shared by all cards and decides whether a preview may start, so shownCard sets it each
// time.
constexpr std::uint64_t kGiB = 1ull << 30;

std::shared_ptr<FakeScanner> listedFolder(
    const std::string& url, std::size_t pictures,
    std::vector<std::shared_ptr<StillImageRef>>* refs = nullptr) {
    auto scanner = FakeScanner::make(url);
    sources::ImageList images;
    for (std::size_t i = 0; i < pictures; ++i) {
        auto ref =
            StillImageRef::make(url + "/" + std::to_string(i) + ".jpg", i == 0 ? 300 : 40, 200);
        if (refs) refs->push_back(ref);
        images.push_back(ref);
    }
    // The list is handed over before load, so the scanner is already filled when a card is made
    // for it.
    scanner->prepare(images);
    scanner->load();
    return scanner;
}

// Scanners stay alive until the end of the test program: cards hold theirs weakly.
sources::ScannerPtr keep(const sources::ScannerPtr& scanner) {
    static std::vector<sources::ScannerPtr> kept;
    kept.push_back(scanner);
    return scanner;
}

// A card prepared, laid out `width` points wide and displayed, as the document
// does it.
std::shared_ptr<ThumbnailFolder> shownCard(const sources::ScannerPtr& scanner, double width = 186) {
    // A short average work time makes the queue count as fast, without which display would start
    // no preview.
    ThumbnailFolder::setAverageWorkTimeSource([] { return 0.01; });
    auto card = ThumbnailFolder::make(scanner);
    card->prepare([](bool) {});
    // Layout follows prepare, which gives the card the aspect it is laid out with.
    card->layoutToWidth(width, {0, 0});
    card->setHidden(false);
    card->display(4);
    return card;
}

TEST(ThumbnailFolderTitle, AFolderNameWithALineBreakIsTitledOnOneLine) {
    EXPECT_EQ(ThumbnailFolder::titleFor(keep(FakeScanner::make("/p/new\nfolder"))),
              "new\u21B5folder");
}

TEST(ThumbnailFolderTitle, NamesTheFolderAndAnArchiveWithItsSize) {
    struct Case {
        std::uint64_t bytes;
        std::string title;
    };
    // From 1 GiB up the size is in GB with at most one decimal, and a zero decimal is dropped:
    // 2.05 GiB, cut to whole bytes, falls just under the half and becomes 2GB. Below that it is in
    // whole MB, so one byte less than 1 GiB rounds to 1024MB and 300000 bytes to 0MB.
    for (const Case& c : {Case{kGiB, "a.zip (1GB)"}, Case{kGiB - 1, "a.zip (1024MB)"},
                          Case{kGiB + kGiB / 2, "a.zip (1.5GB)"},
                          Case{static_cast<std::uint64_t>(2.05 * double(kGiB)), "a.zip (2GB)"},
                          Case{300000, "a.zip (0MB)"}}) {
        const auto zip = sources::ScannerZip::init("/p/a.zip", c.bytes, nullptr,
                                                   foundation::ScannerSortKey::name);
        EXPECT_EQ(ThumbnailFolder::make(zip)->titleLayer()->string(), c.title) << c.bytes;
    }
    EXPECT_EQ(ThumbnailFolder::make(FakeScanner::make("/p/Trip 2024"))->titleLayer()->string(),
              "Trip 2024");
    // A scanner made without a path gives an empty title.
    EXPECT_EQ(ThumbnailFolder::make(FakeScanner::make())->titleLayer()->string(), "");
}

TEST(ThumbnailFolder, PreparesAtOnceWithTheIconsAspect) {
    const auto scanner = FakeScanner::make("/p/f");
    auto card = ThumbnailFolder::make(scanner);
    bool answer = false;
    card->prepare([&](bool ok) { answer = ok; });
    EXPECT_TRUE(answer);
    ASSERT_TRUE(card->thumbAspect());
    // The aspect is that of the icon, 93 to 86, and does not depend on the folder's pictures. It
    // is known without a decode, so the card counts as loaded straight away.
    EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), 93.0 / 86.0);
    EXPECT_TRUE(card->thumbResize());
    EXPECT_TRUE(card->isThumbLoaded());

    // An aspect set beforehand survives prepare: 50 by 100 stays 0.5 and is not replaced by the
    // icon's.
    card->setThumbAspect(imaging::PixelSize(50, 100));
    card->prepare([&](bool ok) { answer = ok; });
    EXPECT_TRUE(answer);
    EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), 0.5);
}

TEST(ThumbnailFolder, IsInvalidOnceItsScannerHasGone) {
    auto scanner = FakeScanner::make("/p/f");
    auto card = ThumbnailFolder::make(scanner);
    EXPECT_FALSE(card->isInvalid());
    EXPECT_EQ(card->url(), "/p/f");
    // This is the only strong reference, so the scanner goes here and the card's weak one becomes
    // empty.
    scanner.reset();
    EXPECT_TRUE(card->isInvalid());
    EXPECT_EQ(card->url(), std::nullopt);
    EXPECT_FALSE(card->isZip());
    // Starts as true, so that the false checked below can only come from the callback.
    bool answer = true;
    card->prepare([&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
    // The title was taken while the scanner existed and stays after it has gone.
    EXPECT_EQ(card->titleLayer()->string(), "f");
}

TEST(ThumbnailFolder, NoCardIsMadeForAMissingScanner) {
    EXPECT_EQ(makeFolderCard(nullptr), nullptr);
    EXPECT_NE(makeFolderCard(FakeScanner::make("/p/f")), nullptr);
}

TEST(ThumbnailFolder, DisplayMakesTheIconOnceAndUnloadOnlyHidesIt) {
    auto folder = shownCard(keep(listedFolder("/p/f", 0)));
    const auto shape = folder->shapeLayer();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->fillColor(), foundation::lightBlueColor());
    EXPECT_FALSE(shape->path().isEmpty());
    folder->unload();
    EXPECT_TRUE(shape->isHidden());
    folder->display(4);
    // The same layer must come back. Unload hides the icon, and the next display shows it again
    // instead of building another.
    EXPECT_EQ(folder->shapeLayer(), shape);
    EXPECT_FALSE(shape->isHidden());

    const auto zip =
        sources::ScannerZip::init("/p/a.zip", 10, nullptr, foundation::ScannerSortKey::name);
    auto archive = ThumbnailFolder::make(zip);
    archive->prepare([](bool) {});
    archive->layoutToWidth(100, {0, 0});
    archive->unload();  // not shown yet: nothing to hide
    archive->display(4);
    ASSERT_NE(archive->shapeLayer(), nullptr);
    EXPECT_EQ(archive->shapeLayer()->fillColor(), foundation::sandColor());
}

TEST(ThumbnailFolder, TheIconFillsTheIconRectOfItsLayer) {
    auto card = shownCard(keep(listedFolder("/p/f", 0)));
    const auto shape = card->shapeLayer();
    const Rect icon = FolderIcon::iconRect(shape->bounds().size);
    const Rect drawn = shape->path().bounds();
    EXPECT_GE(drawn.minX(), icon.minX() - 1e-6);
    EXPECT_LE(drawn.maxX(), icon.maxX() + 1e-6);
    EXPECT_GE(drawn.minY(), icon.minY() - 1e-6);
    EXPECT_LE(drawn.maxY(), icon.maxY() + 1e-6);
    // Fitting inside the rectangle is not enough, as a tiny shape would do so too; the drawing
    // must also span over 95 percent of its width.
    EXPECT_GT(drawn.width(), icon.width() * 0.95);
}

TEST(FolderPreview, AnEmptyFolderKeepsTheBareIcon) {
    auto card = shownCard(keep(listedFolder("/p/f", 0)));
    EXPECT_TRUE(card->shapeLayer()->sublayers().empty());
    EXPECT_EQ(card->previewLayer(), nullptr);
    EXPECT_EQ(card->imageLayer(), nullptr);
    // The cost covers decoded pictures only, so a bare icon counts as nothing.
    EXPECT_EQ(card->memoryCost(), 0u);
}

TEST(FolderPreview, OnePictureGivesOnlyTheFrontPicture) {
    std::vector<std::shared_ptr<StillImageRef>> refs;
    auto card = shownCard(keep(listedFolder("/p/f", 1, &refs)));
    ASSERT_NE(card->imageLayer(), nullptr);
    EXPECT_EQ(card->previewLayer(), nullptr);
    // 300 by 200 gives 1.5, and the frame expected below is worked out from this aspect and the
    // icon's rectangle.
    EXPECT_DOUBLE_EQ(card->imageLayerAspect(), 1.5);
    const Rect icon = FolderIcon::iconRect(card->shapeLayer()->bounds().size);
    const Rect expected = FolderIcon::frontPictureFrame(icon, 1.5);
    const Rect frame = card->imageLayer()->frame();
    EXPECT_NEAR(frame.x(), expected.x(), 1e-9);
    EXPECT_NEAR(frame.y(), expected.y(), 1e-9);
    EXPECT_NEAR(frame.width(), expected.width(), 1e-9);
    EXPECT_NEAR(frame.height(), expected.height(), 1e-9);
    EXPECT_EQ(card->imageLayer()->imageRef(), refs[0]);
    EXPECT_EQ(card->memoryCost(), card->imageLayer()->cgImage().estimatedMemorySize());
    EXPECT_GT(card->memoryCost(), 0u);
}

TEST(FolderPreview, StacksTheSecondToFifthPicturesOnly) {
    std::vector<std::shared_ptr<StillImageRef>> refs;
    auto card = shownCard(keep(listedFolder("/p/f", 7, &refs)));
    ASSERT_NE(card->previewLayer(), nullptr);
    ASSERT_NE(card->imageLayer(), nullptr);
    EXPECT_EQ(card->shapeLayer()->sublayers().front(), card->previewLayer());
    // Picture 0 is the front one, so the stack takes indexes 1 to 4 and asks for each once. With
    // seven pictures, 5 and 6 are left over and must never be decoded.
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(refs[i]->decodes, 1) << i;
        EXPECT_EQ(refs[i]->lastPriority, ThumbnailFolder::kStackPriority);
        EXPECT_EQ(refs[i]->lastMaxPixel, ThumbnailFolder::kStackPixels);
    }
    EXPECT_EQ(refs[5]->decodes, 0);
    EXPECT_EQ(refs[6]->decodes, 0);
    EXPECT_EQ(card->previewLayer()->contents().width(), 930);
    EXPECT_EQ(card->previewLayer()->frame(),
              FolderIcon::iconRect(card->shapeLayer()->bounds().size));
}

TEST(FolderPreview, AnUndecodablePictureAddsNothingAndTheNextFollows) {
    std::vector<std::shared_ptr<StillImageRef>> refs;
    auto scanner = keep(listedFolder("/p/f", 3, &refs));
    // Set before the card is shown, because the picture is decoded and answered during display.
    // Its empty result must not stop the stack from asking for the next picture.
    refs[1]->decodable = false;
    auto card = shownCard(scanner);
    EXPECT_EQ(refs[2]->decodes, 1);
    EXPECT_FALSE(card->previewLayer()->contents().isNull());
}

TEST(FolderPreview, TheListStyleRemovesItAndTheGridStyleBuildsItAgain) {
    std::vector<std::shared_ptr<StillImageRef>> refs;
    auto card = shownCard(keep(listedFolder("/p/f", 3, &refs)));
    ASSERT_NE(card->imageLayer(), nullptr);
    card->setSmaller(true);
    EXPECT_EQ(card->imageLayer(), nullptr);
    EXPECT_EQ(card->previewLayer(), nullptr);
    // Setting the same style again must not touch the preview, so the count stays at one.
    card->setSmaller(true);
    EXPECT_EQ(refs[1]->decodes, 1);
    card->setSmaller(false);
    EXPECT_NE(card->imageLayer(), nullptr);
    EXPECT_NE(card->previewLayer(), nullptr);
    // The removed preview is not kept for reuse; going back to the grid style decodes the stack a
    // second time.
    EXPECT_EQ(refs[1]->decodes, 2);
    // The same value again starts nothing.
    card->setSmaller(false);
    EXPECT_EQ(refs[1]->decodes, 2);
}

TEST(FolderPreview, NoneStartsWhileTheQueueIsSlowUntilTheStyleChanges) {
    std::vector<std::shared_ptr<StillImageRef>> refs;
    const auto scanner = keep(listedFolder("/p/f", 3, &refs));
    auto card = ThumbnailFolder::make(scanner);
    card->prepare([](bool) {});
    card->layoutToWidth(186, {0, 0});
    // An average of 1.5 counts as slow, so the first display skips the preview. The source is fast
    // again before the second display, yet that does not start it either: only the change of style
    // does.
    ThumbnailFolder::setAverageWorkTimeSource([] { return 1.5; });
    card->display(4);
    ThumbnailFolder::setAverageWorkTimeSource([] { return 0.01; });
    card->unload();
    card->display(4);
    EXPECT_EQ(card->imageLayer(), nullptr);
    EXPECT_EQ(refs[1]->decodes, 0);
    card->setSmaller(true);
    card->setSmaller(false);
    EXPECT_NE(card->imageLayer(), nullptr);
    EXPECT_EQ(refs[1]->decodes, 1);
    // The source belongs to the class and not to this card, so the test's own function is taken
    // out again.
    ThumbnailFolder::setAverageWorkTimeSource(nullptr);
}

TEST(FolderPreview, TheTransparencyGridReachesTheFrontPictureEveryTime) {
    auto card = shownCard(keep(listedFolder("/p/f", 1)));
    card->imageLayer()->setTransparencyGrid(true);
    card->setTransparencyGrid(false);
    EXPECT_FALSE(card->imageLayer()->transparencyGrid());
    card->imageLayer()->setTransparencyGrid(true);
    // The card's value is already false here, so nothing changes on the card itself. The call must
    // still reach the front picture, whose own value was switched on in between.
    card->setTransparencyGrid(false);
    EXPECT_FALSE(card->imageLayer()->transparencyGrid());
}

TEST(FolderPreview, TheFrontPicturesBorderGrowsWithTheCard) {
    // The border goes in steps with the width of the card: 150 gives 1, 250 gives 2 and 320 gives
    // 3.
    for (auto [width, border] : {std::pair{150.0, 1.0}, {250.0, 2.0}, {320.0, 3.0}}) {
        auto card = shownCard(keep(listedFolder("/p/f", 1)), width);
        ASSERT_NE(card->imageLayer(), nullptr);
        EXPECT_EQ(card->imageLayer()->borderWidth(), border) << width;
    }
}

TEST(FolderPreview, TheFrontPictureLiesWhereTheScrollViewLooksForIt) {
    auto card = shownCard(keep(listedFolder("/p/f", 1)));
    const Rect frame = card->frame();
    const Rect thumb = card->thumbLayer()->frame();
    const Rect front = card->imageLayer()->frame();
    // The front picture's frame is relative to the thumbnail layer, and that layer's to the card.
    // Adding the three origins gives the place in the document, while the size stays that of the
    // front picture.
    EXPECT_EQ(card->imageFrameInDocument(),
              Rect(frame.x() + thumb.x() + front.x(), frame.y() + thumb.y() + front.y(),
                   front.width(), front.height()));
    auto bare = shownCard(keep(listedFolder("/p/g", 0)));
    // Without a front picture there is nothing to find, and the size is zero.
    EXPECT_EQ(bare->imageFrameInDocument().size, platform::Size(0, 0));
}

TEST(FolderPreview, TheThumbImageIsTheIconAsShown) {
    auto card = shownCard(keep(listedFolder("/p/f", 1)));
    const platform::Image image = card->thumbImage();
    ASSERT_FALSE(image.isNull());
    // One pixel per point: the image is as wide as the thumbnail layer, with any fraction cut off.
    EXPECT_EQ(image.width(), static_cast<int>(card->thumbLayer()->frame().width()));
    // This card is never prepared or displayed, so it has no icon to draw and the image is null.
    auto hidden = ThumbnailFolder::make(FakeScanner::make("/p/h"));
    EXPECT_TRUE(hidden->thumbImage().isNull());
}

}  // namespace
}  // namespace gm::thumbnails
