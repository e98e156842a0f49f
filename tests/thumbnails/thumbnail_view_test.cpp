// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_view.h"

#include <gtest/gtest.h>

#include "fakes/fake_scanner.h"
#include "thumbnail_fakes.h"

namespace gm::thumbnails {
namespace {

using sources::ScannerChangeType;
using sources::testing::FakeScanner;
using testing::ClockScope;
using testing::makePictures;

struct Window {
    Window() : pictures(makePictures(40)), scanner(FakeScanner::make("/p")) {
        scanner->prepare({pictures.begin(), pictures.end()});
        scanner->load();
        view = ThumbnailView::make({0, 0, 600, 400});
    }
    // Shows the scanner and lets the fill wait and the layout run.
    std::optional<bool> show(const imaging::ImageRefPtr& focus) {
        std::optional<bool> answer;
        view->display(
            scanner, focus, LayoutMode::adaptive, [&](bool ok) { answer = ok; }, 2.0);
        for (int i = 0; i < 40 && !answer; ++i) {
            time.clock.fireFrame();
            time.clock.advance(0.06);
        }
        return answer;
    }

    ClockScope time;
    testing::FakePictures pictures;
    std::shared_ptr<FakeScanner> scanner;
    std::shared_ptr<ThumbnailView> view;
};

TEST(ThumbnailView, ANewScannerFillsTheGridAndRevealsTheFocus) {
    Window w;
    EXPECT_EQ(w.show(w.pictures[30]), true);
    EXPECT_EQ(w.view->document()->cards().size(), 40U);
    EXPECT_FALSE(w.view->document()->pauseDisplay());
    const auto card = w.view->document()->cardFor(ThumbnailItem(w.pictures[30]));
    EXPECT_TRUE(card->frame().intersects(w.view->document()->visibleRect()));
    EXPECT_EQ(w.view->scanner(), w.scanner);
}

TEST(ThumbnailView, TheSameScannerAgainReloadsNothing) {
    Window w;
    w.show(nullptr);
    const auto cards = w.view->document()->cards();
    std::optional<bool> answer;
    w.view->display(
        w.scanner, nullptr, LayoutMode::masonry, [&](bool ok) { answer = ok; }, 2.0);
    EXPECT_EQ(answer, true) << "the current picture is revealed at once";
    EXPECT_EQ(w.view->document()->cards(), cards);
    EXPECT_EQ(w.view->document()->layoutMode(), LayoutMode::masonry);
}

TEST(ThumbnailView, AnUnlistedScannerIsListedFirst) {
    ClockScope time;
    const auto pictures = makePictures(3);
    auto scanner = FakeScanner::make("/q");
    scanner->prepare({pictures.begin(), pictures.end()});
    auto view = ThumbnailView::make({0, 0, 600, 400});
    std::optional<bool> answer;
    view->display(
        scanner, nullptr, LayoutMode::adaptive, [&](bool ok) { answer = ok; }, 2.0);
    platform::runMainUntil([&] { return scanner->isLoaded(); }, 10);
    platform::runMainUntil([&] { return !view->document()->cards().empty(); }, 10);
    EXPECT_EQ(view->document()->cards().size(), 3U);
}

TEST(ThumbnailView, ReloadedThumbnailsShowAgainOnScreen) {
    Window w;
    w.show(nullptr);
    const auto onScreen = [&] {
        std::vector<ThumbnailCardPtr> cards;
        for (const auto& card : w.view->document()->cards())
            if (card->frame().intersects(w.view->document()->visibleRect())) cards.push_back(card);
        return cards;
    };
    const auto loadedOnScreen = [&] {
        int loaded = 0;
        for (const auto& card : onScreen()) loaded += card->isThumbLoaded() && !card->isHidden();
        return loaded;
    };
    const auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            w.time.clock.fireFrame();
            w.time.clock.advance(0.06);
            platform::drainMainQueue();
        }
    };
    settle();
    const int before = loadedOnScreen();
    ASSERT_GT(before, 0);
    ASSERT_EQ(before, static_cast<int>(onScreen().size()));
    w.view->document()->reloadThumbnails();
    settle();
    EXPECT_EQ(loadedOnScreen(), before);
}

TEST(ThumbnailView, ABurstOfChangesReloadsOnceAfterTheLast) {
    Window w;
    w.show(nullptr);
    const auto added = testing::FakePicture::make("/p/added.jpg");
    auto more = w.pictures;
    more.push_back(added);
    w.scanner->prepare({more.begin(), more.end()});
    w.scanner->reload();
    // The window's title counts the cards: it hears of the reload once the new card is in.
    std::vector<bool> toldWithTheCard;
    w.view->setItemsReloaded([&] {
        toldWithTheCard.push_back(w.view->document()->cardFor(ThumbnailItem(added)) != nullptr);
    });
    w.view->scannerChanged(w.scanner, ScannerChangeType::imageIndex);
    for (int i = 0; i < 3; ++i) {
        w.view->scannerChanged(w.scanner, ScannerChangeType::updated);
        w.time.clock.advance(0.05);
    }
    EXPECT_FALSE(w.view->document()->cardFor(ThumbnailItem(added)));
    EXPECT_TRUE(toldWithTheCard.empty());
    w.time.clock.advance(0.06);
    EXPECT_TRUE(w.view->document()->cardFor(ThumbnailItem(added)));
    EXPECT_EQ(toldWithTheCard, std::vector<bool>{true});
}

TEST(ThumbnailView, LoadingItemsCancelsAPendingReload) {
    Window w;
    w.show(nullptr);
    w.view->scannerChanged(w.scanner, ScannerChangeType::sorted);
    w.view->loadItems(nullptr, nullptr, 0);
    // Emptied by hand: a reload still pending would fill the grid again.
    w.view->document()->removeAll();
    w.time.clock.advance(0.2);
    EXPECT_TRUE(w.view->document()->cards().empty());
}

TEST(ThumbnailView, CardColumnIsTheDocumentsAndTheIdealSizeFollowsThePictures) {
    Window w;
    w.show(nullptr);
    w.view->setCardColumn(4);
    EXPECT_EQ(w.view->document()->cardColumn(), 4);
    EXPECT_EQ(w.view->cardColumn(), 4);
    const platform::Size ideal = w.view->idealContentSize();
    EXPECT_EQ(ideal.width, 4 * (400 + 6) + 12);
    EXPECT_EQ(ideal.height, 10 * (20 + 300 + 6));
}

}  // namespace
}  // namespace gm::thumbnails
