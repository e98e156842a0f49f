// SPDX-License-Identifier: MIT
#include "thumbnails/display_scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gm::thumbnails {
namespace {

using platform::Rect;

// A card that records the scheduler's calls and whether it holds a decoded thumbnail.
class FakeCard final : public DisplayCard {
  public:
    FakeCard(Rect frame, std::uint64_t cost) : _frame(frame), _cost(cost) {}
    Rect frame() const override { return _frame; }
    bool isHidden() const override { return hidden; }
    void setHidden(bool value) override { hidden = value; }
    // Counts its reads so that a test can tell which cards a refresh weighed. hiddenHeldCost()
    // reads through here too and adds to the count.
    std::uint64_t memoryCost() const override {
        ++costReads;
        return _cost;
    }
    // The thumbnail counts as held from the request on, while `awaiting` stays true until a test
    // clears it or the card is unloaded.
    void display(int priority) override {
        ++displays;
        lastDisplayPriority = priority;
        holdsThumbnail = true;
        awaiting = true;
    }
    // Leaves holdsThumbnail alone, so holdsWhileHidden() finds cards that were displayed and then
    // hidden, not cards that were merely preloaded.
    void preload(std::uint64_t priority) override {
        ++preloads;
        lastPreloadPriority = priority;
    }
    // Does not touch `hidden`: a card whose load is cancelled under a cover stays shown without a
    // thumbnail.
    void unload() override {
        ++unloads;
        holdsThumbnail = false;
        awaiting = false;
    }
    bool isAwaitingThumbnail() const override { return awaiting; }
    void raise(int priority) override { raisedTo.push_back(priority); }

    // Cards start hidden because a refresh displays hidden cards only; one that began as shown
    // would never get its first display() call.
    bool hidden = true;
    bool holdsThumbnail = false;
    bool awaiting = false;  // displayed, and its thumbnail not arrived yet
    int displays = 0, preloads = 0, unloads = 0;
    int lastDisplayPriority = 0;
    std::vector<int> raisedTo;
    std::uint64_t lastPreloadPriority = 0;
    mutable int costReads = 0;

  private:
    Rect _frame;
    std::uint64_t _cost;
};

constexpr double cardHeight = 100;
constexpr double viewHeight = 500;

// One column of cards 100 points tall; the view is 500 points, so every band unit is 1000.
class FakeHost final : public DisplayHost {
  public:
    // Card i covers the points from i * 100 to i * 100 + 100, so a band from 4500 to 7500 is cards
    // 45 to 74.
    explicit FakeHost(int count, std::uint64_t cost = 1) {
        for (int i = 0; i < count; ++i)
            cards.push_back(
                std::make_shared<FakeCard>(Rect(0, i * cardHeight, 100, cardHeight), cost));
    }
    // Each call hands out a new list and is counted, which lets the tests see whether a refresh
    // took place.
    std::shared_ptr<const std::vector<DisplayCardPtr>> displayCards() const override {
        ++refreshes;
        return std::make_shared<const std::vector<DisplayCardPtr>>(cards.begin(), cards.end());
    }
    Rect visibleRect() const override { return Rect(0, top, 100, viewHeight); }
    platform::Size boundsSize() const override { return {100, documentHeight()}; }
    double documentHeight() const override {
        return cardHeight * static_cast<double>(cards.size());
    }
    double averageWorkTime() const override { return workTime; }
    std::uint64_t memoryBudget() const override { return budget; }

    FakeCard& card(int i) { return *cards[static_cast<std::size_t>(i)]; }
    // The result is in ascending order, so it can be compared with range() directly. The test is a
    // plain function pointer and cannot capture anything.
    std::vector<int> indices(bool (*test)(const FakeCard&)) const {
        std::vector<int> out;
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (test(*cards[i])) out.push_back(static_cast<int>(i));
        return out;
    }
    std::uint64_t hiddenHeldCost() const {
        std::uint64_t total = 0;
        for (const auto& c : cards)
            if (c->hidden && c->holdsThumbnail) total += c->memoryCost();
        return total;
    }

    std::vector<std::shared_ptr<FakeCard>> cards;
    double top = 0;
    // Seconds per work, which choose the band factors. At 0 the display band is 3 units high and
    // the preload band 5.
    double workTime = 0;
    // Without a limit by default, so that the bands alone decide unless a test sets a budget.
    std::uint64_t budget = UINT64_MAX;
    mutable int refreshes = 0;
};

// Both ends are included: range(45, 74) is 30 cards.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

bool isShown(const FakeCard& c) {
    return !c.hidden;
}
bool wasPreloaded(const FakeCard& c) {
    return c.preloads > 0;
}
bool holdsWhileHidden(const FakeCard& c) {
    return c.hidden && c.holdsThumbnail;
}
bool wasUnloaded(const FakeCard& c) {
    return c.unloads > 0;
}
bool wasDisplayedTwice(const FakeCard& c) {
    return c.displays == 2;
}

class DisplaySchedulerTest : public ::testing::Test {
  protected:
    // Delays pass only when a test advances this clock. As a member of the fixture it outlives the
    // host and the scheduler, which are locals of the test body.
    platform::ManualClockScope clock;
};

TEST_F(DisplaySchedulerTest, CoalescesRequestsIntoOneRefresh) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    // Ten requests spread over 10 ms have not refreshed anything yet; 10 ms later there is exactly
    // one refresh, and the following second adds none.
    for (int i = 0; i < 10; ++i) {
        scheduler.setNeedsRefreshDisplay();
        clock.clock.advance(0.001);
    }
    EXPECT_EQ(host.refreshes, 0);
    clock.clock.advance(0.01);
    EXPECT_EQ(host.refreshes, 1);
    clock.clock.advance(1);
    EXPECT_EQ(host.refreshes, 1);
}

struct BandCase {
    double workTime;
    bool scrollUp;
    double displayTop, displayHeight;
    std::vector<int> shown;
    std::vector<int> preloaded;
};

// Joins the preloaded cards above the display band with those below it. In the first case the
// preload band holds cards 40 to 89, and taking out the displayed 45 to 74 leaves two ranges.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 200 cards (20000 points) and a unit of 1000: scrolling down the view rests at 5000, scrolling
// up it comes back from 6000 to 5000.
const BandCase bandCases[] = {
    {0.0, false, 4500, 3000, range(45, 74), join(range(40, 44), range(75, 89))},
    {0.06, false, 4500, 2500, range(45, 69), join(range(40, 44), range(70, 79))},
    {0.2, false, 4500, 2000, range(45, 64), range(40, 44)},
    {0.6, false, 4500, 1600, range(45, 60), {}},
    {0.0, true, 3500, 3000, range(35, 64), range(10, 34)},
    {0.06, true, 4000, 2500, range(40, 64), range(20, 39)},
    {0.2, true, 4500, 2000, range(45, 64), range(35, 44)},
    {0.6, true, 4900, 1600, range(49, 64), {}},
};

class DisplaySchedulerBandTest : public DisplaySchedulerTest,
                                 public ::testing::WithParamInterface<BandCase> {};

TEST_P(DisplaySchedulerBandTest, ShowsTheDisplayBandAndPreloadsThePreloadBand) {
    const BandCase& c = GetParam();
    FakeHost host(200);
    host.workTime = c.workTime;
    DisplayScheduler scheduler(host);
    host.top = c.scrollUp ? 6000 : 5000;
    scheduler.refreshDisplay();
    // The direction comes from the previous refresh, so scrolling up needs one at 6000 first. Its
    // preloads run out during the advance and their counts are cleared, or they would mix with
    // those of the refresh under test.
    if (c.scrollUp) {
        clock.clock.advance(1);
        for (auto& card : host.cards) card->preloads = 0;
        host.top = 5000;
        scheduler.refreshDisplay();
    }
    EXPECT_EQ(scheduler.itemsDisplayRect(), Rect(0, c.displayTop, 100, c.displayHeight));
    EXPECT_EQ(host.indices(isShown), c.shown);
    // Cards are displayed within refreshDisplay() itself, but preloads wait for loadingDelay.
    EXPECT_TRUE(host.indices(wasPreloaded).empty());
    clock.clock.advance(DisplayScheduler::loadingDelay);
    EXPECT_EQ(host.indices(wasPreloaded), c.preloaded);
}

INSTANTIATE_TEST_SUITE_P(AverageWorkTimes, DisplaySchedulerBandTest,
                         ::testing::ValuesIn(bandCases));

TEST_F(DisplaySchedulerTest, DisplayPriorityTellsVisibleCardsFromBandCards) {
    FakeHost host(200);
    host.top = 5000;
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    // The view covers 5000 to 5500, which is cards 50 to 54. They ask at 4, the rest of the
    // display band at 5.
    EXPECT_EQ(host.card(50).lastDisplayPriority, 4);
    EXPECT_EQ(host.card(54).lastDisplayPriority, 4);
    EXPECT_EQ(host.card(55).lastDisplayPriority, 5);
    EXPECT_EQ(host.card(45).lastDisplayPriority, 5);
    clock.clock.advance(DisplayScheduler::loadingDelay);
    // Nearer cards get smaller numbers; the work queue serves those first.
    EXPECT_EQ(host.card(44).lastPreloadPriority, 5250u - 4450u);
    // Distances run from centre to centre, with the view's at 5250: card 44 gets 800 and card 75
    // gets 2300.
    EXPECT_EQ(host.card(75).lastPreloadPriority, 7550u - 5250u);
}

// A card the band displayed below the screen asked at the band's priority; when the view grows
// or scrolls over it while its thumbnail still waits, it is wanted at the screen's priority.
TEST_F(DisplaySchedulerTest, ACardComingOnScreenWhileItsThumbnailWaitsIsRaised) {
    FakeHost host(200);
    host.top = 5000;
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    ASSERT_EQ(host.card(55).lastDisplayPriority, 5);
    ASSERT_EQ(host.card(56).lastDisplayPriority, 5);
    host.card(56).awaiting = false;  // its thumbnail came while it was off screen
    // The view now covers cards 52 to 56, and card 50 is off screen but still inside the display
    // band.
    host.top = 5200;
    scheduler.refreshDisplay();
    struct Case {
        int card;
        std::vector<int> raisedTo;
        const char* why;
    };
    const Case cases[] = {
        {55, {4}, "came on screen, still waiting"},
        {56, {}, "came on screen, thumbnail shown"},
        {60, {}, "still below the screen"},
        {52, {4}, "on screen throughout, still waiting: its load already runs at 4"},
        {50, {}, "left the screen"},
    };
    for (const Case& c : cases) EXPECT_EQ(host.card(c.card).raisedTo, c.raisedTo) << c.why;
    EXPECT_EQ(host.card(55).displays, 1) << "raised, not displayed again";
}

TEST_F(DisplaySchedulerTest, ShownCardsAreNotDisplayedAgainAndZeroFramesAreUntouched) {
    FakeHost host(50);
    auto empty = std::make_shared<FakeCard>(Rect(), 1);
    // An empty frame belongs to a card not laid out yet. It must be passed over entirely, although
    // its position at 0 lies within the display band.
    host.cards[3] = empty;
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    scheduler.refreshDisplay();
    clock.clock.advance(1);
    EXPECT_EQ(host.card(0).displays, 1);
    EXPECT_TRUE(empty->hidden);
    EXPECT_EQ(empty->displays + empty->preloads + empty->unloads, 0);
}

TEST_F(DisplaySchedulerTest, BudgetFilledByTheDisplayBandStopsPreloading) {
    FakeHost host(200, 10);
    host.budget = 250;  // exactly the 25 cards of the display band at the top
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    clock.clock.advance(DisplayScheduler::loadingDelay);
    EXPECT_EQ(host.indices(isShown), range(0, 24));
    // One more card would make 260, and a preload is admitted only while the total stays below the
    // budget.
    EXPECT_TRUE(host.indices(wasPreloaded).empty());
}

TEST_F(DisplaySchedulerTest, PreloadsAreAdmittedInDocumentOrderWhileBelowTheBudget) {
    FakeHost host(200, 10);
    host.budget = 285;  // room for three preloads below the budget
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    clock.clock.advance(DisplayScheduler::loadingDelay);
    // The display band costs 250. Three preloads bring it to 280, and a fourth would reach 290,
    // above 285.
    EXPECT_EQ(host.indices(wasPreloaded), range(25, 27));
}

// A refresh of a large folder weighs the cards near the view, not every card of the folder.
TEST_F(DisplaySchedulerTest, RefreshReadsTheCostsOfBandCardsOnly) {
    FakeHost host(200);
    host.top = 5000;
    DisplayScheduler scheduler(host);
    // The clock is not advanced, so the reads counted below come from planning the refresh and not
    // from the delayed loading.
    scheduler.refreshDisplay();
    std::vector<int> read;
    for (int i = 0; i < 200; ++i)
        if (host.card(i).costReads > 0) read.push_back(i);
    // The display band (45 to 74) and the preload band (40 to 89), as in the band cases.
    EXPECT_EQ(read, range(40, 89));
}

TEST_F(DisplaySchedulerTest, CardsScrolledFarAwayAreHiddenAtOnceAndUnloadedAfterTheDelay) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    host.top = 10000;
    scheduler.refreshDisplay();
    EXPECT_TRUE(host.card(0).hidden);
    EXPECT_EQ(host.card(0).unloads, 0);
    // Checks both sides of the delay: 1 ms before it the thumbnail is still held, 1 ms after it is
    // gone.
    clock.clock.advance(DisplayScheduler::loadingDelay - 0.001);
    EXPECT_EQ(host.card(0).unloads, 0);
    clock.clock.advance(0.002);
    EXPECT_EQ(host.indices(holdsWhileHidden), std::vector<int>{});
    EXPECT_EQ(host.card(0).unloads, 1);
    EXPECT_EQ(host.card(100).unloads, 0);
}

TEST_F(DisplaySchedulerTest, SupersededUnloadIsCarriedIntoTheNextRefresh) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    host.top = 10000;
    scheduler.refreshDisplay();
    // The next request comes before the delayed unload has run. That unload must not get lost with
    // the refresh it belonged to, as card 0 is already hidden and a later plan would not list it
    // again.
    clock.clock.advance(0.05);
    scheduler.setNeedsRefreshDisplay();
    EXPECT_EQ(host.card(0).unloads, 0);
    clock.clock.advance(DisplayScheduler::refreshDelay + 0.001);
    EXPECT_EQ(host.card(0).unloads, 1);
    EXPECT_FALSE(host.card(0).holdsThumbnail);
}

TEST_F(DisplaySchedulerTest, ContinuousScrollReleasesEveryHiddenCardByTheNextRefresh) {
    FakeHost host(2000);
    DisplayScheduler scheduler(host);
    for (int step = 0; step < 150; ++step) {
        // Each step moves the display band by 1000 points, so a refresh hides cards from 1500 to
        // 500 points above the view. A thumbnail held further up than 2000 must have been left
        // over from an earlier step.
        host.top = step * 1000.0;
        scheduler.setNeedsRefreshDisplay();
        clock.clock.advance(DisplayScheduler::refreshDelay + 0.0001);
        // Only the cards hidden by this very refresh may still hold their thumbnails.
        for (int i : host.indices(holdsWhileHidden))
            EXPECT_GE(i * cardHeight, host.top - 2000) << "step " << step << " card " << i;
    }
    // Once the scrolling stops no further refresh comes, and the last hidden cards are released by
    // the delay alone.
    clock.clock.advance(DisplayScheduler::loadingDelay);
    EXPECT_EQ(host.indices(holdsWhileHidden), std::vector<int>{});
}

TEST_F(DisplaySchedulerTest, HiddenCardsBeyondTheBudgetAreReleasedAtOnce) {
    FakeHost host(200, 10);
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();  // cards 0-24 shown
    host.budget = 350;
    host.top = 2000;  // display band 1500-4500: cards 15-44 shown, 0-14 hidden
    scheduler.refreshDisplay();
    EXPECT_EQ(host.indices(isShown), range(15, 44));
    // 300 held by the shown cards leaves room for the five hidden cards nearest the view.
    EXPECT_EQ(host.indices(holdsWhileHidden), range(10, 14));
    // Five hidden cards at 10 and the 300 shown make exactly 350: hidden cards may fill the
    // budget, whereas preloads have to stay below it.
    EXPECT_LE(host.hiddenHeldCost() + 300, host.budget);
    clock.clock.advance(DisplayScheduler::loadingDelay);
    // The budget only spared them for the delay. They go as well, although they lie in the preload
    // band.
    EXPECT_EQ(host.indices(holdsWhileHidden), std::vector<int>{});
}

TEST_F(DisplaySchedulerTest, CarriedCardShownAgainKeepsItsThumbnail) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    host.top = 10000;
    scheduler.refreshDisplay();
    // The view returns before the clock has moved, so card 0 still has its unload pending. Showing
    // it has to drop that unload, or the visible card would lose its thumbnail.
    host.top = 0;
    scheduler.refreshDisplay();
    clock.clock.advance(1);
    EXPECT_FALSE(host.card(0).hidden);
    EXPECT_TRUE(host.card(0).holdsThumbnail);
    EXPECT_EQ(host.card(0).unloads, 0);
}

TEST_F(DisplaySchedulerTest, PauseDisplayDefersRefreshesUntilResumed) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    scheduler.setPauseDisplay(true);
    scheduler.setNeedsRefreshDisplay();
    clock.clock.advance(1);
    EXPECT_TRUE(host.indices(isShown).empty());
    // The request made during the pause leaves no timer behind; resuming refreshes at once,
    // without the clock moving. Resuming when not paused does nothing.
    EXPECT_FALSE(scheduler.isRefreshPending());
    scheduler.setPauseDisplay(false);
    EXPECT_EQ(host.indices(isShown), range(0, 24));
    const int refreshes = host.refreshes;
    scheduler.setPauseDisplay(false);
    EXPECT_EQ(host.refreshes, refreshes);
}

TEST_F(DisplaySchedulerTest, PausingStillReleasesCarriedUnloads) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    host.top = 10000;
    scheduler.refreshDisplay();
    scheduler.setPauseDisplay(true);
    scheduler.setNeedsRefreshDisplay();
    clock.clock.advance(1);
    EXPECT_EQ(host.indices(holdsWhileHidden), std::vector<int>{});
    // The band is still that of the last refresh: the pause holds back new plans, not the release
    // of cards already hidden.
    EXPECT_EQ(scheduler.itemsDisplayRect(), Rect(0, 9500, 100, 3000));
}

// A picture shown over the grid covers it: the loads of the shown cards still waiting stop, the
// cards stay shown as they are, and once uncovered they load again.
TEST_F(DisplaySchedulerTest, CoveringCancelsTheWaitingThumbnailsAndUncoveringDisplaysThemAgain) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    for (int i = 0; i < 5; ++i) host.card(i).awaiting = false;  // their thumbnails arrived
    scheduler.setCovered(true);
    EXPECT_TRUE(scheduler.isCovered());
    // Cards 0 to 4 have their thumbnails and keep them; only the 20 still waiting are cancelled.
    EXPECT_EQ(host.indices(wasUnloaded), range(5, 24));
    EXPECT_EQ(host.indices(isShown), range(0, 24));
    EXPECT_FALSE(scheduler.isLoadingPending()) << "no preload starts under the cover";

    // Covered, the grid starts nothing, whatever asks for a refresh.
    scheduler.setCovered(true);
    scheduler.setNeedsRefreshDisplay();
    clock.clock.advance(1);
    scheduler.refreshDisplay();
    EXPECT_EQ(host.indices(wasUnloaded), range(5, 24));
    EXPECT_TRUE(host.indices(wasPreloaded).empty());

    scheduler.setCovered(false);
    EXPECT_FALSE(scheduler.isCovered());
    EXPECT_EQ(host.indices(isShown), range(0, 24));
    // Only the cancelled cards are asked for again, though they were never hidden. Card 0 keeps
    // its single display.
    EXPECT_EQ(host.indices(wasDisplayedTwice), range(5, 24));
    EXPECT_EQ(host.card(0).displays, 1);
    EXPECT_TRUE(scheduler.isLoadingPending());
    const int refreshes = host.refreshes;
    scheduler.setCovered(false);
    EXPECT_EQ(host.refreshes, refreshes);
}

TEST_F(DisplaySchedulerTest, UncoveringAfterAScrollLeavesTheStoppedCardsOutOfTheBandHidden) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();  // cards 0-24 shown and loading
    scheduler.setCovered(true);
    host.top = 5000;  // display band 4500-7500: cards 45-74
    // Uncovering refreshes by itself, for the view as it is now. The cancelled cards 0 to 24 are
    // outside the new band, so they are hidden instead of being loaded again.
    scheduler.setCovered(false);
    EXPECT_EQ(host.indices(isShown), range(45, 74));
    EXPECT_EQ(host.card(0).displays, 1);
    EXPECT_EQ(host.card(0).unloads, 1) << "stopped by the cover, not unloaded again";
    EXPECT_EQ(scheduler.lastVisibleRect(), Rect(0, 5000, 100, viewHeight));
}

TEST_F(DisplaySchedulerTest, CoveringCancelsTheLastPreloadsOfHiddenCards) {
    FakeHost host(200);
    DisplayScheduler scheduler(host);
    scheduler.refreshDisplay();
    clock.clock.advance(DisplayScheduler::loadingDelay);
    const std::vector<int> preloaded = host.indices(wasPreloaded);
    // Without any preload the comparison at the end would hold for two empty lists and prove
    // nothing.
    ASSERT_FALSE(preloaded.empty());
    // With no shown card waiting, the unloads counted below can only be those of the preloaded
    // cards.
    for (int i = 0; i < 25; ++i) host.card(i).awaiting = false;
    scheduler.setCovered(true);
    EXPECT_EQ(host.indices(wasUnloaded), preloaded);
}

TEST_F(DisplaySchedulerTest, EmptyBoundsOrNoCardsOnlyCancelThePendingTimer) {
    FakeHost host(0);
    DisplayScheduler scheduler(host);
    scheduler.setNeedsRefreshDisplay();
    EXPECT_TRUE(scheduler.isRefreshPending());
    // With no cards the document has no height. The refresh clears its own timer but starts no
    // loading, and the display band stays empty.
    scheduler.refreshDisplay();
    EXPECT_FALSE(scheduler.isRefreshPending());
    EXPECT_FALSE(scheduler.isLoadingPending());
    EXPECT_EQ(scheduler.itemsDisplayRect(), Rect());
}

}  // namespace
}  // namespace gm::thumbnails
