// SPDX-License-Identifier: MIT
// The window body's four states and the moves between them, driven through fakes of the
// controller and the grid.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/picture_body.h"
#include "app_test_support.h"
#include "platform/application/beep.h"
#include "sources/scanner_pool.h"
#include "widgets/cover_view.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::AnimateFlags;
using gm::foundation::DisplayMode;
using gm::foundation::ScannerSortKey;
using gm::sources::ScannerPool;

namespace {

// Exercises the window body through its states: empty, grid, picture over grid, and picture only.
// Most tests call `show` to put a scanner on screen, then open a picture, click, press Return,
// scroll or drag, and read the outcome from the body's state and from what the fakes recorded. The
// fake grid notes layouts, columns, focus and covering, while the fake owner notes what is passed
// on to the controller. Members are built in order, since the body comes from the fixture's window
// and the list from the folder's pictures.
class PictureBodyTest : public ::testing::Test {
  protected:
    WindowFixture fixture;
    std::shared_ptr<PictureBody> body = fixture.window->picBody();
    std::string folder = pictureFolder("body", 5);
    gm::sources::ScannerPtr list =
        ScannerPool::listScanner(picturePaths(folder, 5), nullptr, ScannerSortKey::name);

    // Gives the answer if it came during the call, and an empty optional if it is still due.
    // Comparing the result with false therefore demands an answer that says no, which a missing
    // answer does not satisfy.
    std::optional<bool> show(gm::sources::ScannerPtr scanner, gm::imaging::ImageRefPtr picture,
                             DisplayMode mode) {
        // A solo view answers later, after this returns: the answer outlives the call.
        auto answer = std::make_shared<std::optional<bool>>();
        body->show(
            std::move(scanner), std::move(picture), mode, [answer](bool ok) { *answer = ok; },
            AnimateFlags::none);
        return *answer;
    }
};

}  // namespace

TEST_F(PictureBodyTest, ShowingNothingEmptiesTheBodyIntoTheRequestedMode) {
    ASSERT_TRUE(show(list, nullptr, DisplayMode::adaptive));
    // With neither scanner nor picture the answer is false, but the body still changes: the grid
    // goes, the empty background appears and the requested mode is kept.
    EXPECT_EQ(show(nullptr, nullptr, DisplayMode::masonry), false);
    EXPECT_EQ(body->state(), BodyState::empty);
    ASSERT_TRUE(body->emptyBg());
    EXPECT_EQ(body->displayMode(), DisplayMode::masonry);
    EXPECT_EQ(body->thumbView(), nullptr);
}

TEST_F(PictureBodyTest, AGridModeMakesOneGridAndKeepsIt) {
    // Set before the first show, because the grid takes its column count from the controller's
    // configuration.
    fixture.owner->config().setThumbColumnNumber(3);
    EXPECT_EQ(show(list, nullptr, DisplayMode::masonry), true);
    EXPECT_EQ(body->state(), BodyState::grid);
    ASSERT_EQ(fixture.grids.size(), 1u);
    const auto grid = fixture.grid();
    EXPECT_EQ(grid->layout, DisplayMode::masonry);
    EXPECT_EQ(grid->lastTimeout, 2);
    EXPECT_EQ(grid->columns, 3);  // the controller's column setting
    EXPECT_EQ(body->emptyBg(), nullptr);
    // Changing from masonry to adaptive must reuse the grid: still one was made, and its display
    // count goes from 1 to 2.
    show(list, nullptr, DisplayMode::adaptive);
    EXPECT_EQ(fixture.grids.size(), 1u);
    EXPECT_EQ(grid->displays, 2);
    EXPECT_EQ(body->displayMode(), DisplayMode::adaptive);
    EXPECT_EQ(body->scanner(), list);
}

TEST_F(PictureBodyTest, APictureWithoutScannerShowsAloneWhateverTheMode) {
    // Adaptive is requested, but without a scanner there is nothing to fill a grid, so the mode
    // becomes solo and no grid is made.
    show(nullptr, picture(picturePaths(folder, 5)[1]), DisplayMode::adaptive);
    EXPECT_EQ(body->state(), BodyState::pictureOnly);
    EXPECT_EQ(body->displayMode(), DisplayMode::solo);
    EXPECT_TRUE(fixture.grids.empty());
}

TEST_F(PictureBodyTest, SoloModeWithoutAPictureFailsAndPromptsOnlyWhenShowingSomething) {
    const std::string empty = std::string(GM_TEST_BINARY_DIR) + "/app-pictures/none";
    std::filesystem::create_directories(empty);
    auto nothing = ScannerPool::local(empty, nullptr, ScannerSortKey::name);
    // Listing the folder beforehand lets the body know at once that there is no picture to show.
    nothing->images();  // listed: no pictures
    auto beeps = gm::platform::beepCount();
    EXPECT_EQ(show(nothing, nullptr, DisplayMode::solo), false);
    EXPECT_EQ(gm::platform::beepCount(), beeps);
    EXPECT_EQ(body->state(), BodyState::empty);

    // The same failing request is repeated with a grid on screen. It now beeps exactly once, and
    // the grid stays instead of giving way to an empty body.
    show(list, nullptr, DisplayMode::adaptive);
    beeps = gm::platform::beepCount();
    EXPECT_EQ(show(nothing, nullptr, DisplayMode::solo), false);
    EXPECT_EQ(gm::platform::beepCount(), beeps + 1);
    EXPECT_EQ(body->state(), BodyState::grid);
}

TEST_F(PictureBodyTest, APictureOpensOverTheGridAndGoesBack) {
    show(list, nullptr, DisplayMode::adaptive);
    // The third picture is used because it is not where the list starts, so the check on the list
    // below proves that opening a picture moves the list's position to it.
    const auto pic = picture(picturePaths(folder, 5)[2]);
    body->showImage(pic, list, std::nullopt, {}, false);
    EXPECT_EQ(body->state(), BodyState::pictureOverGrid);
    EXPECT_TRUE(gm::widgets::CoverView::coverView(*body));
    // The grid's mode is reported while a picture is open over it.
    EXPECT_EQ(body->displayMode(), DisplayMode::adaptive);
    EXPECT_EQ(list->move(0), pic);

    std::optional<bool> back;
    // The callback writes to a local by reference, so this relies on the answer coming before the
    // call returns.
    body->backToThumbnails([&](bool ok) { back = ok; });
    EXPECT_EQ(back, true);
    EXPECT_EQ(body->state(), BodyState::grid);
}

// The grid's own loads would run ahead of the picture's decode: the grid is covered from the
// moment a picture starts opening over it until it shows alone again, also when the picture
// fails to open.
TEST_F(PictureBodyTest, TheGridIsCoveredFromOpeningAPictureOverItUntilItShowsAgain) {
    show(list, nullptr, DisplayMode::adaptive);
    const auto grid = fixture.grid();
    const auto pic = picture(picturePaths(folder, 5)[2]);
    // No card rectangle is set, so the picture opens within the call and the state can be checked
    // without settling.
    body->showImage(pic, list, std::nullopt, {}, false);
    ASSERT_EQ(body->state(), BodyState::pictureOverGrid);
    EXPECT_EQ(grid->covered, true);
    body->backToThumbnails();
    EXPECT_EQ(grid->covered, false);

    // Opened from a visible card, the picture decodes before it zooms out of the card.
    const std::string bad = std::string(GM_TEST_BINARY_DIR) + "/app-pictures/broken-body.png";
    std::ofstream(bad) << "not a picture";
    // A visible card puts the decode first. The body is therefore still in the grid state right
    // after the call, while the grid is already covered.
    grid->cardRect = gm::platform::Rect{20, 20, 100, 80};
    body->showImage(picture(bad), list, std::nullopt, {}, false);
    EXPECT_EQ(body->state(), BodyState::grid);
    EXPECT_EQ(grid->covered, true);
    // Runs the decode, which fails on the text file. The state does not change, but the cover has
    // to be lifted, or the grid would stay held back with nothing over it.
    settle();
    EXPECT_EQ(body->state(), BodyState::grid);
    EXPECT_EQ(grid->covered, false);
}

TEST_F(PictureBodyTest, AGridShowWithTheSameScannerKeepsThePictureOpen) {
    show(list, nullptr, DisplayMode::adaptive);
    const auto paths = picturePaths(folder, 5);
    body->showImage(picture(paths[0]), list, std::nullopt, {}, false);
    const auto solo = body->soloView();
    // The scanner is the one already shown, so only the grid's focus moves to the fourth picture;
    // the solo view must remain the very same object.
    show(list, picture(paths[3]), DisplayMode::adaptive);
    EXPECT_EQ(body->state(), BodyState::pictureOverGrid);
    EXPECT_EQ(body->soloView(), solo);
    EXPECT_EQ(fixture.grid()->lastFocus, picture(paths[3]));
}

TEST_F(PictureBodyTest, SoloModeOverTheGridDropsTheGrid) {
    show(list, nullptr, DisplayMode::adaptive);
    const auto paths = picturePaths(folder, 5);
    body->showImage(picture(paths[0]), list, std::nullopt, {}, false);
    // Scanner and open picture match the test above; the solo mode alone makes the difference. The
    // grid is dropped, and the cover that lay between it and the picture goes too.
    show(list, picture(paths[1]), DisplayMode::solo);
    EXPECT_EQ(body->state(), BodyState::pictureOnly);
    EXPECT_FALSE(gm::widgets::CoverView::coverView(*body));
}

TEST_F(PictureBodyTest, AGridWithoutControllerStartsWithTwoColumns) {
    // Made outside the window fixture, this body has no controller to ask for a column setting and
    // falls back to 2. The grid's view goes first among the subviews.
    auto lone = PictureBody::make({0, 0, 400, 300});
    auto grid = std::make_shared<FakeGrid>(gm::platform::Rect{0, 0, 400, 300});
    lone->setThumbView(grid);
    EXPECT_EQ(grid->columns, 2);
    EXPECT_EQ(lone->subviews().front(), grid->view());
}

TEST_F(PictureBodyTest, ClicksOnCardsSelectOrOpen) {
    show(list, nullptr, DisplayMode::adaptive);
    const auto grid = fixture.grid();
    GridCard card;
    card.identity = &card;
    card.picture = picture(picturePaths(folder, 5)[4]);
    grid->pressed = card;
    gm::platform::Event click;
    // With command held, the click toggles the card and adds it to the selection: nothing is
    // cleared and no picture opens.
    click.modifierFlags = gm::platform::ModifierFlags::command;
    body->onClick(click);
    ASSERT_EQ(grid->selections.size(), 1u);
    EXPECT_TRUE(grid->selections[0].toggle && grid->selections[0].append);
    EXPECT_EQ(grid->clears, 0);
    EXPECT_EQ(body->state(), BodyState::grid);

    // The same card without a modifier clears the selection once and opens its picture over the
    // grid.
    body->onClick(gm::platform::Event{});
    EXPECT_EQ(grid->clears, 1);
    EXPECT_EQ(body->state(), BodyState::pictureOverGrid);
}

TEST_F(PictureBodyTest, ADoubleClickOnACardOpensItThroughTheController) {
    show(list, nullptr, DisplayMode::adaptive);
    GridCard card;
    card.picture = picture(picturePaths(folder, 5)[3]);
    fixture.grid()->pressed = card;
    // Unlike the single click above, the double click hands the picture to the controller, so the
    // check is on the owner's record.
    body->onDoubleClick(gm::platform::Event{});
    ASSERT_EQ(fixture.owner->displayed.size(), 1u);
    EXPECT_EQ(fixture.owner->displayed[0], card.picture);
}

TEST_F(PictureBodyTest, ReturnPicksTheSelectedThenTheCurrentThenTheFirstCard) {
    const auto paths = picturePaths(folder, 5);
    GridCard selected, first;
    selected.picture = picture(paths[2]);
    first.picture = picture(paths[4]);
    struct Case {
        const char* name;
        // Whether a card is selected, whether the list's current picture has a card, and whether
        // the grid has a first card. They are tried in that order and the first that holds
        // decides.
        bool withSelection, currentHasCard, withFirst;
        gm::imaging::ImageRefPtr expected;  // null: Return opens nothing
    };
    show(list, nullptr, DisplayMode::adaptive);
    // Moving by 0 returns the current picture without changing the position.
    const auto current = list->move(0);
    ASSERT_TRUE(current);
    // In the second row nothing is selected but the current picture has a card, so it wins
    // although a first card exists too. In the third row that card is missing as well, and the
    // first card is taken.
    const Case cases[] = {
        {"the selection comes first", true, true, true, selected.picture},
        {"a fresh grid opens its current picture", false, true, true, current},
        {"without the current's card, the first", false, false, true, first.picture},
        {"an empty grid opens nothing", false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& grid = *fixture.grid();
        grid.selected = c.withSelection ? std::vector{selected} : std::vector<GridCard>{};
        grid.matching = c.currentHasCard;
        grid.first = c.withFirst ? std::optional(first) : std::nullopt;
        const auto card = body->cardForReturn();
        EXPECT_EQ(card ? card->picture : nullptr, c.expected);
    }
    // The last case left the grid without cards, so Return reports that it did nothing and the
    // state stays as it was.
    EXPECT_FALSE(body->openCardForReturn());
    EXPECT_EQ(body->state(), BodyState::grid);
}

TEST_F(PictureBodyTest, ReturnOpensTheCardOverTheGridAndNothingMoreWhileItShows) {
    show(list, nullptr, DisplayMode::adaptive);
    // Nothing is selected, so giving the current picture a card makes it the one Return opens.
    fixture.grid()->matching = true;
    // Taken after the grid is shown, so that only the clearing done by Return is counted.
    const auto clears = fixture.grid()->clears;
    EXPECT_TRUE(body->openCardForReturn());
    EXPECT_EQ(fixture.grid()->clears, clears + 1);
    ASSERT_EQ(body->state(), BodyState::pictureOverGrid);
    EXPECT_EQ(body->soloView()->imageRef(), list->move(0));
    // While a picture covers the grid there is no card for Return, so a second press changes
    // nothing. The owner's record stays empty because the body opens the card itself.
    EXPECT_FALSE(body->cardForReturn());
    EXPECT_FALSE(body->openCardForReturn());
    EXPECT_TRUE(fixture.owner->displayed.empty());
}

TEST_F(PictureBodyTest, AFolderCardWhoseScannerIsGonePromptsAnError) {
    show(list, nullptr, DisplayMode::adaptive);
    GridCard card;
    // The card is marked as a folder but is given no scanner, so there is nothing to open: one
    // beep, and the grid stays.
    card.isFolder = true;
    fixture.grid()->pressed = card;
    const auto beeps = gm::platform::beepCount();
    body->onDoubleClick(gm::platform::Event{});
    EXPECT_EQ(gm::platform::beepCount(), beeps + 1);
    EXPECT_EQ(body->state(), BodyState::grid);
}

TEST_F(PictureBodyTest, ZoomScrollOnTheGridChangesAndStoresTheColumns) {
    fixture.owner->config().setThumbColumnNumber(3);
    show(list, nullptr, DisplayMode::adaptive);
    gm::platform::Event wheel;
    wheel.type = gm::platform::EventType::scrollWheel;
    wheel.phase = gm::platform::ScrollPhase::changed;
    wheel.modifierFlags = gm::platform::ModifierFlags::shift;  // the modified vertical: Zoom
    // This scroll takes the grid from 3 columns to 6. The new number also goes into the
    // controller's configuration, the same setting a new grid starts from.
    EXPECT_TRUE(body->performScrollAction(wheel, true, false, 0, 1300, 0));
    EXPECT_EQ(fixture.grid()->columns, 6);
    EXPECT_EQ(fixture.owner->config().thumbColumnNumber(), 6);
}

TEST_F(PictureBodyTest, DroppedFilesGoToTheController) {
    // A drop without paths is refused both on entry and on release; with paths it is a copy, and
    // the list reaches the controller as one load.
    gm::platform::DragInfo drop;
    EXPECT_EQ(body->draggingEntered(drop), gm::platform::DragOperation::none);
    EXPECT_FALSE(body->performDragOperation(drop));
    drop.paths = picturePaths(folder, 2);
    EXPECT_EQ(body->draggingEntered(drop), gm::platform::DragOperation::copy);
    EXPECT_TRUE(body->performDragOperation(drop));
    ASSERT_EQ(fixture.owner->loads.size(), 1u);
    EXPECT_EQ(fixture.owner->loads[0], drop.paths);
}

TEST_F(PictureBodyTest, ArchivePicturesAreNotDraggedOut) {
    show(list, nullptr, DisplayMode::adaptive);
    GridCard card;
    card.url = folder + "/0.png/inside.jpg";  // a path below a regular file: an archive member
    card.thumbRect = gm::platform::Rect{0, 0, 400, 400};
    fixture.grid()->pressed = card;
    const auto beeps = gm::platform::beepCount();
    // A path below a regular file names nothing on disk that could be handed to another program.
    // The drag is refused with one beep, and the body must not be left in its dragging state.
    EXPECT_FALSE(body->beginDragging(gm::platform::Event{}, false));
    EXPECT_EQ(gm::platform::beepCount(), beeps + 1);
    EXPECT_FALSE(body->isDraggingFiles());
}
