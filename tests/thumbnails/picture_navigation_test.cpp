// SPDX-License-Identifier: MIT
#include "thumbnails/picture_navigation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "commands/context_menu.h"
#include "commands/user_info.h"
#include "fakes/fake_scanner.h"
#include "foundation/config_keys.h"
#include "navigation_fakes.h"
#include "platform/dispatch/timers.h"
#include "platform/settings/settings_store.h"
#include "platform/text/localized.h"
#include "platform/views/view_snapshot.h"
#include "platform/windows/window.h"
#include "sources/favorite_data.h"
#include "sources_test_support.h"
#include "still_image_ref.h"
#include "support/same_pixels.h"
#include "thumbnails/thumbnail_scroll_view.h"
#include "widgets/empty_background_layer.h"

namespace gm::thumbnails {
namespace {

using platform::Event;
using platform::EventType;
using platform::Point;
using sources::testing::FakeScanner;
using testing::FakeNavigationHost;
using testing::StillImageRef;

// Drives a real side bar against the fake host: tests show an in-memory folder, let the manual
// clock run until the cards are there, then send clicks, drags or drops and read what the host
// recorded. Events are built by hand in window coordinates and passed straight to the bar's
// handlers. The bar and the host are joined both ways in the set-up, so a drag really resizes the
// bar. Favourites are stored outside the fixture, so tests that add some also take them out again.
class PictureNavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bar = PictureNavigation::make({0, 0, 250, 600});
        // The host learns of the bar first, so that a resize asked for at any later point finds
        // it.
        host->bar = bar;
        bar->setHost(host);
    }

    // A listed folder with `folders` sub-folders (each holding `inner` pictures)
    // and `pictures` pictures of its own.
    std::shared_ptr<FakeScanner> folder(const std::string& url, int folders, int pictures,
                                        int inner = 1) {
        auto scanner = FakeScanner::make(url);
        sources::ScannerList dirs;
        for (int i = 0; i < folders; ++i) {
            // Each sub-folder is given its parent when made, which lets the bar go back to that
            // same scanner object.
            auto sub = FakeScanner::make(url + "/sub" + std::to_string(i), scanner);
            sources::ImageList subImages;
            for (int k = 0; k < inner; ++k) {
                subImages.push_back(StillImageRef::make(
                    sub->url().value() + "/" + std::to_string(k) + ".jpg", 40, 30));
            }
            sub->prepare(subImages);
            sub->load();
            // Tests fetch the last sub-folder with keep.back(), so the order matters. The outer
            // scanner is not put here; the caller holds it.
            keep.push_back(sub);
            dirs.push_back(sub);
        }
        sources::ImageList images;
        for (int i = 0; i < pictures; ++i) {
            images.push_back(StillImageRef::make(url + "/p" + std::to_string(i) + ".jpg", 40, 30));
        }
        scanner->prepare(images, dirs);
        scanner->load();
        return scanner;
    }

    // Shows the scanner and lets the list fill and lay out.
    void showAndFill(const sources::ScannerPtr& scanner) {
        bar->show(scanner);
        settle();
    }
    void settle() { settle(bar.get()); }
    // Takes null for a bar that has been freed: the clock still runs its 3 seconds, so work left
    // behind gets its chance to fire, but nothing is laid out.
    void settle(PictureNavigation* shown) {
        for (int i = 0; i < 60; ++i) {
            clock.clock.advance(0.05);
            clock.clock.fireFrame();
            if (shown) shown->thumbScroll()->document()->layoutIfNeeded();
        }
    }
    const std::vector<ThumbnailCardPtr>& cards() const {
        return bar->thumbScroll()->document()->cards();
    }
    // An event at the centre of the card, in the bar's (root) coordinates.
    Event eventOn(const ThumbnailCardPtr& card, platform::ModifierFlags flags = {}) const {
        const auto& scroll = bar->thumbScroll();
        // The card's frame counts y from the top of the document, the scroll view from its own
        // bottom edge. The scroll offset is taken off first and the rest turned over: with a view
        // 500 high and no scrolling, a card centred at 40 lies at 460.
        const platform::Rect f = card->frame();
        const Point inScroll{f.midX() - scroll->scrollOffset().x,
                             scroll->bounds().height() - (f.midY() - scroll->scrollOffset().y)};
        Event event;
        // The same event serves the right-click and double-click tests, since those call the
        // handler they want directly.
        event.type = EventType::leftMouseUp;
        event.locationInWindow = scroll->convertPointToView(inScroll, nullptr);
        event.modifierFlags = flags;
        event.clickCount = 1;
        return event;
    }
    static Event eventAt(Point point, EventType type = EventType::leftMouseDown) {
        Event event;
        event.type = type;
        event.locationInWindow = point;
        event.clickCount = 1;
        return event;
    }

    // Declared first and so destroyed last: the bar and the host go away while the manual clock is
    // still in place.
    platform::ManualClockScope clock;
    std::shared_ptr<FakeNavigationHost> host = std::make_shared<FakeNavigationHost>();
    std::shared_ptr<PictureNavigation> bar;
    std::vector<sources::ScannerPtr> keep;
};

TEST_F(PictureNavigationTest, EachStyleLaysTheListOutItsWayAndIsStored) {
    // The flag passed in and the flag kept are separate columns because values out of range are
    // clamped: 5 is kept as 2 and -3 as 0, in the bar and in the settings alike.
    struct Case {
        std::int64_t set, stored, column;
        LayoutMode mode;
        double space;
    };
    for (const Case& c :
         {Case{0, 0, 0, LayoutMode::list, 1}, Case{1, 1, 1, LayoutMode::masonry, 10},
          Case{2, 2, 2, LayoutMode::masonry, 10}, Case{5, 2, 2, LayoutMode::masonry, 10},
          Case{-3, 0, 0, LayoutMode::list, 1}}) {
        bar->setStyleFlag(c.set);
        const auto& document = bar->thumbScroll()->document();
        EXPECT_EQ(bar->styleFlag(), c.stored) << c.set;
        EXPECT_EQ(host->controller.settings.navbarStyleFlag(), c.stored) << c.set;
        EXPECT_EQ(document->cardColumn(), c.column) << c.set;
        EXPECT_EQ(document->layoutMode(), c.mode) << c.set;
        EXPECT_EQ(document->cardSpace(), c.space) << c.set;
    }
}

TEST_F(PictureNavigationTest, TheListStartsBelowTheTitleBarAndTakesNoInset) {
    // The bar reaches under the window's title bar with its buttons; its list starts below.
    auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 250, 600));
    window->setContentView(std::make_shared<platform::View>());
    // A title bar of 30 points lies over the content here. The list has to begin below it by its
    // frame, as the zero inset and zero offset checks show, not by padding inside the scroll view.
    window->setTitleBarOverlap(30);
    window->contentView()->addSubview(bar);
    const auto& list = bar->thumbScroll();
    EXPECT_LE(list->convertRectToView(list->bounds(), nullptr).maxY(),
              window->contentLayoutRect().maxY());
    EXPECT_EQ(list->topContentInset(), 0);
    EXPECT_EQ(list->scrollOffset().y, 0);
}

TEST_F(PictureNavigationTest, TheStyleButtonCyclesThroughTheThreeStyles) {
    // Starting from the last style shows the wrap: 2 goes to 0, then 0 to 1.
    bar->setStyleFlag(2);
    bar->toggleStyle();
    EXPECT_EQ(bar->styleFlag(), 0);
    EXPECT_EQ(bar->thumbScroll()->document()->layoutMode(), LayoutMode::list);
    bar->toggleStyle();
    EXPECT_EQ(bar->styleFlag(), 1);
}

TEST_F(PictureNavigationTest, AStyleIsKeptWithoutAController) {
    // With no controller there are no settings to write to, so the bar has to remember the flag
    // itself.
    host->withController = false;
    bar->setStyleFlag(1);
    EXPECT_EQ(bar->styleFlag(), 1);
}

TEST_F(PictureNavigationTest, ShowsAFoldersSubFoldersThenItsPictures) {
    const auto scanner = folder("/home/u/pics", 2, 3);
    showAndFill(scanner);
    // Two sub-folders and three pictures; the folder checks below rely on sub-folders taking the
    // first places.
    ASSERT_EQ(cards().size(), 5u);
    EXPECT_TRUE(cards()[0]->isFolder());
    EXPECT_TRUE(cards()[1]->isFolder());
    EXPECT_FALSE(cards()[2]->isFolder());
    EXPECT_EQ(bar->titleLayer()->string().empty(), false);
    EXPECT_FALSE(bar->thumbScroll()->document()->pauseDisplay());
}

TEST_F(PictureNavigationTest, ShowingTheSameScannerAnswersFalseAndChangesNothing) {
    const auto scanner = folder("/home/u/pics", 0, 2);
    showAndFill(scanner);
    // Empty until the completion runs, so the check tells an answer of false from no answer at
    // all.
    std::optional<bool> answer;
    bar->show(scanner, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, false);
}

TEST_F(PictureNavigationTest, ABarFreedWhileItsListLoadsNeverAnswers) {
    bool answered = false;
    bar->show(folder("/home/u/pics", 1, 2), [&](bool) { answered = true; });
    // This frees the bar, since the host holds it weakly. Settling with null then runs the timers
    // that the load left behind, and none of them may call the completion.
    bar.reset();
    settle(nullptr);
    EXPECT_FALSE(answered);
}

TEST_F(PictureNavigationTest, ScannerChangesReloadOnceAfterTheLastAndCurrentPictureMovesDoNot) {
    const auto scanner = folder("/home/u/pics", 0, 2);
    showAndFill(scanner);
    // The folder now lists one picture instead of two, so the card count tells whether the bar has
    // reloaded: 2 is the old list, 1 the new one.
    scanner->prepare({StillImageRef::make("/home/u/pics/q.jpg", 40, 30)});
    scanner->reload();
    // A move of the current picture is not a change of content. Even after 0.2 seconds the old two
    // cards stand.
    bar->scannerChanged(scanner, sources::ScannerChangeType::imageIndex, {});
    clock.clock.advance(0.2);
    bar->thumbScroll()->document()->layoutIfNeeded();
    EXPECT_EQ(cards().size(), 2u);
    // Three changes 0.05 seconds apart, and still no reload 0.05 after the last, so a burst waits
    // for quiet. Settling lets the delay run out and the list drops to one card.
    for (int i = 0; i < 3; ++i) {
        bar->scannerChanged(scanner, sources::ScannerChangeType::updated, {});
        clock.clock.advance(0.05);
    }
    EXPECT_EQ(cards().size(), 2u);
    settle();
    EXPECT_EQ(cards().size(), 1u);
}

TEST_F(PictureNavigationTest, FavouritesModeReadsFavoriteAndBackFollowsTheHeldFolder) {
    bar->setShowedFavorite(true);
    EXPECT_EQ(bar->titleLayer()->string(), platform::localizedString("Favorite"));
    // No folder has been shown yet, so there is nothing to go back to from the favourites.
    EXPECT_TRUE(bar->upperBtn()->disable());
    bar->setShowedFavorite(false);
    bar->show(folder("/home/u/pics", 0, 1));
    // The folder shown before stays held behind the favourites, which is why back is enabled now;
    // pressing it leaves the favourites.
    bar->setShowedFavorite(true);
    EXPECT_FALSE(bar->upperBtn()->disable());
    bar->clickUpper();
    EXPECT_FALSE(bar->showedFavorite());
}

TEST_F(PictureNavigationTest, BackStopsAtTheUsersFolder) {
    // The home folder is where going back ends, so the test sets it instead of relying on the real
    // one.
    sources::ScopedEnv home("HOME", "/home/u");
    bar->show(folder("/home/u/pics", 0, 1));
    EXPECT_FALSE(bar->upperBtn()->disable());
    EXPECT_EQ(bar->parentURL(), "/home/u");
    bar->show(folder("/home/u", 0, 1));
    EXPECT_EQ(bar->parentURL(), std::nullopt);
    EXPECT_TRUE(bar->upperBtn()->disable());
    // Pressing back with no parent changes nothing, even when called past the disabled button.
    bar->clickUpper();
    EXPECT_TRUE(bar->upperBtn()->disable());
    EXPECT_EQ(bar->scanner()->url(), "/home/u");
}

TEST_F(PictureNavigationTest, BackGoesToTheParentScannerFirst) {
    const auto top = folder("/srv/a", 1, 0);
    // The only sub-folder of the folder above, whose parent is that scanner. The check compares
    // pointers: back must return to the very same object, not to a new one for its address.
    const auto sub = std::static_pointer_cast<sources::Scanner>(keep.back());
    bar->show(sub);
    EXPECT_FALSE(bar->upperBtn()->disable());
    bar->clickUpper();
    EXPECT_EQ(bar->scanner(), top);
}

TEST_F(PictureNavigationTest, APressInTheResizeStripDragsTheWidthAndMakesNoClick) {
    // The drag is limited by the width of the view around the bar: 400 here, so no more than 380
    // is offered.
    auto content = std::make_shared<platform::View>(platform::Rect{0, 0, 400, 600});
    content->addSubview(bar);
    bar->mouseDown(eventAt({245, 300}));
    EXPECT_TRUE(bar->isDragResizing());
    // The pointer goes below half the minimum, across the minimum, then past the cap. 99 gives 0,
    // 100 gives 200, 150 gives 200 again and is not reported, 350 is reported once, and 390 gives
    // 380.
    for (double x : {99.0, 100.0, 150.0, 350.0, 350.0, 390.0}) {
        bar->mouseDragged(eventAt({x, 300}, EventType::leftMouseDragged));
    }
    bar->mouseUp(eventAt({390, 300}, EventType::leftMouseUp));
    EXPECT_FALSE(bar->isDragResizing());
    std::vector<double> widths;
    for (const auto& r : host->resizes) widths.push_back(r.width);
    // The last 380 comes from the release, which is reported even though the width is unchanged,
    // and is the one marked final.
    EXPECT_EQ(widths, (std::vector<double>{0, 200, 350, 380, 380}));
    ASSERT_FALSE(host->resizes.empty());
    EXPECT_TRUE(host->resizes.back().final);
    EXPECT_FALSE(host->resizes.front().final);
}

TEST_F(PictureNavigationTest, APressElevenPointsFromTheEdgeIsAnOrdinaryPress) {
    // The strip of a bar 250 wide begins at 240, so 239 is just outside it.
    bar->mouseDown(eventAt({239, 300}));
    EXPECT_FALSE(bar->isDragResizing());
    bar->mouseUp(eventAt({239, 300}, EventType::leftMouseUp));
    EXPECT_TRUE(host->resizes.empty());
}

TEST_F(PictureNavigationTest, ClickingAPictureShowsItInTheWindowInItsMode) {
    const auto scanner = folder("/home/u/pics", 0, 3);
    showAndFill(scanner);
    // The mode comes from the window's controller at the time of the click, so changing it here
    // must show in the recorded call.
    host->controller.mode = DisplayMode::masonry;
    bar->onClick(eventOn(cards()[1]));
    ASSERT_EQ(host->shown.size(), 1u);
    EXPECT_EQ(host->shown[0].scanner, scanner);
    EXPECT_EQ(host->shown[0].picture, cards()[1]->imageRef());
    EXPECT_EQ(host->shown[0].mode, DisplayMode::masonry);

    // Without a controller to ask, the bar falls back to the solo mode.
    host->withController = false;
    bar->onClick(eventOn(cards()[2]));
    EXPECT_EQ(host->shown.back().mode, DisplayMode::solo);
}

TEST_F(PictureNavigationTest, ClickingAFolderShowsItAndAFolderOfFoldersAsAGrid) {
    const auto scanner = folder("/home/u/pics", 1, 1);
    showAndFill(scanner);
    bar->onClick(eventOn(cards()[0]));
    ASSERT_EQ(host->shown.size(), 1u);
    EXPECT_EQ(host->shown[0].scanner, cards()[0]->scanner());
    // No picture is named for a folder; the scanner alone is passed on.
    EXPECT_EQ(host->shown[0].picture, nullptr);
    EXPECT_EQ(host->shown[0].mode, DisplayMode::solo);

    // The sub-folder is made empty, then filled with a folder and no picture. With no picture of
    // its own to show alone, it has to open as a grid. It is prepared before the parent is shown,
    // so the card meets its final content.
    const auto parent = folder("/home/u/all", 1, 0, 0);
    auto onlyFolders = std::static_pointer_cast<FakeScanner>(keep.back());
    onlyFolders->prepare({}, {FakeScanner::make("/home/u/all/sub0/x", onlyFolders)});
    onlyFolders->reload();
    showAndFill(parent);
    bar->onClick(eventOn(cards()[0]));
    EXPECT_EQ(host->shown.back().mode, DisplayMode::adaptive);
}

TEST_F(PictureNavigationTest, ClickingAnEmptyFolderSaysNoPictureFound) {
    // The last argument leaves the sub-folder without pictures; it has no folders either, so there
    // is nothing to open.
    showAndFill(folder("/home/u/pics", 1, 0, 0));
    bar->onClick(eventOn(cards()[0]));
    EXPECT_TRUE(host->shown.empty());
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_EQ(host->errors[0].first, icons::IconId::noPicture);
    EXPECT_EQ(host->errors[0].second, platform::localizedString("No picture found!"));
}

TEST_F(PictureNavigationTest, CommandClickTogglesOneCardAndOpensNothing) {
    showAndFill(folder("/home/u/pics", 0, 3));
    const auto& document = bar->thumbScroll()->document();
    // The second call adds to the selection, so both cards are selected before the click. The
    // command click must then drop card 1 and leave card 0.
    document->select(cards()[0], false, false);
    document->select(cards()[1], false, true);
    bar->onClick(eventOn(cards()[1], platform::ModifierFlags::command));
    EXPECT_TRUE(cards()[0]->selected());
    EXPECT_FALSE(cards()[1]->selected());
    EXPECT_TRUE(host->shown.empty());
}

TEST_F(PictureNavigationTest, DoubleClickingAFolderEntersItInTheBarOnly) {
    showAndFill(folder("/home/u/pics", 2, 0));
    // Taken before the double click, because entering the folder replaces the cards.
    const auto entered = cards()[1]->scanner();
    bar->onDoubleClick(eventOn(cards()[1]));
    EXPECT_EQ(bar->scanner(), entered);
    EXPECT_TRUE(host->shown.empty());
}

TEST_F(PictureNavigationTest, DoubleClickingAnEmptyFolderSaysEmptyFolder) {
    // An empty folder is not entered on a double click: the host is told, with another icon and
    // text than for a single click.
    showAndFill(folder("/home/u/pics", 1, 0, 0));
    bar->onDoubleClick(eventOn(cards()[0]));
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_EQ(host->errors[0].first, icons::IconId::folder);
    EXPECT_EQ(host->errors[0].second, "Empty Folder");
}

TEST_F(PictureNavigationTest, DoubleClickingAPictureOverAGridOpensItInTheSoloView) {
    const auto scanner = folder("/home/u/pics", 0, 2);
    showAndFill(scanner);
    // The window is no longer in its solo view, so the picture goes to the body, along with the
    // scanner it belongs to, and opens over the grid.
    host->body.soloView = false;
    bar->onDoubleClick(eventOn(cards()[1]));
    ASSERT_EQ(host->body.shownOverGrid.size(), 1u);
    EXPECT_EQ(host->body.shownOverGrid[0].first, cards()[1]->imageRef());
    EXPECT_EQ(host->body.shownOverGrid[0].second, scanner);
}

TEST_F(PictureNavigationTest, RightClickSelectsTheCardAndOffersItsFiles) {
    std::vector<std::vector<std::string>> offered;
    // The presenter is shared by all menus and holds a reference to the local list, so it is
    // cleared at the end of the test. It records the files each menu would act on in place of
    // opening one.
    commands::ContextMenu::setPresenter(
        [&](commands::ContextMenu& menu, Point, const platform::View*) {
            const auto* files = commands::extraFiles(menu.userInfo() ? &*menu.userInfo() : nullptr);
            offered.push_back(files ? *files : std::vector<std::string>{});
        });
    showAndFill(folder("/home/u/pics", 0, 3));
    bar->onRightClick(eventOn(cards()[2]));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], std::vector<std::string>{"/home/u/pics/p2.jpg"});
    EXPECT_TRUE(cards()[2]->selected());

    // Card 2 is already selected, so a right click on it keeps the wider selection and the menu
    // offers both files. In the first click nothing was selected, and the card under the pointer
    // became the selection.
    bar->thumbScroll()->document()->select(cards()[0], false, true);
    bar->onRightClick(eventOn(cards()[2]));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].size(), 2u);

    // The bar is 600 high with y counted from the bottom, so 590 lies 10 points under the top,
    // above the list. No further menu may open.
    bar->onRightClick(eventAt({20, 590}, EventType::rightMouseUp));  // the header
    EXPECT_EQ(offered.size(), 2u);
    commands::ContextMenu::setPresenter(nullptr);
}

TEST_F(PictureNavigationTest, DroppedFilesBecomeFavouritesOnce) {
    sources::TempFolder temp;
    const std::vector<std::string> paths = {temp.writeFile("a.jpg", "\xff\xd8\xff"),
                                            temp.makeFolder("album")};
    platform::DragInfo info;
    info.paths = paths;
    EXPECT_EQ(bar->draggingEntered(info), platform::DragOperation::copy);
    EXPECT_TRUE(bar->performDragOperation(info));
    EXPECT_EQ(host->activations, 1);
    // The stored list may hold other entries, so each dropped path is looked up instead of
    // comparing the whole list.
    const auto favourites = sources::FavoriteData::paths(0);
    for (const auto& p : paths) {
        EXPECT_NE(std::find(favourites.begin(), favourites.end(), p), favourites.end()) << p;
    }
    // Both paths are favourites by now, so the same drop adds nothing, is answered with false and
    // leaves the list as it was.
    EXPECT_FALSE(bar->performDragOperation(info));
    EXPECT_EQ(sources::FavoriteData::paths(0), favourites);
    // The favourites outlast this fixture, so the two are removed for the tests that follow.
    sources::FavoriteData::remove(paths, 0);
    settle();  // lets the drop cover's fades end
}

// A drop the favourites file refuses (a FIFO under its name) is refused and told, naming it.
TEST_F(PictureNavigationTest, ADropTheFavouritesFileRefusesIsToldAndNotKept) {
    sources::TempFolder temp;
    platform::DragInfo info;
    info.paths = {temp.writeFile("a.jpg", "\xff\xd8\xff")};
    const std::string file = platform::SettingsStore::suite("favorite").filePath();
    ::unlink(file.c_str());
    // The favourites file is replaced by a FIFO at the same path, which makes the save fail.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(bar->performDragOperation(info));
    ::testing::internal::GetCapturedStderr();
    // Frees the path, so that later tests can write an ordinary file there again.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    // A refused drop must not linger as a favourite in memory either.
    EXPECT_FALSE(sources::FavoriteData::contains(info.paths, 0));
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_EQ(host->errors.front().second, "Can't Save: " + file);
    settle();
}

TEST_F(PictureNavigationTest, ADropWithoutLocalFilesIsRefused) {
    // With no paths in it, the drop is turned down on entry as well as on release, and the window
    // is not brought forward.
    platform::DragInfo info;
    EXPECT_EQ(bar->draggingEntered(info), platform::DragOperation::none);
    EXPECT_FALSE(bar->performDragOperation(info));
    EXPECT_EQ(host->activations, 0);
    settle();
}

TEST_F(PictureNavigationTest, FollowsTheSoloPictureIntoItsSubFolder) {
    const auto scanner = folder("/home/u/pics", 2, 1);
    showAndFill(scanner);
    // The picture lies in the second sub-folder, not in the list itself, so the card to select is
    // that folder's, at index 1.
    const auto inside = std::static_pointer_cast<sources::Scanner>(keep.back())->images()->front();
    host->body.soloPicture = inside;
    bar->_updateSelected();
    ASSERT_TRUE(bar->thumbScroll()->document()->selecteds());
    EXPECT_EQ(bar->thumbScroll()->document()->selecteds()->front(), cards()[1]);
    // The refresh button follows the same search: hidden while the solo picture has a card in the
    // list, shown when it has none.
    EXPECT_TRUE(bar->refreshBtn()->isHidden());

    // A picture from elsewhere matches no card, so the earlier selection has to be cleared and not
    // left on the old folder.
    host->body.soloPicture = StillImageRef::make("/elsewhere/x.jpg", 10, 10);
    bar->_updateSelected();
    EXPECT_FALSE(bar->thumbScroll()->document()->selecteds());
    EXPECT_FALSE(bar->refreshBtn()->isHidden());
}

TEST_F(PictureNavigationTest, CloseAsksTheControllerToHideTheBar) {
    bar->clickClose();
    EXPECT_EQ(host->controller.hides, 1);
    // Without a controller the click must do no harm: the count stays at 1.
    host->withController = false;
    bar->clickClose();
    EXPECT_EQ(host->controller.hides, 1);
}

// The Favourite tab that holds no card shows the empty background, as it does before there
// ever was a favourite: after the last favourite is cancelled, and when the last one's file went
// away before its card learned its size (the card then leaves the list of itself).
TEST_F(PictureNavigationTest, AnEmptiedFavouriteTabShowsTheEmptyBackground) {
    auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 250, 600));
    window->setContentView(std::make_shared<platform::View>());
    window->contentView()->addSubview(bar);
    bar->setShowedFavorite(true);
    settle();
    const auto& list = bar->thumbScroll();
    // The reference drawing, taken while the tab is empty. The check below makes sure that it
    // really shows the empty background, since each road is compared with it.
    const platform::Image never = platform::renderView(*bar, 1);
    ASSERT_TRUE(list->emptyBackground());
    sources::TempFolder temp;
    // Two ways to lose the last card. The first waits for the card to appear and then cancels the
    // favourite; the second deletes the file at once, before the clock has run, so the card is
    // made for a file that is gone.
    struct Road {
        const char* name;
        bool settleBetween;
        bool removeFile;
    };
    const Road roads[] = {
        {"the last favourite cancelled", true, false},
        {"the last favourite's file gone before its size was read", false, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // The road's name goes into the file name, so each road has a picture of its own.
        const std::string picture = temp.writeFile(std::string(road.name) + ".png", "\x89PNG");
        sources::FavoriteData::add({picture}, 0);
        if (road.settleBetween) {
            settle();
            // Proves that the card was there and the background gone, so that its later return
            // means something.
            ASSERT_EQ(cards().size(), 1u);
            EXPECT_FALSE(list->emptyBackground());
        }
        if (road.removeFile)
            std::filesystem::remove(picture);
        else
            sources::FavoriteData::remove({picture}, 0);
        // This moves the manual clock but does not wait for a worker thread, which is why the real
        // main queue is run next. The settling after it lays out what that answer changed.
        settle();
        // The card's size is read on a worker; its answer comes back through the main queue.
        platform::runMainUntil([&] { return cards().empty(); }, 5);
        settle();
        EXPECT_TRUE(cards().empty());
        ASSERT_TRUE(list->emptyBackground());
        // The background must be attached to the list's layer, not merely exist, or it would not
        // be drawn.
        EXPECT_EQ(list->emptyBackground()->superlayer(), list->layer());
        EXPECT_TRUE(gm::testing::samePixels(platform::renderView(*bar, 1), never))
            << "drawn as before any favourite";
        // The second road deleted the file but not the favourite, so its path is taken out here.
        // For the first road this repeats a removal already made.
        sources::FavoriteData::remove({picture}, 0);
        settle();
    }
}

}  // namespace
}  // namespace gm::thumbnails
