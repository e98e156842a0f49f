// SPDX-License-Identifier: MIT
#include <cstdlib>

#include "command_fixture.h"
#include "fakes.h"

namespace gm::commands::testing {
namespace {

using RegistryTest = CommandTest;

// The registry lives once per process: these checks run in a new process of the test program.
TEST_F(RegistryTest, AFreshProcessRegistersFortyEightAndThenTheLazyOne) {
    // The threadsafe style starts the test program anew for the child. A plain fork would inherit
    // whatever earlier tests had registered, and the first check for an empty registry would fail.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The steps build on each other and must keep their order: 0 commands, 36 after menuList, 48
    // after initializeAll, 49 once the lookup has made the lazy one. A failed expectation inside
    // the child would not reach the parent, so the five results are folded into the exit code, 0
    // only if all hold.
    EXPECT_EXIT(
        {
            const bool empty = Command::registrySize() == 0;
            Command::menuList();
            const bool listMade = Command::registrySize() == 36;
            Command::initializeAll();
            const bool all = Command::registrySize() == 48;
            // The default user command makes the lazy constant, and so registers it.
            const bool found =
                Command::get("Move To Desktop") == Command::builtin(Builtin::moveToDesktop);
            const bool lazy = Command::registrySize() == 49;
            std::exit(empty && listMade && all && found && lazy ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RegistryTest, ADuplicateNameStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Makes sure "Zoom In" is taken before it is registered a second time.
    Command::initializeAll();
    // The expected text is a regular expression, hence the escaped brackets.
    EXPECT_DEATH(Command::registerWithFn(std::nullopt, "Zoom In", nullptr),
                 "\\[Commands\\] \"Zoom In\" command is exist!!");
}

TEST_F(RegistryTest, LookupIsExactAndUserCommandsComeFirst) {
    EXPECT_TRUE(Command::get("Zoom In"));
    EXPECT_FALSE(Command::get("zoom in"));
    EXPECT_FALSE(Command::get("Zoom In "));
    // A lower bound, since the registry is shared by the tests of one process and may already hold
    // the lazy command as the 49th.
    EXPECT_GE(Command::registrySize(), 48u);

    // A user command may share its name with a registered one without stopping the program, unlike
    // registerWithFn. The lookup then gives the user's command, which hides the built-in.
    Command::addUserCommand("Zoom In", "echo mine");
    const CommandPtr found = Command::get("Zoom In");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->code(), "echo mine");
    EXPECT_NE(found, Command::builtin(Builtin::zoomIn));
}

TEST_F(RegistryTest, EqualityIsByNameOnly) {
    // One command has a function and an icon, the other a script and no icon. They still count as
    // equal because both are named "Zoom".
    const auto a = Command::initWithFn(IconId::copy, "Zoom", [](auto, auto) { return true; });
    const auto b = Command::initWithCode(std::nullopt, "Zoom", "echo");
    EXPECT_TRUE(Command::equals(a, b));
    EXPECT_FALSE(Command::equals(a, Command::builtin(Builtin::zoomIn)));
    EXPECT_TRUE(Command::equals(Command::builtin(Builtin::zoom), a));
}

TEST_F(RegistryTest, EachFormPerformsAsItShould) {
    auto controller = FakeController::make();
    int calls = 0;
    const auto closure = Command::initWithFn(std::nullopt, "Counted", [&](auto c, auto) {
        ++calls;
        return c != nullptr;
    });
    // perform gives back the function's own result and passes a null controller on to it; the
    // count of two shows that the function ran both times.
    EXPECT_TRUE(closure->perform(controller.get()));
    EXPECT_FALSE(closure->perform(nullptr));
    EXPECT_EQ(calls, 2);

    // The placeholder has neither function nor code. Performing it gives false and reaches neither
    // the controller nor its window, even when files are passed.
    const auto placeholder = Command::get("None");
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->fn());
    EXPECT_FALSE(placeholder->code());
    UserInfo info = filesInfo({"/x"});
    EXPECT_FALSE(placeholder->perform(controller.get(), &info));
    EXPECT_TRUE(controller->allCalls().empty());
}

TEST_F(RegistryTest, TheCommandListHasItsThirtyNineEntries) {
    const auto list = Command::menuList();
    ASSERT_EQ(list.size(), 39u);
    const std::pair<std::size_t, const char*> spots[] = {{0, "Open Picture"},
                                                         {7, "None"},
                                                         {15, "None"},
                                                         {25, "None"},
                                                         {26, "Move to Center"},
                                                         {32, "None"},
                                                         {34, "Sort By Pictrue Size"},
                                                         {38, "Sort By Shoot Date"}};
    for (const auto& [index, name] : spots) EXPECT_EQ(list[index]->name(), name) << index;
    // Compares the pointers, not the names: the list repeats one shared object.
    EXPECT_EQ(list[7], list[15]);  // the same placeholder object each time
}

TEST_F(RegistryTest, ExtrasOfTheWrongTypeCountAsAbsent) {
    auto controller = FakeController::make();
    // The extras are looked up by exact type, without conversion. Each value here has a known key
    // but the wrong type, so the commands behave as if no extras were given: switchPicture falls
    // back to "showNext left", and copyPicture copies the selection instead of the named file.
    UserInfo info;
    info["delta"] = 0.5f;  // a float, not the double "delta" holds
    info["flag"] = 3;      // an integer, not an AnimateFlags
    info["files"] = std::string("/x/a.jpg");
    EXPECT_TRUE(Command::builtin(Builtin::zoom)->perform(controller.get(), &info));
    EXPECT_TRUE(Command::builtin(Builtin::switchPicture)->perform(controller.get(), &info));
    EXPECT_FALSE(Command::builtin(Builtin::copyPicture)->perform(controller.get(), &info));
    EXPECT_EQ(controller->calls, (Log{"showNext left", "copySelected"}));
}

}  // namespace
}  // namespace gm::commands::testing
