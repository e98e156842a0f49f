// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fakes/fake_scanner.h"
#include "solo/image_layer.h"
#include "thumbnail_fakes.h"

namespace gm::thumbnails {
namespace {

using sources::ScannerChangeType;
using sources::testing::FakeScanner;
using testing::ClockScope;
using testing::makePictures;

// Forty pictures in a scanner that is loaded before the view exists, so display() meets a finished
// list and the tests need not wait for a listing. Each test makes its own Window, so no clock,
// scanner or view state passes from one to the next.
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
        // Stops at the first answer, or after 40 rounds, which is 40 x 0.06 = 2.4 of clock time.
        // Without an answer the optional stays empty, and an empty optional is not equal to true,
        // so a caller comparing the two fails instead of hanging.
        for (int i = 0; i < 40 && !answer; ++i) {
            time.clock.fireFrame();
            time.clock.advance(0.06);
        }
        return answer;
    }

    // Declared first so that it is built before the scanner and the view and destroyed after them:
    // members are built in declaration order and torn down in reverse.
    ClockScope time;
    testing::FakePictures pictures;
    std::shared_ptr<FakeScanner> scanner;
    std::shared_ptr<ThumbnailView> view;
};

TEST(ThumbnailView, ANewScannerFillsTheGridAndRevealsTheFocus) {
    Window w;
    // Picture 30 of 40 lies well down the list, so a grid that was filled but left at its first
    // cards should not pass the check against visibleRect below.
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
    // A copy, not a reference, so that it still holds the old cards after the second display().
    // The later comparison is by pointer and order: rebuilt cards for the same pictures would fail
    // it even though their number stayed at 40.
    const auto cards = w.view->document()->cards();
    std::optional<bool> answer;
    w.view->display(
        w.scanner, nullptr, LayoutMode::masonry, [&](bool ok) { answer = ok; }, 2.0);
    // Neither the clock nor the main queue is run between display() and this check, so the answer
    // has to come from within the call itself.
    EXPECT_EQ(answer, true) << "the current picture is revealed at once";
    EXPECT_EQ(w.view->document()->cards(), cards);
    EXPECT_EQ(w.view->document()->layoutMode(), LayoutMode::masonry);
}

// The scanner is prepared but never loaded here, so display() has to start the listing. Both waits
// run the main loop rather than advancing the clock: first until the scanner has its list, then
// until the cards made from it arrive.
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
    // Looks the cards up again on each call, so the count after the reload is taken from the cards
    // the document holds then, not from ones kept from before.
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
        // Always runs all 40 rounds, as there is no single answer to stop at. Each round also
        // drains the main queue, so that work posted there is done before the next frame.
        for (int i = 0; i < 40; ++i) {
            w.time.clock.fireFrame();
            w.time.clock.advance(0.06);
            platform::drainMainQueue();
        }
    };
    settle();
    const int before = loadedOnScreen();
    // Keeps the last check from passing on nothing: with no loaded card before the reload, 0 would
    // equal 0 afterwards. The next line adds that every card on screen was loaded, so a card lost
    // in the reload lowers the count.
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
    // Records one entry per call, so the final comparison with {true} checks number and order
    // together: {false} would mean a call before the card was in, {true, true} a second call.
    w.view->setItemsReloaded([&] {
        toldWithTheCard.push_back(w.view->document()->cardFor(ThumbnailItem(added)) != nullptr);
    });
    w.view->scannerChanged(w.scanner, ScannerChangeType::imageIndex);
    // Each change has to restart the wait. After the loop 0.15 has passed since the first change
    // but only 0.05 since the last, and nothing has reloaded yet. The further 0.06 brings the time
    // since the last change to 0.11, by which the reload must have run.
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
    // Longer than the 0.11 within which the burst test above expects its reload, so a reload that
    // was not cancelled would have had time to run.
    w.time.clock.advance(0.2);
    EXPECT_TRUE(w.view->document()->cards().empty());
}

TEST(ThumbnailView, CardColumnIsTheDocumentsAndTheIdealSizeFollowsThePictures) {
    Window w;
    w.show(nullptr);
    w.view->setCardColumn(4);
    EXPECT_EQ(w.view->document()->cardColumn(), 4);
    EXPECT_EQ(w.view->cardColumn(), 4);
    // 40 pictures in 4 columns make 10 rows, so the expected size is 4 x 406 + 12 = 1636 wide and
    // 10 x 326 = 3260 high. The view's own 600 x 400 plays no part in either figure.
    const platform::Size ideal = w.view->idealContentSize();
    EXPECT_EQ(ideal.width, 4 * (400 + 6) + 12);
    EXPECT_EQ(ideal.height, 10 * (20 + 300 + 6));
}

// A drawing may claim a side that is not positive (a viewBox of 0 0 -100 100 gives -500 x 500):
// its card is a square that shows the broken face, and the cards beside it keep their places and
// shapes, at the default column count and at 8.
TEST(ThumbnailView, DrawingsWithoutAreaGetSquareBrokenCardsBesideTheirNeighbours) {
    ClockScope time;
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    // Clearing it first removes what an earlier run with the same id may have left.
    const fs::path folder =
        fs::temp_directory_path() / ("gm-svg-sides-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    struct Drawing {
        const char* name;
        imaging::PixelSize size;
        bool broken;
    };
    // Dividing the sides gives -1 for s5-neg, 0 for s6-zero and 1 for s7-neg. The last looks like
    // a proper square by its ratio alone, so only the signs of its sides tell that it has no area.
    const Drawing drawings[] = {
        {"s1.svg", {500, 250}, false},      {"s2.svg", {500, 500}, false},
        {"s5-neg.svg", {-500, 500}, true},  {"s6-zero.svg", {0, 500}, true},
        {"s7-neg.svg", {-500, -500}, true}, {"s9.svg", {500, 250}, false},
    };
    testing::FakePictures pictures;
    for (const Drawing& d : drawings) {
        const std::string path = (folder / d.name).string();
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the picture is made. Its content carries no size: the sides under test are the
        // ones handed to FakePicture.
        std::ofstream(path) << "<svg/>";
        pictures.push_back(testing::FakePicture::make(path, d.size, imaging::ImageRefType::svg));
    }
    auto scanner = FakeScanner::make(folder.string());
    scanner->prepare({pictures.begin(), pictures.end()});
    scanner->load();
    auto view = ThumbnailView::make({0, 0, 600, 400});
    std::optional<bool> answer;
    view->display(
        scanner, nullptr, LayoutMode::adaptive, [&](bool ok) { answer = ok; }, 2.0);
    const auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            time.clock.fireFrame();
            time.clock.advance(0.06);
            platform::drainMainQueue();
        }
    };
    settle();
    ASSERT_EQ(answer, true);
    // The list is built once, before the first pass, so its first entry is the default column
    // count and not one set by the loop.
    for (const std::int64_t columns : {view->cardColumn(), std::int64_t{8}}) {
        SCOPED_TRACE(::testing::Message() << columns << " columns");
        view->setCardColumn(columns);
        settle();
        const auto& document = *view->document();
        ASSERT_EQ(document.cards().size(), std::size(drawings));
        std::vector<platform::Rect> frames;
        for (std::size_t i = 0; i < std::size(drawings); ++i) {
            SCOPED_TRACE(drawings[i].name);
            const auto card = document.cardFor(ThumbnailItem(pictures[i]));
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(card->thumbAspect());
            const double ratio = card->thumbAspect()->ratio();
            EXPECT_DOUBLE_EQ(ratio, drawings[i].broken ? 1.0 : drawings[i].size.ratio());
            EXPECT_GT(card->frame().width(), 20);
            EXPECT_GT(card->frame().height(), 20);
            frames.push_back(card->frame());
        }
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (std::size_t j = i + 1; j < frames.size(); ++j)
                EXPECT_FALSE(frames[i].intersects(frames[j]))
                    << drawings[i].name << " overlaps " << drawings[j].name;
    }
    // The drawings without area give no image: their squares show the broken face.
    for (std::size_t i = 0; i < std::size(drawings); ++i) {
        if (!drawings[i].broken) continue;
        SCOPED_TRACE(drawings[i].name);
        // The waiting decodes are moved out before any is answered, because a callback might ask
        // for another decode and so change the vector being walked. The clear() gives the
        // moved-from vector a known, empty state.
        auto waiting = std::move(pictures[i]->decodes);
        pictures[i]->decodes.clear();
        for (auto& d : waiting) d.callback(imaging::WorkResult());
        const auto layer = view->document()->cardFor(ThumbnailItem(pictures[i]))->imageLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->isBad());
        EXPECT_GT(layer->frame().width(), 20);
        EXPECT_EQ(layer->frame().width(), layer->frame().height());
    }
    fs::remove_all(folder);
}

// A picture that claims a size but gives no image (a drawing that fails to render, a JPEG cut
// short) shows the broken face whole, at its own size or smaller, centred in its card, in a
// wide card, a strip and a common shape alike. A strip thinner than 4:1 has no room for the
// face: it becomes 4:1 once its picture fails, and no card overlaps another.
TEST(ThumbnailView, PicturesThatGiveNoImageShowTheWholeFaceCentredInTheirCards) {
    ClockScope time;
    struct Broken {
        const char* name;
        imaging::PixelSize size;
        imaging::ImageRefType type;
        // The width over height the card must have once its decode has failed; for the good
        // picture, simply that of its claimed size.
        double shownRatio;
    };
    // Ratios beyond the limits are brought back to them: 1000000 / 3 and 1e30 / 100 both become 4,
    // and 3 / 100000 becomes 0.25. wide.svg is exactly 4 and keeps its shape. good.jpg stands
    // first because both loops below treat index 0 apart.
    const Broken broken[] = {
        {"/b/good.jpg", {600, 400}, imaging::ImageRefType::jpeg, 1.5},
        {"/b/wide.svg", {400, 100}, imaging::ImageRefType::svg, 4},
        {"/b/cut.jpg", {600, 400}, imaging::ImageRefType::jpeg, 1.5},
        {"/b/strip.svg", {1000000, 3}, imaging::ImageRefType::svg, 4},
        {"/b/huge.svg", {1e30, 100}, imaging::ImageRefType::svg, 4},
        {"/b/tall.png", {3, 100000}, imaging::ImageRefType::png, 0.25},
    };
    testing::FakePictures pictures;
    for (const Broken& b : broken)
        pictures.push_back(testing::FakePicture::make(b.name, b.size, b.type));
    auto scanner = FakeScanner::make("/b");
    scanner->prepare({pictures.begin(), pictures.end()});
    scanner->load();
    auto view = ThumbnailView::make({0, 0, 900, 700});
    std::optional<bool> answer;
    view->display(
        scanner, nullptr, LayoutMode::adaptive, [&](bool ok) { answer = ok; }, 2.0);
    const auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            time.clock.fireFrame();
            time.clock.advance(0.06);
            platform::drainMainQueue();
            // A failed decode can change a card's shape, and frames are read straight after
            // settling, so the layout is brought up to date in every round.
            view->document()->layoutIfNeeded();
        }
    };
    settle();
    ASSERT_EQ(answer, true);
    const auto& document = *view->document();
    // Starts at 1, so the good picture's decode is never failed. The frame is read afresh for each
    // card, since an earlier failure may have reshaped a strip and moved the cards after it.
    for (std::size_t i = 1; i < std::size(broken); ++i) {
        // Every card comes into view at some scroll, where its decode is asked for and fails.
        const auto card = document.cardFor(ThumbnailItem(pictures[i]));
        ASSERT_NE(card, nullptr);
        view->scrollTo(std::nullopt, card->frame().minY(), false, nullptr);
        settle();
        auto waiting = std::move(pictures[i]->decodes);
        pictures[i]->decodes.clear();
        for (auto& d : waiting) d.callback(imaging::WorkResult());
        settle();
    }
    std::vector<platform::Rect> frames;
    // A second pass, begun only when every failure has been laid out, so that the collected frames
    // all belong to the same final layout and can be compared with each other.
    for (std::size_t i = 0; i < std::size(broken); ++i) {
        SCOPED_TRACE(broken[i].name);
        const auto card = document.cardFor(ThumbnailItem(pictures[i]));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->thumbAspect());
        EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), broken[i].shownRatio);
        frames.push_back(card->frame());
        if (i == 0) continue;
        view->scrollTo(std::nullopt, card->frame().minY(), false, nullptr);
        settle();
        const auto layer = card->imageLayer();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->isBad());
        const platform::Rect box = layer->bounds();
        const platform::Rect face = layer->frontLayer()->frame();
        EXPECT_EQ(face.width(), face.height());
        // The face is a square limited by the shorter side of its box and by 200: a 400 x 100 box
        // would hold one of 100, a 600 x 400 box one of 200.
        EXPECT_EQ(face.width(), std::min({200.0, box.width(), box.height()}));
        // In a 4:1 box the height is a quarter of the width, so this asks for a strip at least 160
        // wide and 40 high.
        EXPECT_GE(face.width(), 40) << "the face has room";
        EXPECT_DOUBLE_EQ(face.midX(), box.midX());
        EXPECT_DOUBLE_EQ(face.midY(), box.midY());
    }
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].intersects(frames[j]))
                << broken[i].name << " overlaps " << broken[j].name;
}

}  // namespace
}  // namespace gm::thumbnails
