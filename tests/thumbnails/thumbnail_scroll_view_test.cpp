// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_scroll_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>

#include "platform/dispatch/dispatch.h"
#include "platform/views/scroll_metrics.h"
#include "platform/windows/window.h"
#include "solo/image_layer.h"
#include "support/pointer_driver.h"
#include "thumbnail_fakes.h"
#include "thumbnails/thumbnail_image.h"
#include "widgets/empty_background_layer.h"

namespace gm::thumbnails {
namespace {

using testing::ClockScope;
using testing::FakePicture;
using testing::makePictures;

std::vector<ThumbnailItem> itemsOf(const testing::FakePictures& pictures) {
    return {pictures.begin(), pictures.end()};
}

// A grid of n pictures of 4:3 in a 600 x 400 view, laid out and refreshed once.
struct Grid {
    explicit Grid(int n, std::int64_t columns = 3, imaging::PixelSize size = {400, 300})
        : pictures(makePictures(n, size)) {
        // The display bands follow the shared queue's mean work time, which the real decodes
        // of earlier tests in this process set: a fixed one keeps the grid's bands the same.
        ThumbnailDocument::setAverageWorkTimeSource([] { return 0.01; });
        view = std::make_shared<ThumbnailScrollView>(platform::Rect(0, 0, 600, 400));
        view->document()->setCardColumn(columns);
        view->reloadItems(itemsOf(pictures), 0);
        time.clock.fireFrame();
        time.clock.advance(DisplayScheduler::refreshDelay);
    }
    ~Grid() { ThumbnailDocument::setAverageWorkTimeSource(nullptr); }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    const std::vector<ThumbnailCardPtr>& cards() const { return view->document()->cards(); }
    std::size_t shown() const {
        return std::count_if(cards().begin(), cards().end(),
                             [](const auto& card) { return !card->isHidden(); });
    }

    ClockScope time;
    testing::FakePictures pictures;
    std::shared_ptr<ThumbnailScrollView> view;
};

// The same grid shown in a 600 x 400 window whose title bar covers the grid's top 30 points.
struct GridUnderBar : Grid {
    static constexpr double bar = 30;
    explicit GridUnderBar(int n) : Grid(n) {
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 600, 400));
        window->setContentView(std::make_shared<platform::View>());
        window->setTitleBarOverlap(bar);
        window->contentView()->addSubview(view);
        time.clock.advance(DisplayScheduler::refreshDelay);
    }
    // Where the card's top shows, in points below the view's top.
    double topOnScreen(const ThumbnailCardPtr& card) const {
        return card->frame().minY() - view->scrollOffset().y;
    }

    std::shared_ptr<platform::Window> window;
};

TEST(ThumbnailGrid, ADocumentTallerThanAnyWidgetStaysAsLargeAsTheView) {
    // Five thousand tall pictures in one column: about 20 million points, past what a widget
    // can be (16,777,215 pixels), as 100,000 pictures in two columns are.
    Grid grid(5000, 1, {400, 4000});
    const auto& document = grid.view->document();
    EXPECT_GT(document->documentFrame().height(), 16777215.0);
    EXPECT_EQ(document->frame().size, platform::Size(600, 400));
    EXPECT_LT(grid.shown(), 200U) << "only the display band is shown";
    grid.view->scrollTo(std::nullopt, 1e9, false);
    grid.time.clock.advance(DisplayScheduler::refreshDelay);
    EXPECT_TRUE(grid.cards().back()->frame().intersects(document->visibleRect()));
    EXPECT_FALSE(grid.cards().back()->isHidden());
    EXPECT_TRUE(grid.cards().front()->isHidden());
    EXPECT_LE(document->stage()->sublayers().size(), grid.shown());
}

TEST(ThumbnailGrid, TheRefreshDisplaysTheBandAndPrioritisesCardsOnScreen) {
    Grid grid(300);
    const auto visible = grid.view->document()->visibleRect();
    for (std::size_t i = 0; i < grid.cards().size(); ++i) {
        const auto& card = grid.cards()[i];
        const bool inBand = card->frame().intersects(grid.view->document()->itemsDisplayRect());
        EXPECT_EQ(!card->isHidden(), inBand) << i;
        const auto& decodes = grid.pictures[i]->decodes;
        if (!inBand) {
            EXPECT_TRUE(decodes.empty()) << i;
            continue;
        }
        ASSERT_EQ(decodes.size(), 1U) << i;
        EXPECT_EQ(decodes[0].priority, card->frame().intersects(visible) ? 4U : 5U) << i;
    }
}

// A new window is shown once its grid draws every card in view whole: the wait for that ends
// when the last card in view shows its picture or its broken face, not while it is still
// loading, and cards out of view never hold it up.
TEST(ThumbnailGrid, TheWaitForShownCardsEndsWhenTheLastCardInViewEndsLoading) {
    enum class Last { picture, failure, never };
    struct Case {
        const char* name;
        Last last;
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"its picture arrives", Last::picture, true},
        {"its load fails", Last::failure, true},
        {"it never ends", Last::never, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid(60);
        const auto visible = grid.view->document()->visibleRect();
        std::size_t last = 0;
        for (std::size_t i = 0; i < grid.cards().size(); ++i) {
            if (grid.cards()[i]->frame().intersects(visible)) last = i;
        }
        ASSERT_GT(last, 2U);
        ASSERT_LT(last + 1, grid.cards().size());
        ASSERT_FALSE(grid.pictures[last + 1]->decodes.empty()) << "a card of the band, not in view";
        for (std::size_t i = 0; i < last; ++i) grid.pictures[i]->answerDecodes(200, 150);

        std::optional<bool> answer;
        grid.view->document()->waitUntilVisibleShown([&](bool ok) { answer = ok; }, 1.0);
        grid.time.clock.advance(0.2);
        EXPECT_EQ(answer, std::nullopt) << "the last card in view is still loading";
        if (c.last == Last::picture) grid.pictures[last]->answerDecodes(200, 150);
        if (c.last == Last::failure) {
            auto waiting = std::move(grid.pictures[last]->decodes);
            grid.pictures[last]->decodes.clear();
            waiting.at(0).callback(imaging::WorkResult());
        }
        grid.time.clock.advance(1.0);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(ThumbnailGrid, CardsScrolledFarAwayAreHiddenAndReleaseTheirThumbnails) {
    Grid grid(600);
    for (auto& picture : grid.pictures) picture->answerDecodes(200, 150);
    const auto first = grid.cards()[0];
    ASSERT_TRUE(first->isThumbLoaded());
    grid.view->scrollTo(std::nullopt, 20000, false);
    grid.time.clock.advance(DisplayScheduler::refreshDelay);
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(first->thumbLayer()) << "the unload waits for the loading delay";
    grid.time.clock.advance(DisplayScheduler::loadingDelay);
    EXPECT_FALSE(first->thumbLayer());
    EXPECT_FALSE(first->isThumbLoaded());
}

TEST(ThumbnailGrid, AHiddenCardReleasesItsThumbnailEvenWhenRefreshesSupersedeEachOther) {
    Grid grid(600);
    for (auto& picture : grid.pictures) picture->answerDecodes(200, 150);
    const auto first = grid.cards()[0];
    grid.view->scrollTo(std::nullopt, 20000, false);
    // Each refresh lands before the previous one's delayed unload can run.
    for (int i = 0; i < 5; ++i) {
        grid.time.clock.advance(DisplayScheduler::refreshDelay);
        grid.view->document()->setNeedsRefreshDisplay();
    }
    grid.time.clock.advance(DisplayScheduler::refreshDelay);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(first->thumbLayer());
}

TEST(ThumbnailGrid, PreloadsWarmHiddenCardsNearTheViewOnly) {
    Grid grid(600);
    grid.time.clock.advance(DisplayScheduler::loadingDelay);
    std::size_t warmed = 0;
    for (std::size_t i = 0; i < grid.cards().size(); ++i) {
        const auto& preloads = grid.pictures[i]->preloads;
        if (preloads.empty()) continue;
        ++warmed;
        EXPECT_TRUE(grid.cards()[i]->isHidden());
        EXPECT_EQ(preloads[0].flag, ThumbnailImage::preloadFlag);
    }
    EXPECT_GT(warmed, 0U);
    EXPECT_LT(warmed, grid.cards().size() - grid.shown());
}

TEST(ThumbnailGrid, TheCardInViewKeepsItsPlaceThroughARelayout) {
    Grid grid(300);
    grid.view->scrollTo(std::nullopt, 3000, false);
    const auto& document = grid.view->document();
    // Each pass keeps the first card in view where it was; a card that shrinks out of view
    // hands the part to the next pass's first visible card.
    for (std::int64_t columns : {5, 2, 4, 1}) {
        SCOPED_TRACE(columns);
        ThumbnailCardPtr anchor;
        for (const auto& card : grid.cards())
            if (card->frame().intersects(document->visibleRect())) {
                anchor = card;
                break;
            }
        ASSERT_TRUE(anchor);
        const double onScreen = anchor->frame().minY() - grid.view->scrollOffset().y;
        document->setCardColumn(columns);
        EXPECT_DOUBLE_EQ(anchor->frame().minY() - grid.view->scrollOffset().y, onScreen);
    }
}

TEST(ThumbnailGrid, WhenTheContentGetsShortTheOffsetStopsAtItsEnd) {
    Grid grid(30, 1);
    grid.view->scrollTo(std::nullopt, 5000, false);
    grid.view->document()->setCardColumn(8);
    const double height = grid.view->document()->documentFrame().height();
    EXPECT_EQ(grid.view->scrollOffset().y, std::max(0.0, height - 400));
}

TEST(ThumbnailGrid, ScrollToRoundsAndClamps) {
    Grid grid(300);
    const double bottom = grid.view->document()->documentFrame().height() - 400;
    struct Case {
        double y;
        double expected;
    };
    for (const Case& c : {Case{1000.5, 1001}, Case{-3, 0}, Case{1e9, bottom}, Case{77.4, 77}}) {
        int called = 0;
        grid.view->scrollTo(std::nullopt, c.y, false, [&] { ++called; });
        EXPECT_EQ(grid.view->scrollOffset().y, c.expected) << c.y;
        EXPECT_EQ(called, 1);
    }
}

TEST(ThumbnailGrid, AnimatedScrollsTakeTheirDistanceAtASpeedWithACeiling) {
    Grid grid(300);
    struct Case {
        double distance;
        double duration;  // 0: at once
    };
    for (const Case& c : {Case{10, 0}, Case{50, 0.2}, Case{100, 0.3}}) {
        SCOPED_TRACE(c.distance);
        const double from = grid.view->scrollOffset().y;
        bool done = false;
        grid.view->scrollTo(std::nullopt, from + c.distance, true, [&] { done = true; });
        if (c.duration == 0) {
            EXPECT_TRUE(done);
            continue;
        }
        EXPECT_FALSE(done);
        grid.time.clock.advance(c.duration - 0.02);
        EXPECT_FALSE(done);
        grid.time.clock.advance(0.04);
        EXPECT_TRUE(done);
        EXPECT_EQ(grid.view->scrollOffset().y, from + c.distance);
    }
    bool same = false;
    grid.view->scrollTo(std::nullopt, grid.view->scrollOffset().y, true, [&] { same = true; });
    EXPECT_TRUE(same);
    EXPECT_FALSE(grid.view->document()->scheduler().isRefreshPending());
}

TEST(ThumbnailGrid, LiveScrollingRefreshesOnlyNearTheBandsEdge) {
    Grid grid(3000);
    auto& document = *grid.view->document();
    const platform::Rect band = document.itemsDisplayRect();
    grid.view->liveScroll(platform::LiveScrollPhase::willStart);
    // A step leaving more than half a view of band below the view asks nothing.
    grid.view->liveScrollTo({0, 100});
    EXPECT_FALSE(document.scheduler().isRefreshPending());
    // One that leaves less than half a view asks for a refresh.
    grid.view->liveScrollTo({0, band.maxY() - 400 - 150});
    EXPECT_TRUE(document.scheduler().isRefreshPending());
    grid.time.clock.advance(DisplayScheduler::refreshDelay);
    grid.view->endLiveScroll();
    EXPECT_TRUE(document.scheduler().isRefreshPending()) << "the end always refreshes";
}

TEST(ThumbnailGrid, WheelEventsWithModifiersOrSidewaysGoToTheNextResponder) {
    Grid grid(300);
    struct Case {
        platform::ModifierFlags flags;
        double dx, dy;
        bool scrolls;
    };
    for (const Case& c : {Case{platform::ModifierFlags::none, 0, -30, true},
                          Case{platform::ModifierFlags::shift, 0, -30, false},
                          Case{platform::ModifierFlags::none, -30, 0, false}}) {
        const double before = grid.view->scrollOffset().y;
        platform::Event event;
        event.type = platform::EventType::scrollWheel;
        event.modifierFlags = c.flags;
        event.hasPreciseScrollingDeltas = true;
        event.scrollingDeltaX = c.dx;
        event.scrollingDeltaY = c.dy;
        grid.view->scrollWheel(event);
        EXPECT_EQ(grid.view->scrollOffset().y != before, c.scrolls);
    }
}

// In a shown window, a wheel notch over the grid scrolls the desktop's lines per notch at 20
// points a line; a touchpad scrolls its own pixels.
TEST(ThumbnailGridUnderBar, AWheelNotchScrollsTheDesktopsLinesAndATouchpadItsPixels) {
    GridUnderBar grid(300);
    grid.window->makeKeyAndOrderFront();
    gm::testing::PointerDriver pointer;
    pointer.settle();
    const auto offset = [&] { return grid.view->scrollOffset().y; };
    const double start = offset();
    for (const int lines : {3, 1, 6}) {
        QApplication::setWheelScrollLines(lines);
        pointer.wheel(gm::testing::at(*grid.view), 0, -2);  // toward the user: the rows move up
        EXPECT_EQ(offset(), start + 2 * lines * 20) << lines;
        pointer.wheel(gm::testing::at(*grid.view), 0, 2);
        EXPECT_EQ(offset(), start) << lines;
    }
    QApplication::setWheelScrollLines(3);
    pointer.touchpadScroll(gm::testing::at(*grid.view), 0, -7);
    EXPECT_EQ(offset(), start + 7);
    grid.window->close();
}

TEST(ThumbnailGrid, RevealScrollsTheCardBelowTheTopAndFlashesIt) {
    Grid grid(300);
    const auto card = grid.cards()[150];
    std::optional<bool> answer;
    grid.view->reveal(ThumbnailItem(grid.pictures[150]), true, false,
                      [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, true);
    EXPECT_EQ(grid.view->scrollOffset().y, std::round(card->frame().minY() - 10));
    std::optional<bool> missing;
    grid.view->reveal(ThumbnailItem(std::string("/none")), false, false,
                      [&](bool ok) { missing = ok; });
    EXPECT_EQ(missing, false);
}

// A card revealed while the cards after it are still being measured was put as low as the
// short grid allowed; it rises to 10 points below the top as their sizes arrive, and stays there
// as the view takes another size and another column count, until the user scrolls: from then on
// the first card in view keeps its place instead.
TEST(ThumbnailGrid, ARevealedCardStaysBelowTheTopUntilTheUserScrolls) {
    ClockScope time;
    auto pictures = makePictures(90);
    for (std::size_t i = 12; i < pictures.size(); ++i) pictures[i]->opened = false;
    auto view = std::make_shared<ThumbnailScrollView>(platform::Rect(0, 0, 600, 400));
    view->document()->setCardColumn(3);
    view->reloadItems(itemsOf(pictures), 0);
    time.clock.fireFrame();
    const auto& cards = view->document()->cards();
    const auto card = cards[9];
    const auto below = [&] { return card->frame().minY() - view->documentVisibleRect().minY(); };
    view->reveal(ThumbnailItem(pictures[9]), false, false);
    ASSERT_GT(below(), 10) << "the short grid clamps the reveal";

    const auto measured = [&] {
        return std::all_of(cards.begin(), cards.end(),
                           [](const auto& c) { return c->thumbAspect().has_value(); });
    };
    ASSERT_TRUE(platform::runMainUntil(measured, 20));
    time.clock.fireFrame();
    EXPECT_EQ(below(), 10) << "the sizes after it arrived";
    view->setFrame({0, 0, 750, 500});
    time.clock.fireFrame();
    EXPECT_EQ(below(), 10) << "a larger view";
    view->document()->setCardColumn(5);
    EXPECT_EQ(below(), 10) << "five columns";

    view->liveScrollTo({0, view->scrollOffset().y + 37});
    view->endLiveScroll();
    ThumbnailCardPtr first;
    for (const auto& c : cards)
        if (c->frame().intersects(view->document()->visibleRect())) {
            first = c;
            break;
        }
    ASSERT_TRUE(first);
    const double firstOnScreen = first->frame().minY() - view->scrollOffset().y;
    view->document()->setCardColumn(2);
    EXPECT_DOUBLE_EQ(first->frame().minY() - view->scrollOffset().y, firstOnScreen);
    EXPECT_NE(below(), 10);
}

TEST(ThumbnailGrid, TheEmptyPictureShowsOnlyWhileThereAreNoCards) {
    Grid grid(3);
    EXPECT_FALSE(grid.view->emptyBackground());
    std::optional<bool> filled;
    grid.view->reloadItems(
        {}, 0, [&](bool ok) { filled = ok; }, 0);
    EXPECT_TRUE(grid.view->emptyBackground());
    EXPECT_EQ(filled, false);
    grid.view->addItems({FakePicture::make("/p/x.jpg")});
    EXPECT_FALSE(grid.view->emptyBackground());
}

TEST(ThumbnailGrid, TheEmptyPictureIsCentredInTheViewAndStaysSo) {
    Grid grid(3);
    grid.view->removeAll();
    const auto picture = grid.view->emptyBackground();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->superlayer(), grid.view->layer());
    // Its cards are drawn around its centre, which is the view's.
    EXPECT_EQ(picture->frame().midX(), 300);
    EXPECT_EQ(picture->frame().midY(), 200);
    grid.view->setFrame({0, 0, 800, 500});
    EXPECT_EQ(picture->frame().midX(), 400);
    EXPECT_EQ(picture->frame().midY(), 250);
}

TEST(ThumbnailGrid, AnEmptiedGridHasNothingToScroll) {
    Grid grid(30);
    ASSERT_GT(grid.view->contentSize().height, 400);
    grid.view->scrollTo(std::nullopt, 300, false);
    grid.view->removeAll();
    grid.time.clock.fireFrame();
    EXPECT_EQ(grid.view->contentSize().height, 0);
    EXPECT_EQ(grid.view->scrollOffset().y, 0);
}

TEST(ThumbnailGrid, CardsKeepTheirRightMarginClearOfTheScrollerWhenTheyOverflow) {
    struct Case {
        int pictures;
        double rightEdge;  // where the cards' room ends: the scroller covers what lies beyond
    };
    for (const Case& c : {Case{3, 600}, Case{30, 600 - platform::kScrollerThickness}}) {
        SCOPED_TRACE(c.pictures);
        Grid grid(c.pictures);
        double left = 1e9, right = 0;
        for (const auto& card : grid.cards()) {
            left = std::min(left, card->frame().minX());
            right = std::max(right, card->frame().maxX());
        }
        EXPECT_GT(left, 0);
        EXPECT_DOUBLE_EQ(c.rightEdge - right, left);  // the same margin on both sides
    }
}

TEST(ThumbnailGrid, AShrunkGridWhoseCardsStopOverflowingTakesBackTheScrollersRoom) {
    // Two rows of three fit 600 x 400 and, smaller with the narrower view, 400 x 250 too; the
    // old content is taller than the new view, which must not count as overflowing.
    Grid grid(6);
    const double before = grid.view->contentSize().height;
    ASSERT_LE(before, 400);
    grid.view->setFrame({0, 0, 400, 250});
    grid.time.clock.fireFrame();
    ASSERT_GT(before, 250);
    ASSERT_LE(grid.view->contentSize().height, 250);
    double left = 1e9, right = 0;
    for (const auto& card : grid.cards()) {
        left = std::min(left, card->frame().minX());
        right = std::max(right, card->frame().maxX());
    }
    EXPECT_DOUBLE_EQ(400 - right, left);
}

TEST(ThumbnailGrid, TheScreenRectOfACardIsItsPictureInTheViewFromTheBottomLeft) {
    Grid grid(30);
    const auto card = grid.cards()[0];
    const auto rect = grid.view->screenRectForItem(nullptr, grid.pictures[0]);
    EXPECT_EQ(rect, grid.view->screenRectOfCard(card));
    ASSERT_TRUE(rect);
    const platform::Rect r = card->imageFrameInDocument();
    EXPECT_EQ(*rect, platform::Rect(r.minX(), 400 - r.maxY(), r.width(), r.height()));
    EXPECT_FALSE(grid.view->screenRectOfCard(grid.cards().back()));
    // Rows about 150 points tall: the second row's centre lies nearest the view's (200), and of
    // its equally tall cards the first wins.
    const auto& second = grid.cards()[3];
    ASSERT_LT(second->frame().minY(), 200);
    ASSERT_GT(second->frame().maxY(), 200);
    EXPECT_EQ(grid.view->firstVisibleImageCard(), grid.pictures[3]);
}

TEST(ThumbnailGridUnderBar, TheFirstRowRestsBelowTheBarAndTheVisibleRectLeavesItOut) {
    GridUnderBar grid(300);
    const auto& document = grid.view->document();
    EXPECT_EQ(grid.view->topContentInset(), GridUnderBar::bar);
    EXPECT_EQ(grid.view->scrollOffset().y, -GridUnderBar::bar);
    EXPECT_GE(grid.topOnScreen(grid.cards()[0]), GridUnderBar::bar);
    EXPECT_EQ(document->visibleRect(), platform::Rect(0, 0, 600, 370));
    // Bands and priorities follow the visible rect; cards seen through the bar stay shown.
    // Far enough down that the band holds none of the cards displayed at the top.
    for (auto& picture : grid.pictures) picture->decodes.clear();
    grid.view->scrollTo(std::nullopt, 5000, false);
    grid.time.clock.advance(DisplayScheduler::refreshDelay);
    const auto visible = document->visibleRect();
    EXPECT_EQ(visible, platform::Rect(0, 5000, 600, 370));
    std::size_t underBar = 0;
    for (std::size_t i = 0; i < grid.cards().size(); ++i) {
        const auto& card = grid.cards()[i];
        const bool inBand = card->frame().intersects(document->itemsDisplayRect());
        EXPECT_EQ(!card->isHidden(), inBand) << i;
        const auto& decodes = grid.pictures[i]->decodes;
        if (card->frame().minY() < visible.minY() && card->frame().maxY() > 4970) {
            ++underBar;
            EXPECT_FALSE(card->isHidden()) << i;
            ASSERT_EQ(decodes.size(), 1U) << i;
        }
        if (!decodes.empty()) {
            EXPECT_EQ(decodes.back().priority, card->frame().intersects(visible) ? 4U : 5U) << i;
        }
    }
    EXPECT_GT(underBar, 0U);
}

TEST(ThumbnailGridUnderBar, ScrollToRoundsAndClampsWithinTheVisibleRect) {
    GridUnderBar grid(300);
    const double bottom = grid.view->document()->documentFrame().height() - 370;
    struct Case {
        double y;
        double visibleTop;
    };
    for (const Case& c : {Case{1000.5, 1001}, Case{-3, 0}, Case{1e9, bottom}, Case{77.4, 77}}) {
        int called = 0;
        grid.view->scrollTo(std::nullopt, c.y, false, [&] { ++called; });
        EXPECT_EQ(grid.view->documentVisibleRect().minY(), c.visibleTop) << c.y;
        EXPECT_EQ(grid.view->scrollOffset().y, c.visibleTop - GridUnderBar::bar) << c.y;
        EXPECT_EQ(called, 1);
    }
    // Already at the top: nothing moves and no refresh is asked.
    grid.view->scrollTo(std::nullopt, 0, false);
    grid.time.clock.advance(DisplayScheduler::refreshDelay);
    bool same = false;
    grid.view->scrollTo(std::nullopt, -40, true, [&] { same = true; });
    EXPECT_TRUE(same);
    EXPECT_FALSE(grid.view->document()->scheduler().isRefreshPending());
}

TEST(ThumbnailGridUnderBar, RevealShowsTheCardBelowTheBar) {
    GridUnderBar grid(300);
    const auto first = grid.cards()[0];
    // Scrolled away, and scrolled so that the bar covers the first row's top: both reveal.
    for (double y : {3000.0, first->frame().minY() + 20}) {
        SCOPED_TRACE(y);
        grid.view->scrollTo(std::nullopt, y - GridUnderBar::bar, false);
        std::optional<bool> answer;
        grid.view->reveal(ThumbnailItem(grid.pictures[0]), true, false,
                          [&](bool ok) { answer = ok; });
        EXPECT_EQ(answer, true);
        EXPECT_GE(grid.topOnScreen(first), GridUnderBar::bar);
        EXPECT_TRUE(grid.view->documentVisibleRect().contains(first->frame()));
    }
    // A card in the middle lands 10 points below the bar.
    const auto card = grid.cards()[150];
    grid.view->reveal(ThumbnailItem(grid.pictures[150]), false, false);
    EXPECT_EQ(grid.topOnScreen(card), std::round(GridUnderBar::bar + 10));
}

TEST(ThumbnailGridUnderBar, ARelayoutKeepsTheViewAtItsTopAndTheCardInViewInPlace) {
    GridUnderBar grid(300);
    const auto& document = grid.view->document();
    document->setCardColumn(5);
    EXPECT_EQ(grid.view->scrollOffset().y, -GridUnderBar::bar) << "the first row stays clear";
    grid.view->scrollTo(std::nullopt, 3000, false);
    for (std::int64_t columns : {2, 4}) {
        SCOPED_TRACE(columns);
        ThumbnailCardPtr anchor;
        for (const auto& card : grid.cards())
            if (card->frame().intersects(document->visibleRect())) {
                anchor = card;
                break;
            }
        ASSERT_TRUE(anchor);
        const double onScreen = grid.topOnScreen(anchor);
        document->setCardColumn(columns);
        EXPECT_DOUBLE_EQ(grid.topOnScreen(anchor), onScreen);
    }
}

TEST(ThumbnailGridUnderBar, ScreenRectsAndHitsCountFromTheViewsTop) {
    GridUnderBar grid(30);
    const auto card = grid.cards()[0];
    const auto rect = grid.view->screenRectOfCard(card);
    ASSERT_TRUE(rect);
    const platform::Rect r = card->imageFrameInDocument();
    EXPECT_EQ(*rect,
              platform::Rect(r.minX(), 400 - GridUnderBar::bar - r.maxY(), r.width(), r.height()));
    // A point in the middle of the card's picture, in the view's y-up coordinates.
    const platform::Point middle{rect->midX(), rect->midY()};
    EXPECT_EQ(grid.view->cardAt(middle, true, false), card);
}

}  // namespace
}  // namespace gm::thumbnails
