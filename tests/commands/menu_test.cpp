// SPDX-License-Identifier: MIT
#include "commands/menu.h"
#include <QTemporaryDir>

#include <fstream>

#include "command_fixture.h"
#include "commands/context_menu.h"
#include "fakes.h"

namespace gm::commands::testing {
namespace {

using platform::ModifierFlags;

// Checks the items and submenus that Menu builds: their titles, keys and marks, and what happens
// when one is chosen. Nothing is shown on screen; the tests call performAction or the menu's open
// and close hooks themselves. Effects are read from the call logs of the fakes: the workspace for
// file work, the controller for commands, and the controller's window for prompts and moves. The
// app delegate's key field names the controller used by an item that has neither its own nor a
// context menu's.
class MenuTest : public CommandTest {
  protected:
    std::shared_ptr<FakeController> controller = FakeController::make();
    FakeAppDelegate app;
};

// Separators come out as "-", so comparing the whole list checks their places as well as the order
// of the entries.
std::vector<std::string> titles(const platform::Menu& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.items()) out.push_back(item->isSeparator() ? "-" : item->title());
    return out;
}

// Gives the titles of the marked items in menu order. Comparing with a list of one title thus also
// proves that no other entry is marked.
std::vector<std::string> checked(const platform::Menu& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.items()) {
        if (item->state()) out.push_back(item->title());
    }
    return out;
}

TEST_F(MenuTest, CommandItemsShowTheirCommandsKey) {
    const auto fit = Menu::commandItem(Command::builtin(Builtin::fitForPicture));
    EXPECT_EQ(fit->title(), "Fit for Picture");
    EXPECT_EQ(fit->keyEquivalent(), "1");
    EXPECT_EQ(fit->keyEquivalentModifierMask(), ModifierFlags::command);
    EXPECT_EQ(fit->keyEquivalentDisplayText(), "Ctrl+1");
    EXPECT_FALSE(fit->image().isNull());

    const auto previous = Menu::commandItem(Command::builtin(Builtin::previousPicture));
    // The key itself is the arrow character, while the display text is the word "Up". A change to
    // one does not show in the other, so both are checked.
    EXPECT_EQ(previous->keyEquivalent(), "↑");
    EXPECT_EQ(previous->keyEquivalentModifierMask(), ModifierFlags::none);
    EXPECT_EQ(previous->keyEquivalentDisplayText(), "Up");

    // A command without a key gives empty strings.
    EXPECT_EQ(Menu::commandItem(Command::builtin(Builtin::moveToDesktop))->keyEquivalent(), "");
    EXPECT_EQ(Menu::commandItem(Command::builtin(Builtin::pin))->keyEquivalentDisplayText(), "");
}

TEST_F(MenuTest, AChosenCommandItemUsesItsOwnThenItsMenusThenTheKeyWindowsController) {
    auto own = FakeController::make();
    UserInfo ownInfo = filesInfo({"/own.jpg"});
    // This item carries both a controller and files of its own. It is used twice, first outside a
    // menu and then inside a context menu, to show that the menu does not override what the item
    // brings.
    const auto withOwn = Menu::commandItem(own, Command::builtin(Builtin::copyPicture),
                                           std::nullopt, std::nullopt, ownInfo);
    FakeWorkspace workspace;
    withOwn->performAction();
    EXPECT_EQ(workspace.calls, Log{"copy /own.jpg"});

    // Inside a context menu's submenu: the context menu's controller and files.
    const auto context = std::make_shared<ContextMenu>(controller, filesInfo({"/menu.jpg"}));
    const auto adjust = Menu::adjustWindowItem();
    context->addItem(adjust);
    context->addItem(withOwn);
    // The chosen entry sits one level down, in the submenu of adjust. The move lands on the window
    // of the context menu's controller, so the search has to climb from the submenu to the menu
    // that holds it.
    adjust->submenu()->items().front()->performAction();
    withOwn->performAction();
    EXPECT_EQ(controller->window->calls.front(), "moveTo left column");
    EXPECT_EQ(workspace.calls.back(), "copy /own.jpg");  // its own extras win

    // With no files of its own, this item takes "/menu.jpg" from the context menu it is added to.
    const auto bare = Menu::commandItem(Command::builtin(Builtin::copyPicture));
    context->addItem(bare);
    bare->performAction();
    EXPECT_EQ(workspace.calls.back(), "copy /menu.jpg");

    // Outside any context menu: the key window's controller, no extras.
    auto key = FakeController::make();
    // The delegate gets a plain pointer, so the local key has to stay alive while the item
    // performs. No files come with the command this time, so it asks the controller to copy its
    // selection and the log reads "copySelected".
    app.key = key.get();
    Menu::commandItem(Command::builtin(Builtin::copyPicture))->performAction();
    EXPECT_EQ(key->calls, Log{"copySelected"});
}

TEST_F(MenuTest, SubmenusMarkTheCurrentState) {
    // The mode is set before the item is made, as displayModeItem is given the controller to find
    // the entry to mark.
    controller->mode = DisplayMode::adaptive;
    const auto display = Menu::displayModeItem(*controller);
    EXPECT_EQ(titles(*display->submenu()),
              (std::vector<std::string>{"Solo Display", "Adaptive Display", "Masonry Display"}));
    EXPECT_EQ(checked(*display->submenu()), std::vector<std::string>{"Adaptive Display"});
    EXPECT_EQ(display->submenu()->minimumWidth(), 120);

    // There is no sort item until the window has a sort key; callers must expect null.
    EXPECT_EQ(Menu::sortItem(*controller), nullptr);
    controller->window->sortKey = ScannerSortKey::size;
    const auto sort = Menu::sortItem(*controller);
    ASSERT_TRUE(sort);
    // The count comes from titles, so separators would be among the six.
    EXPECT_EQ(titles(*sort->submenu()).size(), 6u);
    EXPECT_EQ(checked(*sort->submenu()), std::vector<std::string>{"Sort By Picture Size"});

    EXPECT_EQ(titles(*Menu::adjustWindowItem()->submenu()),
              (std::vector<std::string>{"Move to Left", "Move to Center", "Move to Right",
                                        "Move to Left and Smaller", "Move to Center and Smaller",
                                        "Move to Right and Smaller"}));
}

TEST_F(MenuTest, CustomizeListsTheUserCommands) {
    // Clears the stored user commands first, so the count of three below holds only what this test
    // adds. With an empty list customizeItem gives null instead of an empty submenu.
    Command::setUserCommands({});
    EXPECT_EQ(Menu::customizeItem(), nullptr);
    for (const char* name : {"One", "Two", "Three"}) Command::addUserCommand(name, "true");
    const auto customize = Menu::customizeItem();
    ASSERT_TRUE(customize);
    EXPECT_EQ(customize->submenu()->items().size(), 3u);
}

TEST_F(MenuTest, OpenInAppEntriesOpenTheirFiles) {
    const auto item = Menu::openInAppItem(std::vector<std::string>{"/a.jpg"});
    ASSERT_TRUE(item->submenu());  // present even when no application qualifies

    FakeWorkspace workspace;
    platform::MenuItem entry("Ed");
    // The click handler learns the application and the files from the represented object, so a
    // test can make such an entry by hand without an installed application.
    entry.setRepresentedObject(
        OpenInAppInfo{{"ed", "/ed.desktop", "Ed", "Ed", {}}, std::vector<std::string>{"/a.jpg"}});
    entry.setAction(
        [](platform::MenuItem& chosen) { Menu::openInAppClickHandler().click(chosen); });
    entry.performAction();
    EXPECT_EQ(workspace.calls, Log{"open Ed /a.jpg"});

    // A failed launch is reported on the window of the key controller, so one has to be set before
    // the launch is made to fail.
    app.key = controller.get();
    workspace.launchSucceeds = false;
    entry.performAction();
    EXPECT_EQ(controller->window->calls, Log{"promptErrorWithImage [Open Ed Fail!]"});

    // Without a file list the handler does not go to the workspace; it hands the application to
    // the key controller through openWithApp.
    entry.setRepresentedObject(OpenInAppInfo{{"ed", "/ed.desktop", "Ed", "Ed", {}}, std::nullopt});
    entry.performAction();
    EXPECT_EQ(controller->calls, Log{"openWithApp Ed"});
}

TEST_F(MenuTest, OpenInAppNeverOpensPicturesInsideArchives) {
    QTemporaryDir folder;
    const std::string zip = folder.path().toStdString() + "/b.zip";
    // The archive exists on disk as a real file, and the entry's path continues past it to
    // "/in/1.jpg". Such a path names a member of the archive, not a file an application could
    // open.
    std::ofstream(zip) << "PK";
    FakeWorkspace workspace;
    app.key = controller.get();
    platform::MenuItem entry("Ed");
    entry.setRepresentedObject(OpenInAppInfo{{"ed", "/ed.desktop", "Ed", "Ed", {}},
                                             std::vector<std::string>{zip + "/in/1.jpg"}});
    entry.setAction(
        [](platform::MenuItem& chosen) { Menu::openInAppClickHandler().click(chosen); });
    entry.performAction();
    // The workspace log stays empty: the refusal comes before any launch, and the user sees the
    // same prompt as for a failed launch.
    EXPECT_EQ(workspace.calls, Log{});
    EXPECT_EQ(controller->window->calls, Log{"promptErrorWithImage [Open Ed Fail!]"});
}

TEST_F(MenuTest, TheShortcutKeysItemHidesWhileTheApplicationMenuIsOpen) {
    const auto appMenu = std::make_shared<platform::Menu>("Glintmosaic");
    int previousOpened = 0;
    // This handler is in place before the shortcut keys item is made. The count checks that the
    // item's own hook still calls the one it found.
    appMenu->willOpen = [&](platform::Menu&) { ++previousOpened; };
    struct WithMenu : FakeAppDelegate {
        platform::Menu* menu = nullptr;
        platform::Menu* applicationMenu() override { return menu; }
    } delegate;
    // The menu has to be known to the delegate before shortcutKeysItem() is called, since the item
    // is expected to belong to it.
    delegate.menu = appMenu.get();
    const auto& item = Menu::shortcutKeysItem();
    // The item is made once per process. If an earlier test made it, it belongs to another menu or
    // to none, and the hooks of this menu would not touch it.
    if (item->menu() != appMenu.get()) GTEST_SKIP() << "made earlier in this process";
    appMenu->willOpen(*appMenu);
    EXPECT_TRUE(item->isHidden());
    EXPECT_EQ(previousOpened, 1);
    appMenu->didClose(*appMenu);
    EXPECT_FALSE(item->isHidden());
}

}  // namespace
}  // namespace gm::commands::testing
