// SPDX-License-Identifier: MIT
#include "command_fixture.h"
#include "fakes.h"

namespace gm::commands::testing {
namespace {

using BuiltinTest = CommandTest;

// Performs built-in commands against recording fakes and compares the text lines these leave. A
// table holds one row per command for the plain cases: name, icon, logged calls and the results
// with and without a controller. The later tests vary what the table keeps fixed: a controller
// without a window, a refused directory change, values handed over in a UserInfo, and the shared
// application object. Because the logs are compared whole, an extra call fails a test just as a
// missing one does.
struct ControllerCase {
    Builtin id;
    const char* name;
    // Unset means that the command must report no icon, so a default icon would fail the row.
    std::optional<IconId> icon;
    Log calls;    // with a controller that has a window
    bool result;  // with that controller
    // What perform(nullptr) returns. It differs per command: closing counts as done without a
    // controller, while the directory commands and the two size commands that take a point give
    // false.
    bool resultWithoutController;
};

// No row passes a UserInfo, so the logged arguments are the commands' defaults: "zoom - 0.2" is a
// zoom without a point by 0.2, and "moveTo left column" has columnFit set and smaller unset. The
// last three rows expect no call and false in both cases.
const ControllerCase kCases[] = {
    {Builtin::close, "Close", IconId::cross, {"close"}, true, true},
    {Builtin::previousPicture,
     "Previous Picture",
     IconId::previous,
     {"showPrevious down"},
     true,
     true},
    {Builtin::nextPicture, "Next Picture", IconId::next, {"showNext up"}, true, true},
    {Builtin::gotoFirstPicture, "Goto First Picture", IconId::next, {"gotoFirst"}, true, true},
    {Builtin::gotoLastPicture, "Goto Last Picture", IconId::next, {"gotoLast"}, true, true},
    {Builtin::previousDirectory,
     "Previous Directory",
     IconId::previousFolder,
     {"previousDirectory right"},
     true,
     false},
    {Builtin::nextDirectory,
     "Next Directory",
     IconId::nextFolder,
     {"nextDirectory left"},
     true,
     false},
    {Builtin::upperDirectory, "Upper Directory", IconId::upper, {"upperDirectory"}, true, false},
    {Builtin::zoomIn, "Zoom In", IconId::zoomIn, {"zoom - 0.2"}, true, true},
    {Builtin::zoomOut, "Zoom Out", IconId::zoomOut, {"zoom - -0.2"}, true, true},
    {Builtin::navigation, "Navigation", IconId::navigation, {"toggleNavigation"}, true, true},
    {Builtin::inspector, "Inspector", IconId::inspector, {"toggleInspector"}, true, true},
    {Builtin::displayMode, "Display Mode", IconId::displayMode, {"cycleDisplayMode"}, true, true},
    {Builtin::soloDisplay,
     "Solo Display",
     IconId::soloDisplay,
     {"setDisplayMode solo"},
     true,
     true},
    {Builtin::adaptiveDisplay,
     "Adaptive Display",
     IconId::displayMode,
     {"setDisplayMode adaptive"},
     true,
     true},
    {Builtin::masonryDisplay,
     "Masonry Display",
     IconId::masonryDisplay,
     {"setDisplayMode masonry"},
     true,
     true},
    {Builtin::fixedWindowSize,
     "Fixed Window Size",
     IconId::sizeToFit,
     {"toggleFixedWindowSize"},
     true,
     true},
    {Builtin::switchSize, "Switch Size", IconId::sizeToFit, {"toggleActualSize -"}, true, false},
    {Builtin::fitForPicture, "Fit for Picture", IconId::picture, {"fitForPicture -"}, true, false},
    {Builtin::fitForScreen, "Fit for Screen", IconId::magnifier, {"fitForScreen"}, true, true},
    {Builtin::pin, "Pin", IconId::pin, {"togglePin"}, true, true},
    {Builtin::moveToLeft, "Move to Left", IconId::moveLeft, {"moveTo left column"}, true, true},
    {Builtin::moveToCenter,
     "Move to Center",
     IconId::moveCenter,
     {"moveTo center column"},
     true,
     true},
    {Builtin::moveToRight, "Move to Right", IconId::moveRight, {"moveTo right column"}, true, true},
    {Builtin::moveToLeftAndSmaller,
     "Move to Left and Smaller",
     IconId::moveLeftSmaller,
     {"moveTo left column smaller"},
     true,
     true},
    {Builtin::moveToCenterAndSmaller,
     "Move to Center and Smaller",
     IconId::moveCenterSmaller,
     {"moveTo center column smaller"},
     true,
     true},
    {Builtin::moveToRightAndSmaller,
     "Move to Right and Smaller",
     IconId::moveRightSmaller,
     {"moveTo right column smaller"},
     true,
     true},
    {Builtin::sortByName, "Sort By Name", std::nullopt, {"sort name"}, true, true},
    {Builtin::sortByPictureSize, "Sort By Pictrue Size", std::nullopt, {"sort size"}, true, true},
    {Builtin::sortByFileSize, "Sort By File Size", std::nullopt, {"sort byte"}, true, true},
    {Builtin::sortByAddDate, "Sort By Add Date", std::nullopt, {"sort addDate"}, true, true},
    {Builtin::sortByCreationDate,
     "Sort By Creation Date",
     std::nullopt,
     {"sort creationDate"},
     true,
     true},
    {Builtin::sortByShootDate, "Sort By Shoot Date", std::nullopt, {"sort photoDate"}, true, true},
    {Builtin::scale, "Scale", std::nullopt, {}, false, false},
    {Builtin::showInspector, "Show Inspector", std::nullopt, {}, false, false},
    {Builtin::none, "None", std::nullopt, {}, false, false},
};

TEST_F(BuiltinTest, ControllerAndWindowCommandsCallTheirOperation) {
    for (const auto& c : kCases) {
        // The expectations below don't stop the loop, so the name in the trace tells which row a
        // failure belongs to.
        SCOPED_TRACE(c.name);
        const CommandPtr command = Command::builtin(c.id);
        EXPECT_EQ(command->name(), c.name);
        EXPECT_EQ(command->icon(), c.icon);
        // A fresh controller per row keeps the log down to this row's calls.
        auto controller = FakeController::make();
        EXPECT_EQ(command->perform(controller.get()), c.result);
        // The joined log is needed here because the size and move commands reach the window, not
        // the controller, and their lines would be missing from the controller's own log.
        EXPECT_EQ(controller->allCalls(), c.calls);
        EXPECT_EQ(command->perform(nullptr), c.resultWithoutController);
    }
}

TEST_F(BuiltinTest, WindowCommandsDoNothingWithoutAWindow) {
    // Made with false, the controller has a null window, so picWindow() gives the commands nothing
    // to act on.
    auto controller = FakeController::make(false);
    for (const Builtin id : {Builtin::fitForScreen, Builtin::moveToLeft, Builtin::switchSize,
                             Builtin::fitForPicture}) {
        // A missing window still counts as done. For switchSize and fitForPicture this differs
        // from a missing controller, where the table expects false.
        EXPECT_TRUE(Command::builtin(id)->perform(controller.get()));
    }
    EXPECT_TRUE(controller->allCalls().empty());
}

TEST_F(BuiltinTest, DirectoryCommandsGiveTheOperationsResult) {
    auto controller = FakeController::make();
    // The fake still logs the call but now answers false, so a command that returned a fixed true
    // would be caught here.
    controller->directoryResult = false;
    EXPECT_FALSE(Command::builtin(Builtin::nextDirectory)->perform(controller.get()));
    EXPECT_FALSE(Command::builtin(Builtin::upperDirectory)->perform(controller.get()));
}

struct FlagCase {
    // Unset leaves the "flag" key out of the info altogether, which is a different input from a
    // stored AnimateFlags::none.
    std::optional<AnimateFlags> flag;
    const char* picture;
    const char* directory;
};

TEST_F(BuiltinTest, SwitchCommandsTurnTheFlagIntoADirection) {
    // Down and right mean previous, up and left mean next, and these four keep their direction.
    // Pop, none and a missing flag all fall back to next with left.
    const FlagCase cases[] = {
        {AnimateFlags::down, "showPrevious down", "previousDirectory down"},
        {AnimateFlags::right, "showPrevious right", "previousDirectory right"},
        {AnimateFlags::up, "showNext up", "nextDirectory up"},
        {AnimateFlags::left, "showNext left", "nextDirectory left"},
        {AnimateFlags::pop, "showNext left", "nextDirectory left"},
        {AnimateFlags::none, "showNext left", "nextDirectory left"},
        {std::nullopt, "showNext left", "nextDirectory left"},
    };
    for (const auto& c : cases) {
        auto controller = FakeController::make();
        UserInfo info;
        // Stored as an AnimateFlags value, not as text or a number.
        if (c.flag) info["flag"] = *c.flag;
        EXPECT_TRUE(Command::builtin(Builtin::switchPicture)->perform(controller.get(), &info));
        EXPECT_TRUE(Command::builtin(Builtin::switchDirectory)->perform(controller.get(), &info));
        // The picture line comes first because switchPicture is performed first. Both calls share
        // one info, so performing a command must not use up the flag.
        EXPECT_EQ(controller->calls, (Log{c.picture, c.directory}));
    }
    // Without a controller this gives false, whereas the table expects true from previousPicture
    // and nextPicture.
    EXPECT_FALSE(Command::builtin(Builtin::switchPicture)->perform(nullptr));
}

TEST_F(BuiltinTest, GestureCommandsUseTheEventsPoint) {
    auto controller = FakeController::make();
    platform::Event event;
    event.locationInWindow = {12, 34};
    // One info serves three commands: zoom reads both values, while the lines of the other two
    // show just the point.
    UserInfo info{{"event", event}, {"delta", 0.5}};
    EXPECT_TRUE(Command::builtin(Builtin::zoom)->perform(controller.get(), &info));
    EXPECT_TRUE(Command::builtin(Builtin::switchSize)->perform(controller.get(), &info));
    EXPECT_TRUE(Command::builtin(Builtin::fitForPicture)->perform(controller.get(), &info));
    // Without an event the zoom has no point, so the line reads "zoom - -1": a dash for the point,
    // then the delta.
    UserInfo deltaOnly{{"delta", -1.0}};
    EXPECT_TRUE(Command::builtin(Builtin::zoom)->perform(controller.get(), &deltaOnly));
    // With no info at all zoom reports true yet leaves no line: the log below holds two zoom lines
    // for three zoom commands.
    EXPECT_TRUE(Command::builtin(Builtin::zoom)->perform(controller.get()));
    // The order is by receiver, not by time. The second zoom was performed last, but it stands
    // before the window's two lines because allCalls puts the controller's log first.
    EXPECT_EQ(controller->allCalls(), (Log{"zoom 12,34 0.5", "zoom - -1", "toggleActualSize 12,34",
                                           "fitForPicture 12,34"}));
}

TEST_F(BuiltinTest, OpenPictureAsksTheApplication) {
    // Its constructor registers it as the shared application, so it must exist before the commands
    // are performed.
    FakeAppDelegate app;
    auto controller = FakeController::make();
    EXPECT_TRUE(Command::builtin(Builtin::openPicture)->perform(controller.get()));
    // The panel belongs to the application, so a missing controller is no failure; the second log
    // line merely lacks the word "controller".
    EXPECT_TRUE(Command::builtin(Builtin::openPicture)->perform(nullptr));
    EXPECT_EQ(app.calls, (Log{"showOpenPanel controller", "showOpenPanel"}));
}

}  // namespace
}  // namespace gm::commands::testing
