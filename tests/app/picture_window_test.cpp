// SPDX-License-Identifier: MIT
// The picture window's chrome table, title, Esc order, error bounce and side-bar hosting, with a
// fake controller, grid and side bar.

#include <filesystem>

#include <gtest/gtest.h>

#include "app/picture_body.h"
#include "app_test_support.h"
#include "fakes/fake_image_ref.h"
#include "fakes/fake_scanner.h"
#include "platform/application/beep.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"
#include "sources/scanner_pool.h"
#include "widgets/tip_layer.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::AnimateFlags;
using gm::foundation::DisplayMode;
using gm::foundation::ScannerSortKey;
using gm::platform::Rect;
using Flag = PictureToolBar::Flag;

namespace {

// Stands in for the side bar by recording what the window hands it. The style starts at -1, a
// value the tests do not store, so a stored style of 0 that reached the bar can be told from a
// call that did not happen.
class FakeNavigation final : public NavigationBar {
  public:
    explicit FakeNavigation(const Rect& frame)
        : _view(std::make_shared<gm::platform::View>(frame)) {}
    std::shared_ptr<gm::platform::View> view() override { return _view; }
    gm::sources::ScannerPtr scanner() const override { return shown; }
    void show(const gm::sources::ScannerPtr& scanner) override { shown = scanner; }
    void setShowedFavorite(bool on) override { favorite = on; }
    void setStyleFlag(std::int64_t value) override { style = value; }
    void setNeedsUpdateSelected() override { ++reselects; }
    gm::sources::ScannerPtr shown;
    bool favorite = false;
    std::int64_t style = -1;
    int reselects = 0;

  private:
    // Built once from the frame the window asked for and shared with it, so a test that reads the
    // view's frame sees the width the window has since given the bar.
    std::shared_ptr<gm::platform::View> _view;
};

// Holds one window with a fake owner and grid, plus a list of five picture files. The side bar is
// made on demand, so nav stays null until a test shows the bar; tests that read it check the
// pointer first.
class PictureWindowTest : public ::testing::Test {
  protected:
    PictureWindowTest() {
        // The side bar's width and style are stored settings, which other tests of the run
        // change: these start from the defaults whatever ran before.
        fixture.owner->settings.setNavbarWidth(200);
        fixture.owner->settings.setNavbarStyleFlag(0);
        // The maker keeps a copy of the bar in nav, so the test and the window work on the same
        // object. It captures this, which ties it to the fixture's lifetime.
        setNavigationMaker([this](const Rect& frame, PictureWindow&) {
            nav = std::make_shared<FakeNavigation>(frame);
            return nav;
        });
    }
    // The maker is a global setting that points into this fixture. Clearing it here keeps a window
    // made by a later test from calling into a destroyed object. The members, the window among
    // them, are destroyed after this body has run.
    ~PictureWindowTest() override { setNavigationMaker(nullptr); }

    // Must stay the first member: members are initialised in the order of declaration, and window
    // and body below are both taken from it.
    WindowFixture fixture;
    PictureWindow& window = *fixture.window;
    std::shared_ptr<PictureBody> body = fixture.window->picBody();
    std::shared_ptr<FakeNavigation> nav;
    std::string folder = pictureFolder("window", 5);
    // Sorted by name, so an index in the list is also a fixed position in the titles: index 2 is
    // picture 3 of 5.
    gm::sources::ScannerPtr list = gm::sources::ScannerPool::listScanner(
        picturePaths(folder, 5), nullptr, ScannerSortKey::name);

    struct Chrome {
        bool titleBarAutoHidden, toolBarAutoHidden, background;
        Flag flag;
    };
    // The braces fill the struct by position, so the calls must stay in the order of its fields;
    // three of them are bools and a swap would still compile.
    Chrome chrome() const {
        return {window.titleBarAutoHidden(), window.toolBarAutoHidden(), window.toolBarBackground(),
                window.toolBarFlag()};
    }
};

}  // namespace

TEST_F(PictureWindowTest, ChromeFollowsWhatTheBodyShows) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool titleBarAutoHidden, toolBarAutoHidden, background;
        Flag flag;
    };
    const auto paths = picturePaths(folder, 5);
    // The rows run in order on one window and build on each other. The side bar rows keep the
    // picture shown by the row before: showing the bar turns title bar and tool bar hiding from
    // true, false to false, true, and hiding it turns them back. Moving a row changes what it
    // tests.
    const Case cases[] = {
        {"empty", [&] { window.show(nullptr, nullptr, DisplayMode::solo, {}, AnimateFlags::none); },
         false, false, false, Flag::empty},
        {"grid", [&] { window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none); },
         false, false, true, Flag::thumb},
        {"picture over grid",
         [&] { body->showImage(picture(paths[0]), list, std::nullopt, {}, false); }, false, false,
         true, Flag::thumb},
        {"picture",
         [&] { window.show(list, picture(paths[1]), DisplayMode::solo, {}, AnimateFlags::none); },
         true, false, true, Flag::solo},
        {"picture with side bar", [&] { window.showNavigation(nullptr); }, false, true, true,
         Flag::solo},
        {"picture without side bar", [&] { window.hideNavigation(); }, true, false, true,
         Flag::solo},
    };
    for (const auto& c : cases) {
        c.setUp();
        // Brings the chrome in line with the state just set up before it is read, so that a row
        // does not compare values left by the previous one.
        window.updateChrome();
        const auto got = chrome();
        EXPECT_EQ(got.titleBarAutoHidden, c.titleBarAutoHidden) << c.name;
        EXPECT_EQ(got.toolBarAutoHidden, c.toolBarAutoHidden) << c.name;
        EXPECT_EQ(got.background, c.background) << c.name;
        EXPECT_EQ(got.flag, c.flag) << c.name;
    }
}

TEST_F(PictureWindowTest, TheTitleBarCoversTheContentOnlyWhileItShows) {
    // Scroll views under the bar take their insets from what the window reports.
    const auto paths = picturePaths(folder, 5);
    // These steps also depend on their order: the last two hide and show the bar over the picture
    // that the second one put up.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"grid",
         [&] { window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none); }},
        {"picture",
         [&] { window.show(list, picture(paths[1]), DisplayMode::solo, {}, AnimateFlags::none); }},
        {"hidden", [&] { window.setTitleBarHidden(true); }},
        {"shown", [&] { window.setTitleBarHidden(false); }},
    };
    for (const auto& [name, setUp] : cases) {
        setUp();
        // The expected overlap comes from the window's own hidden state, so every step checks that
        // the two reports agree with it: the layout height is the full frame height while the bar
        // is hidden, and less by the bar's height while it shows.
        const double covered = window.isTitleBarHidden() ? 0 : PictureWindow::kTitleBarHeight;
        EXPECT_EQ(window.titleBarOverlap(), covered) << name;
        EXPECT_EQ(window.contentLayoutRect().height(), window.frame().height() - covered) << name;
    }
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    EXPECT_FALSE(window.isTitleBarHidden()) << "the grid always shows the title bar";
    EXPECT_EQ(window.titleBarOverlap(), PictureWindow::kTitleBarHeight);
}

TEST_F(PictureWindowTest, TitleNamesThePositionAndPath) {
    // With nothing shown the title is the application's name. The second half of the pair is the
    // path, which stays empty for the grid and is set for a picture.
    EXPECT_EQ(window.titleText().first, "Glintmosaic");
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    EXPECT_EQ(window.titleText().first, "(5)  ");
    EXPECT_EQ(window.titleText().second, std::nullopt);
    const auto third = list->images()->at(2);
    window.show(list, third, DisplayMode::solo, {}, AnimateFlags::none);
    EXPECT_EQ(window.titleText().first, "(3/5)  " + third->path());
    EXPECT_EQ(window.titleText().second, third->path());
    // A picture from another folder has no index in the list, so there is no position to print and
    // the title is the bare path.
    const auto stranger = picture(picturePaths(pictureFolder("stranger", 1), 1)[0]);
    body->soloView()->show(stranger, list);
    EXPECT_EQ(window.titleText().first, stranger->path());
}

// Files added to or removed from the folder change the grid, and the count in the title with it,
// down to a folder left empty.
TEST_F(PictureWindowTest, TheGridsTitleCountFollowsItsReloads) {
    using gm::sources::testing::FakeImageRef;
    auto changing = gm::sources::testing::FakeScanner::make("/t");
    gm::sources::ImageList pictures;
    for (const char* name : {"/t/a.jpg", "/t/b.jpg", "/t/c.jpg"})
        pictures.push_back(FakeImageRef::named(name));
    changing->prepare(pictures);
    changing->load();
    window.show(changing, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    const auto title = [&] { return window.toolBar()->titleLayer()->string(); };
    ASSERT_EQ(title(), "(3)  /t");
    // Showing the grid must have installed this callback, because the loop below calls it by hand
    // where a real grid would report its own reload.
    ASSERT_TRUE(fixture.grid()->itemsReloaded);
    struct Step {
        std::size_t count;
        const char* shown;
    };
    for (const Step step : {Step{4, "(4)  /t"}, Step{1, "(1)  /t"}, Step{0, "(0)  /t"}}) {
        SCOPED_TRACE(step.shown);
        // Growing from 3 to 4 appends new.jpg; shrinking to 1 leaves a.jpg, and to 0 leaves
        // nothing. The fill value is used when the list grows and ignored when it shrinks.
        pictures.resize(step.count, FakeImageRef::named("/t/new.jpg"));
        changing->prepare(pictures);
        changing->reload();
        fixture.grid()->itemsReloaded();
        EXPECT_EQ(title(), step.shown);
    }
}

// The same for a picture shown alone: its position and the count follow the folder's files.
TEST_F(PictureWindowTest, ThePicturesTitlePositionFollowsItsFoldersFiles) {
    const std::string dir = pictureFolder("solo-title", 3);
    const std::string added = dir + "/+added.png";  // sorts before 0.png
    // A copy left by a run that stopped halfway would make the starting count 4. Removing a file
    // that does not exist is not an error.
    std::filesystem::remove(added);
    const auto scanner = gm::sources::ScannerPool::local(dir, nullptr, ScannerSortKey::name);
    scanner->load();
    const auto last = scanner->images()->at(2);
    window.show(scanner, last, DisplayMode::solo, {}, AnimateFlags::none);
    settle();
    // The title shows in the tool bar, kept shown here as when the pointer rests over it.
    window.updateChrome();
    window.setTitleBarAutoHidden(false);
    window.setTitleBarHidden(false);
    window.setToolBarAutoHidden(false);
    ASSERT_TRUE(window.toolBar());
    ASSERT_FALSE(window.toolBar()->isHidden());
    const auto title = [&] { return window.toolBar()->titleLayer()->string(); };
    ASSERT_EQ(title(), "(3/3)  " + last->path());
    // The new file sorts first and pushes the shown picture along, so its position must move as
    // well as the count: 3 of 3 becomes 4 of 4. A file sorted last would have changed the count
    // alone.
    std::filesystem::copy_file(dir + "/0.png", added);
    scanner->reload();
    EXPECT_EQ(title(), "(4/4)  " + last->path());
    std::filesystem::remove(added);
    scanner->reload();
    EXPECT_EQ(title(), "(3/3)  " + last->path());
}

// Four things are open at once, and each press takes away one: the inspector, then the side bar,
// then the picture over the grid. The owner is asked to close the window on the fourth press, when
// the bare grid is left.
TEST_F(PictureWindowTest, EscClosesOneThingAtATime) {
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    body->showImage(list->images()->at(0), list, std::nullopt, {}, false);
    window.showNavigation(nullptr);
    fixture.owner->inspector = true;

    window.cancelOperation();
    EXPECT_FALSE(fixture.owner->inspector);
    EXPECT_TRUE(window.isNavigationShown());
    window.cancelOperation();
    EXPECT_FALSE(window.isNavigationShown());
    EXPECT_EQ(body->state(), BodyState::pictureOverGrid);
    window.cancelOperation();
    EXPECT_EQ(body->state(), BodyState::grid);
    EXPECT_EQ(fixture.owner->closes, 0);
    window.cancelOperation();
    EXPECT_EQ(fixture.owner->closes, 1);
}

TEST_F(PictureWindowTest, ReturnOpensACardOverTheGridAndEscComesBack) {
    gm::platform::Event returnKey;
    returnKey.type = gm::platform::EventType::keyDown;
    returnKey.keyCode = 0x24;
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    fixture.grid()->matching = true;
    // A copy of the same event, so the modifier is the one difference between the two presses. It
    // goes first, while the grid still shows, and must leave it showing.
    auto shift = returnKey;
    shift.modifierFlags = gm::platform::ModifierFlags::shift;
    window.keyDown(shift);
    EXPECT_EQ(body->state(), BodyState::grid);
    window.keyDown(returnKey);
    ASSERT_EQ(body->state(), BodyState::pictureOverGrid);
    EXPECT_EQ(body->soloView()->imageRef(), list->move(0));
    window.cancelOperation();
    EXPECT_EQ(body->state(), BodyState::grid);
    EXPECT_EQ(fixture.owner->closes, 0);
}

// The owner keeping the display awake does not make the window pinned: its level does.
TEST_F(PictureWindowTest, ThePinFaceReadsTheWindowsLevel) {
    EXPECT_FALSE(window.isPinned());
    fixture.owner->pinned = true;
    EXPECT_FALSE(window.isPinned());
    fixture.owner->pinned = false;
    // The owner's flag is false again here, so the level alone accounts for the change.
    window.setLevel(gm::platform::WindowLevel::floating);
    EXPECT_TRUE(window.isPinned());
    window.setLevel(gm::platform::WindowLevel::normal);
    EXPECT_FALSE(window.isPinned());
}

namespace {

class PictureWindowClockTest : public PictureWindowTest {
  protected:
    // Moves the clock in steps of 0.05 seconds and fires a frame after each, so animations pass
    // through their middle states. One second takes 20 frames; a length that is no multiple of the
    // step is rounded up, 0.12 taking 3.
    void run(double seconds) {
        for (int i = 0; i < seconds / 0.05; ++i) {
            clock.clock.advance(0.05);
            clock.clock.fireFrame();
        }
    }
    // Belongs to the derived class, so it is built after the base fixture's window and destroyed
    // before it.
    gm::platform::ManualClockScope clock;
};

}  // namespace

TEST_F(PictureWindowClockTest, ATipOnTheOverlayGoesWhenTheTitleBarHidesTheToolbar) {
    using gm::widgets::TipLayer;
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    window.updateChrome();
    const auto toolBar = window.toolBar();
    ASSERT_TRUE(toolBar);
    ASSERT_FALSE(window.isTitleBarHidden());
    ASSERT_FALSE(toolBar->isHidden());
    run(1);  // the window's fit to the grid, whose layout hides tips, is over
    window.showToolTip("Tip", *toolBar->layer());
    // The extra 0.2 seconds, four steps of the clock, takes the run clearly past the delay
    // whatever its length.
    run(TipLayer::kDefaultDelay + 0.2);
    EXPECT_EQ(TipLayer::shared()->superlayer(), window.overlay()->layer());

    // The tip hangs on the overlay's layer and not on the tool bar's, so hiding the bar does not
    // carry it along; it has to be dismissed and then detached once its fade is over.
    window.setTitleBarHidden(true);
    run(TipLayer::kFadeDuration + 0.2);
    EXPECT_EQ(TipLayer::shared()->superlayer(), nullptr);
}

TEST_F(PictureWindowClockTest, PlacingAWindowWhoseFitStillAnimatesKeepsTheFittedSize) {
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    fixture.grid()->ideal = {2000, 2000};  // more than the screen holds
    run(1);
    // A new window is built centred on the screen at its minimum size.
    const Rect screen = gm::platform::Window::mainScreenVisibleFrame();
    // Half of 300 is taken off each middle coordinate, which puts the window's centre on the
    // screen's centre.
    window.setFrame({screen.midX() - 150, screen.midY() - 150, 300, 300});
    // A shown window fitted, then placed while the fit still animates (a hidden one takes the
    // fitted frame at once).
    window.orderFront();
    window.fitWindow(true, true);
    // The target is where the fit is heading, while frame() is where the window is now. The check
    // that they differ makes sure the fit is still under way; had it landed, the placement would
    // have nothing to cut short.
    const Rect fitted = window.targetFrame();
    ASSERT_NE(fitted.size, window.frame().size);
    window.moveTo(gm::foundation::WindowPosition::center, false, false);
    // The fit's end, run as the placement cut it short, leaves the flag to the placement.
    EXPECT_TRUE(window.isAnimateResize());
    run(1);
    EXPECT_EQ(window.frame().size, fitted.size);
    EXPECT_FALSE(window.isAnimateResize());
    EXPECT_EQ(fixture.owner->live, std::nullopt);
}

// Frozen for a swap, a window flies into a card smaller than any body; before that it keeps
// the body's minimum.
TEST_F(PictureWindowTest, AWindowFrozenForASwapShrinksBelowTheBodysMinimum) {
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    const Rect card{300, 300, 120, 90};
    window.setFrame(card, true);
    EXPECT_GE(window.frame().width(), PictureWindow::minimumWindowSize.width);
    window.prepareSwapSnapshot();
    window.setFrame(card, true);
    EXPECT_EQ(window.frame(), card);
}

TEST_F(PictureWindowTest, ABounceWithoutIconOrTextDoesNotPrompt) {
    // The count covers the whole process and may already be above zero, so both checks compare
    // with its value at this point.
    auto beeps = gm::platform::beepCount();
    window.promptErrorAndBounce(AnimateFlags::left, std::nullopt, std::nullopt);
    EXPECT_EQ(gm::platform::beepCount(), beeps);
    window.promptErrorAndBounce(AnimateFlags::none, gm::icons::IconId::noPicture, "No Next!");
    EXPECT_EQ(gm::platform::beepCount(), beeps + 1);
}

TEST_F(PictureWindowTest, TheSideBarWidensTheWindowToTheLeft) {
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    window.makeKeyAndOrderFront();  // a shown window follows its minimum size at once
    // Narrower windows too, down to the minimum, whose larger minimum with the bar must not
    // widen them on top of the bar's own width.
    for (const double width : {500.0, 400.0, 300.0}) {
        SCOPED_TRACE(width);
        window.setFrame({300, 150, width, 400});
        const Rect before = window.frame();
        // Converting to a null view gives window coordinates; adding the window's origin turns
        // them into screen coordinates, which can be compared across a change of the window's
        // frame.
        const Rect bodyOnScreen =
            body->convertRectToView(body->bounds(), nullptr).offsetBy(before.x(), before.y());
        window.showNavigation(nullptr);
        ASSERT_TRUE(nav);
        EXPECT_EQ(nav->shown, list);
        EXPECT_EQ(nav->style, 0);
        // The left edge moves from 300 to 100 by the bar's 200 and the width grows by the same
        // amount, 500 becoming 700, so the right edge and the body stay where they were.
        EXPECT_EQ(window.frame(), (Rect{100, 150, width + 200, 400}));
        const Rect bodyNow = body->convertRectToView(body->bounds(), nullptr)
                                 .offsetBy(window.frame().x(), window.frame().y());
        EXPECT_EQ(bodyNow, bodyOnScreen);
        window.hideNavigation();
        EXPECT_EQ(window.frame(), before);
    }
}

// A width stored on a larger screen: the bar leaves the body its smallest width beside it, and
// showing and hiding it never takes the window off the screen.
TEST_F(PictureWindowTest, AStoredSideBarWidthPastTheScreenKeepsTheWindowOnIt) {
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    window.makeKeyAndOrderFront();
    const Rect screen = window.screenFrame();
    for (const double stored : {5000.0, 1e15}) {
        SCOPED_TRACE(stored);
        fixture.owner->settings.setNavbarWidth(stored);
        window.setFrame({300, 150, 400, 400});
        // The second round starts from the frame the first one left after hiding the bar, so an
        // error that builds up over repeated use shows as well.
        for (int round = 0; round < 2; ++round) {
            window.showNavigation(nullptr);
            ASSERT_TRUE(nav);
            EXPECT_TRUE(screen.contains(window.frame()));
            EXPECT_GE(body->frame().width(), PictureWindow::minimumWindowSize.width);
            window.hideNavigation();
            EXPECT_TRUE(screen.contains(window.frame()));
        }
    }
}

// The bar's edge dragged wider widens the window on its right up to the screen's edge, and no
// further. The window is placed so that the edge comes before the bar's own limit.
TEST_F(PictureWindowTest, DraggingTheSideBarWiderStopsAtTheScreensEdge) {
    window.makeKeyAndOrderFront();
    const Rect screen = window.screenFrame();
    // The right edge lies at 450 - 300 = 150 short of the screen's edge, which is all the room a
    // drag has.
    window.setFrame({screen.maxX() - 450, 150, 300, 400});
    window.showNavigation(nullptr);
    const Rect shown = window.frame();
    window.navigationDidResize(false, {300, shown.height()});
    EXPECT_EQ(window.frame().width(), shown.width() + 100);
    // From 200 to 800 would need 600 more, but 150 are left, so the window stops at the screen's
    // edge and the bar at 350. The body keeps its 300.
    window.navigationDidResize(false, {800, shown.height()});
    EXPECT_EQ(window.frame().maxX(), screen.maxX());
    EXPECT_EQ(nav->view()->frame().width(), 200 + screen.maxX() - shown.maxX());
    EXPECT_EQ(body->frame().width(), 300);
    // Widening is measured from the bar's width when it was shown, not from the last step: 250
    // gives 50 more than the start, even after the drag ran into the edge.
    window.navigationDidResize(false, {250, shown.height()});
    EXPECT_EQ(window.frame().width(), shown.width() + 50);
}

TEST_F(PictureWindowTest, ASideBarWithNothingShownOpensTheFavourites) {
    // The window has been given no list, so there is none to pass to the bar and it opens on the
    // favourites instead.
    window.showNavigation(nullptr);
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->favorite);
}

TEST_F(PictureWindowTest, DraggingTheSideBarEdgeWidensOnTheRightAndStoresTheWidth) {
    // A window at its minimum width: the drag's larger minimum must not widen it twice.
    window.makeKeyAndOrderFront();
    window.setFrame({300, 150, 300, 400});
    window.showNavigation(nullptr);
    const Rect shown = window.frame();
    // False reports a step of a drag still going on, and true below reports its end, after which
    // the width is found in the settings. Here the bar goes from 200 to 250, so the window gains
    // 50 on the right and its origin stays.
    window.navigationDidResize(false, {250, shown.height()});
    EXPECT_EQ(window.frame(), (Rect{shown.x(), shown.y(), shown.width() + 50, shown.height()}));
    EXPECT_EQ(body->frame().width(), 300);
    window.navigationDidResize(true, {250, shown.height()});
    EXPECT_EQ(fixture.owner->config().navbarWidth(), 250);
    // A bar dragged down to nothing and released counts as hidden: the owner is told once, and 200
    // is stored in place of 0, so the next showing has a usable width.
    window.navigationDidResize(false, {0, shown.height()});
    window.navigationDidResize(true, {0, shown.height()});
    EXPECT_EQ(fixture.owner->config().navbarWidth(), 200);
    EXPECT_EQ(fixture.owner->navigationHides, 1);
}

TEST_F(PictureWindowTest, AnEmptyWindowRefitsToTheDefaultSizeUnlessFixed) {
    window.setFrame({100, 50, 700, 400});
    fixture.owner->config().setFixedWindowSize(true);
    window.fitWindow(false, false);
    EXPECT_EQ(window.frame(), (Rect{100, 50, 700, 400}));
    // The second argument makes the fit go ahead in spite of the fixed size, as the same call with
    // false left the frame alone.
    window.fitWindow(false, true);
    EXPECT_EQ(window.frame().size, (gm::platform::Size{500, 500}));
    // Settings outlive the fixture, so the flag is put back for the tests that follow. A failed
    // EXPECT does not return early, so this line is still reached.
    fixture.owner->config().setFixedWindowSize(false);
}

TEST_F(PictureWindowTest, SizeCommandsLeaveAnEmptyWindowWhereItIs) {
    window.setFrame({100, 50, 700, 400});
    // Set beforehand so that the check at the end shows the commands clear it, even though they
    // have no picture to size.
    fixture.owner->live = gm::platform::Size{300, 300};
    window.toggleActualSize(std::nullopt);
    window.fitForScreen();
    window.fitForPicture(std::nullopt);
    EXPECT_EQ(window.frame(), (Rect{100, 50, 700, 400}));
    EXPECT_EQ(fixture.owner->live, std::nullopt);
}

TEST_F(PictureWindowTest, OnlyAFittedPictureAloneGivesAnAspectRatio) {
    EXPECT_EQ(window.pictureAspectRatio(), std::nullopt);
    const auto paths = picturePaths(pictureFolder("ratio2", 1, 1600, 800), 1);
    window.show(nullptr, picture(paths[0]), DisplayMode::solo, {}, AnimateFlags::none);
    // The picture may still be loading when show returns, so the main queue is run until it is
    // done. The ratio below comes from its size, 1600 by 800, which gives 2.0.
    ASSERT_TRUE(gm::platform::runMainUntil([&] { return body->soloView()->isLoaded(); }, 30));
    EXPECT_EQ(body->soloView()->zoomRatio(), 0);
    EXPECT_EQ(window.pictureAspectRatio(), 2.0);
    // The same fitted picture gives no ratio once the window's size is fixed; the flag is cleared
    // again before the grid is tried, so that the last check rests on the grid alone.
    fixture.owner->config().setFixedWindowSize(true);
    EXPECT_EQ(window.pictureAspectRatio(), std::nullopt);
    fixture.owner->config().setFixedWindowSize(false);
    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    EXPECT_EQ(window.pictureAspectRatio(), std::nullopt);
}
