// SPDX-License-Identifier: MIT
// The load road: the mode a request opens in, the load generation, the display road's choice
// of window and the geometry of a window swap.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "app/display_rules.h"
#include "controller_fakes.h"
#include "foundation/config.h"
#include "platform/files/file_path.h"

namespace gm::app::controller_testing {
namespace {

namespace fs = std::filesystem;

// Gives the controller tests real folders on disk: A holds two files with picture names, B one,
// and C nothing but a text file, so C is the request that yields no picture. The jpg files contain
// a single "x", so these tests can rest on names and listing but not on decoded pixels.
class LoadRoadTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(_dir.isValid());
        root = platform::canonicalPath(_dir.path().toStdString());
        for (const char* file : {"A/1.jpg", "A/2.jpg", "B/1.jpg", "C/empty.txt"}) {
            const fs::path path = fs::path(root) / file;
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "x";
        }
        // The mode is stored through a static call and outlives a test, so it is set here for a
        // known start and again in TearDown, because the grid tests change it.
        foundation::Config::setDisplayMode(DisplayMode::solo);
    }
    void TearDown() override {
        foundation::Config::setDisplayMode(DisplayMode::solo);
        ControllerTest::TearDown();
    }
    std::string at(const char* relative) const { return root + "/" + relative; }
    // A controller with a shown window at rest.
    std::shared_ptr<PictureController> shown(std::vector<std::string> urls) {
        auto controller = PictureController::initWithUrls(std::move(urls));
        settle();
        return controller;
    }

    std::string root;

  private:
    // QTemporaryDir deletes its folder when destroyed, which happens with the fixture, after
    // TearDown has run.
    QTemporaryDir _dir;
};

// The /nowhere paths do not exist, so a zip is judged by its name alone: a lower-case .zip ending
// with something before it. More than one path is a container whatever the paths are, a single
// folder is one too, and an empty list is not.
TEST_F(LoadRoadTest, ContainerDecision) {
    struct Case {
        std::vector<std::string> urls;
        bool container;
    };
    const Case cases[] = {
        {{at("A/1.jpg"), at("A/2.jpg")}, true},
        {{at("A")}, true},
        {{at("A/1.jpg")}, false},
        {{"/nowhere/a.zip"}, true},
        {{"/nowhere/a.ZIP"}, false},
        {{"/nowhere/a.zip.jpg"}, false},
        {{"/nowhere/.zip"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.urls.empty() ? std::string("(none)") : c.urls.front());
        EXPECT_EQ(isContainerRequest(c.urls), c.container);
    }
    // For a container the third argument decides, except that solo turns into adaptive, since a
    // container opens as a grid. Without a container the second argument is returned and the third
    // has no say.
    EXPECT_EQ(loadDisplayMode(true, DisplayMode::solo, DisplayMode::masonry), DisplayMode::masonry);
    EXPECT_EQ(loadDisplayMode(true, DisplayMode::solo, DisplayMode::solo), DisplayMode::adaptive);
    EXPECT_EQ(loadDisplayMode(true, DisplayMode::masonry, DisplayMode::adaptive),
              DisplayMode::adaptive);
    EXPECT_EQ(loadDisplayMode(false, DisplayMode::masonry, DisplayMode::adaptive),
              DisplayMode::masonry);
}

TEST_F(LoadRoadTest, FoldersAndListsOpenAsGridsAndAPictureAlone) {
    // The stored mode matters for containers alone: stored masonry opens folder A as masonry,
    // while the single picture still opens solo. Stored solo opens both the folder and the list as
    // adaptive.
    struct Case {
        std::vector<std::string> urls;
        DisplayMode stored;
        DisplayMode shown;
    };
    const Case cases[] = {
        {{at("A")}, DisplayMode::solo, DisplayMode::adaptive},
        {{at("A")}, DisplayMode::masonry, DisplayMode::masonry},
        {{at("A/1.jpg"), at("B/1.jpg")}, DisplayMode::solo, DisplayMode::adaptive},
        {{at("A/1.jpg")}, DisplayMode::masonry, DisplayMode::solo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.urls.front());
        foundation::Config::setDisplayMode(c.stored);
        auto controller = shown(c.urls);
        // Stops here if nothing was shown, because back() on an empty vector is undefined.
        ASSERT_FALSE(portOf(*controller).shows.empty());
        EXPECT_EQ(portOf(*controller).shows.back().mode, c.shown);
        EXPECT_TRUE(portOf(*controller).visible);
    }
}

TEST_F(LoadRoadTest, EmptyResultPromptsAndLeavesAnEmptyWindow) {
    auto controller = shown({at("C")});
    FakeWindowPort& port = portOf(*controller);
    EXPECT_TRUE(controller->isBlank());
    EXPECT_EQ(controller->rootPath(), std::nullopt);
    // The flag proves that the callback ran. Without it the expectation inside the callback would
    // pass unnoticed if the load never answered.
    bool answered = false;
    controller->load({at("C")}, [&](bool ok) {
        answered = true;
        EXPECT_FALSE(ok);
    });
    settle();
    EXPECT_TRUE(answered);
    ASSERT_NE(port.lastPrompt(), nullptr);
    EXPECT_EQ(port.lastPrompt()->text, "No picture found!");
    EXPECT_EQ(port.lastPrompt()->icon, IconId::picture);
    // Each showing of the loading sign must be matched by a hiding on the failing road too, or the
    // sign would stay over the empty window.
    EXPECT_EQ(port.loadingShown, port.loadingHidden);
}

// Both jobs are finished by hand, the older one first, and the older result is then delivered once
// more after the newer one has been taken. An overtaken load must not build, show or answer, so
// its callback is not called even with false, unlike an overtaken display().
TEST_F(LoadRoadTest, StaleResultsAreDroppedByGeneration) {
    auto controller = shown({at("A")});
    FakeWindowPort& port = portOf(*controller);
    const auto shows = port.shows.size();
    int firstCalls = 0;
    int secondCalls = 0;
    controller->load({at("B")}, [&](bool) { ++firstCalls; });
    // The index of the job that the load just queued. It has to be taken before the next load adds
    // another.
    const auto first = runner->jobs.size() - 1;
    controller->load({at("A/1.jpg"), at("A/2.jpg")}, [&](bool) { ++secondCalls; });
    const auto second = runner->jobs.size() - 1;
    // The older load finishes last, and also first: neither time does it show anything.
    runner->finish(first);
    EXPECT_EQ(runner->jobs[first].built, nullptr);  // its build did not even run
    EXPECT_EQ(port.shows.size(), shows);
    // Two showings of the loading sign are still unmatched after the older job ends, so dropping a
    // stale result does not hide the sign while the newer load is running.
    EXPECT_EQ(port.loadingHidden, port.loadingShown - 2);
    runner->finish(second);
    // The jobs were finished directly by index, so the runner's own mark is moved past all of them
    // by hand.
    runner->done = runner->jobs.size();
    EXPECT_EQ(port.loadingHidden, 1);
    clock.advance(0.1);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
    // A stale result delivered after the newer one changes nothing either.
    runner->jobs[first].result(controller->topScanner());
    EXPECT_EQ(firstCalls, 0);
}

TEST_F(LoadRoadTest, TwoSwapsInARowShowOnlyTheSecondWindow) {
    auto controller = shown({at("A")});
    const auto windows = made.size();
    // Three states in an int: -1 means not answered, 0 answered false and 1 answered true. A bool
    // could not tell a missing answer from a refusal.
    int firstResult = -1;
    int secondResult = -1;
    // Makes the new windows keep their shows pending until completeHeldShows(), so that both swaps
    // are under way before either body has loaded.
    holdNewShows = true;
    controller->display(
        folderWith("/b", 2), nullptr, DisplayMode::adaptive, [&](bool ok) { firstResult = ok; },
        AnimateFlags::left);
    controller->display(
        folderWith("/c", 2), nullptr, DisplayMode::adaptive, [&](bool ok) { secondResult = ok; },
        AnimateFlags::left);
    // Both requests have made a window of their own. From here index windows - 1 is the old
    // window, windows the overtaken one and windows + 1 the one that stays.
    ASSERT_EQ(made.size(), windows + 2);
    // The bodies finish loading in order, after both requests were made.
    for (std::size_t i = windows; i < made.size(); ++i) {
        ASSERT_EQ(made[i]->heldShows.size(), 1u);
        made[i]->completeHeldShows(true);
    }
    clock.advance(0.1);
    // The overtaken request is still answered, with false, so its caller is not left waiting.
    EXPECT_EQ(firstResult, 0);
    EXPECT_EQ(secondResult, 1);
    EXPECT_EQ(controller->port(), made.back().get());
    EXPECT_EQ(made[windows]->closes, 1);  // the overtaken window, never shown
    EXPECT_FALSE(made[windows]->visible);
    EXPECT_TRUE(made[windows - 1]->controllerCleared);  // the old window left the controller
}

// A new window stays hidden, and the old one in place, only until the timer after its load:
// it waits for nothing its body shows. A newer request made before the timer fires drops it
// unseen.
TEST_F(LoadRoadTest, ANewWindowShowsAtTheTimerAfterItsLoad) {
    for (const bool overtaken : {false, true}) {
        SCOPED_TRACE(overtaken ? "overtaken before the timer" : "alone");
        auto controller = shown({at("A")});
        WindowPort* old = controller->port();
        const auto windows = made.size();
        int result = -1;
        controller->display(
            folderWith("/b", 2), nullptr, DisplayMode::adaptive, [&](bool ok) { result = ok; },
            AnimateFlags::left);
        ASSERT_EQ(made.size(), windows + 1);
        // Refers to the window itself and not to the slot in made, so it stays good when the
        // overtaking display adds another window.
        FakeWindowPort& next = *made.back();
        // The two steps bracket the timer: at 0.04 it has not fired, and at 0.06 in total it has.
        // Changing the delay in the controller beyond these bounds breaks the test.
        clock.advance(0.04);
        EXPECT_FALSE(next.visible);
        EXPECT_EQ(controller->port(), old);
        if (overtaken) {
            controller->display(folderWith("/c", 2), nullptr, DisplayMode::adaptive, nullptr,
                                AnimateFlags::left);
        }
        clock.advance(0.02);
        EXPECT_EQ(result, overtaken ? 0 : 1);
        EXPECT_EQ(next.visible, !overtaken);
        EXPECT_EQ(next.closes, overtaken ? 1 : 0);
        // In the overtaken case the second window was requested at 0.04 and has had just 0.02 so
        // far, so it needs this further time before it becomes the controller's port.
        clock.advance(0.1);
        EXPECT_EQ(controller->port(), made.back().get());
    }
}

TEST_F(LoadRoadTest, SwapHandsOverThePinnedLevel) {
    auto controller = shown({at("A/1.jpg")});
    controller->port()->setLevel(platform::WindowLevel::floating);
    controller->setDisplayMode(DisplayMode::adaptive);
    clock.advance(0.1);
    // The port is asked for again after the swap, because the controller may now hold another
    // window than the one whose level was set.
    EXPECT_EQ(controller->port()->level(), platform::WindowLevel::floating);
    EXPECT_EQ(controller->displayMode(), DisplayMode::adaptive);
}

TEST(DisplayRulesTest, WindowReuseTable) {
    struct Case {
        ReuseFacts facts;
        bool reused;
    };
    // Starts every row from an animated request with a scanner, so a row differs by its modes and
    // by whether scanner and picture are the same.
    auto facts = [](DisplayMode requested, DisplayMode body, bool sameScanner, bool samePicture) {
        ReuseFacts f;
        f.hasScanner = true;
        f.animated = true;
        f.requested = requested;
        f.bodyMode = body;
        f.sameScanner = sameScanner;
        f.samePicture = samePicture;
        return f;
    };
    using M = DisplayMode;
    // In these three, scanner and picture both differ, and a fixed window size, a shown navigation
    // or a request without animation is enough by itself to keep the window.
    ReuseFacts fixed = facts(M::solo, M::solo, false, false);
    fixed.fixedSize = true;
    ReuseFacts side = facts(M::adaptive, M::solo, false, false);
    side.navigationShown = true;
    ReuseFacts still = facts(M::solo, M::solo, false, false);
    still.animated = false;
    // Solo over solo needs the same scanner and the same picture; losing either one asks for a new
    // window. Over a masonry body the same scanner is enough for solo and adaptive, while masonry
    // over a solo body takes a new window even when both are the same.
    const Case cases[] = {
        {fixed, true},
        {side, true},
        {still, true},
        {facts(M::solo, M::solo, true, true), true},
        {facts(M::solo, M::solo, true, false), false},
        {facts(M::solo, M::solo, false, true), false},
        {facts(M::solo, M::masonry, true, false), true},
        {facts(M::adaptive, M::masonry, true, false), true},
        {facts(M::adaptive, M::masonry, false, false), false},
        {facts(M::masonry, M::solo, true, true), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reusesWindow(cases[i].facts), cases[i].reused);
    }
}

TEST(DisplayRulesTest, SwapGeometryByDirection) {
    const Rect old{100, 100, 400, 300};
    const Rect next{120, 80, 500, 400};
    struct Case {
        AnimateFlags direction;
        Rect oldTarget;
        Rect newStart;
    };
    // The four directions shift by 200 points: for left the old window goes from x 100 to -100,
    // and the new one starts at 120 + 200 = 320. Without cards or solo windows, pop grows the old
    // frame by 50 on each side, from 400 x 300 to 500 x 400, and the new one starts in place.
    const Case cases[] = {
        {AnimateFlags::none, old, next},
        {AnimateFlags::left, {-100, 100, 400, 300}, {320, 80, 500, 400}},
        {AnimateFlags::right, {300, 100, 400, 300}, {-80, 80, 500, 400}},
        {AnimateFlags::up, {100, -100, 400, 300}, {120, 280, 500, 400}},
        {AnimateFlags::down, {100, 300, 400, 300}, {120, -120, 500, 400}},
        {AnimateFlags::pop, {50, 50, 500, 400}, next},
    };
    for (const Case& c : cases) {
        const SwapFrames frames = swapFrames(old, next, c.direction, PopFacts{});
        EXPECT_EQ(frames.oldTarget, c.oldTarget);
        EXPECT_EQ(frames.newStart, c.newStart);
        EXPECT_EQ(frames.oldTargetAlpha, 0);
        EXPECT_EQ(frames.newStartAlpha, 0);
    }
    // When the new window has a card for the old solo picture, the old window flies into that
    // card, opaque and on top, instead of fading out.
    PopFacts intoCard;
    intoCard.oldSolo = true;
    intoCard.cardOfOldPictureInNew = Rect{10, 10, 50, 50};
    const SwapFrames flying = swapFrames(old, next, AnimateFlags::pop, intoCard);
    EXPECT_EQ(flying.oldTarget, (Rect{10, 10, 50, 50}));
    EXPECT_EQ(flying.oldTargetAlpha, 1);
    EXPECT_TRUE(flying.oldAbove);
    // From solo to solo the old frame shrinks by 150 on each side: 400 x 300 at 100, 100 becomes
    // 100 x 0 at 250, 250.
    PopFacts shrink;
    shrink.oldSolo = true;
    shrink.newSolo = true;
    EXPECT_EQ(swapFrames(old, next, AnimateFlags::pop, shrink).oldTarget, (Rect{250, 250, 100, 0}));
    // A window smaller than the shrink ends as a point at its centre, never a negative size.
    EXPECT_EQ(swapFrames(Rect{0, 0, 200, 100}, next, AnimateFlags::pop, shrink).oldTarget,
              (Rect{100, 50, 0, 0}));
    // The reverse of flying into a card: the new solo window starts opaque at the card its picture
    // had in the old window and grows from there.
    PopFacts outOfCard;
    outOfCard.newSolo = true;
    outOfCard.cardOfNewPictureInOld = Rect{5, 6, 7, 8};
    const SwapFrames growing = swapFrames(old, next, AnimateFlags::pop, outOfCard);
    EXPECT_EQ(growing.newStart, (Rect{5, 6, 7, 8}));
    EXPECT_EQ(growing.newStartAlpha, 1);
}

}  // namespace
}  // namespace gm::app::controller_testing
