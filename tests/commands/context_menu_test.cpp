// SPDX-License-Identifier: MIT
#include <QTemporaryDir>

#include <fstream>

#include "command_fixture.h"
#include "commands/context_menu.h"
#include "commands/menu_items_bar.h"
#include "fakes.h"
#include "sources/favorite_data.h"

namespace gm::commands::testing {
namespace {

// Checks the items, minimum widths, attached files and position of the context menus, and the row
// of command buttons at the top of some of them. The menus are really built, but the fixture swaps
// the presenter for one that just counts and notes the point, so nothing opens on screen. FakeGrid
// supplies what is selected or under the pointer, and describeMenu flattens a menu into strings
// that can be compared in one go. Button clicks end in the recording controller and workspace.
class FakeGrid : public ThumbnailGrid {
  public:
    std::optional<std::vector<std::string>> selection;
    std::optional<std::string> card;
    // The arguments are ignored, so a test sees the same answer however the menu code asks.
    std::optional<std::vector<std::string>> selectedURLs(bool) override { return selection; }
    std::optional<std::string> cardURLAt(platform::Point, bool, bool) override { return card; }
};

// Describes a menu: titles, "-" for separators, "[n buttons]" for a button row, and "!" after
// an item that shows a key equivalent.
std::vector<std::string> describeMenu(const platform::Menu& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.items()) {
        std::string text = item->isSeparator() ? "-" : item->title();
        // A button row is an item of a derived type, so the cast recognises it, and its summary
        // replaces the title taken above.
        if (const auto* bar = dynamic_cast<const MenuItemsBar*>(item.get())) {
            text = "[" + std::to_string(bar->buttons().size()) + " buttons]";
        }
        // No expected list in this file contains a "!", so an item with a key equivalent fails the
        // comparison.
        if (!item->keyEquivalent().empty()) text += "!";
        out.push_back(text);
    }
    return out;
}

class ContextMenuTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The presenter is shared by all context menus and this one captures the fixture, so
        // TearDown has to replace it before the fixture is destroyed.
        ContextMenu::setPresenter([this](ContextMenu&, platform::Point at, const platform::View*) {
            ++shown;
            shownAt = at;
        });
        root = _folder.path().toStdString();
        // The files exist, but each holds just an "x", so the tests can't depend on decoding a
        // picture.
        for (const char* name : {"/a.jpg", "/b.jpg"}) std::ofstream(root + name) << "x";
        // The side bar test expects "Favorite" at first, which needs both files to start out as no
        // favourites.
        sources::FavoriteData::remove({root + "/a.jpg", root + "/b.jpg"});
    }
    void TearDown() override {
        // Installs a presenter that captures nothing and forwards to the menu. The qualified name
        // selects the popUp of platform::Menu, which takes the point and the view.
        ContextMenu::setPresenter(
            [](ContextMenu& menu, platform::Point at, const platform::View* view) {
                menu.platform::Menu::popUp(at, view);
            });
        CommandTest::TearDown();
    }

    QTemporaryDir _folder;
    std::string root;
    int shown = 0;
    platform::Point shownAt;
    std::shared_ptr<FakeController> controller = FakeController::make();
    // Registers itself as the shared application while the fixture lives; its key field decides
    // which controller a row outside a menu finds.
    FakeAppDelegate app;
};

TEST_F(ContextMenuTest, TheSideBarMenuNeedsFiles) {
    // Missing extras and extras without files are both refused: no menu is returned and the
    // presenter isn't called.
    EXPECT_EQ(ContextMenu::popUpForNavigation(controller, std::nullopt), nullptr);
    EXPECT_EQ(ContextMenu::popUpForNavigation(controller, UserInfo{}), nullptr);
    EXPECT_EQ(shown, 0);

    const std::string a = root + "/a.jpg", b = root + "/b.jpg";
    auto menu = ContextMenu::popUpForNavigation(controller, filesInfo({a, b}));
    ASSERT_TRUE(menu);
    EXPECT_EQ(describeMenu(*menu), (std::vector<std::string>{"Favorite", "-", "Delete"}));
    EXPECT_EQ(menu->minimumWidth(), 200);

    // One favourite out of two still gives "Favorite". The title turns to "Cancel Favorite" once
    // every file given is a favourite, as after adding b.
    sources::FavoriteData::add({a});
    EXPECT_EQ(describeMenu(*ContextMenu::popUpForNavigation(controller, filesInfo({a, b})))[0],
              "Favorite");
    sources::FavoriteData::add({b});
    EXPECT_EQ(describeMenu(*ContextMenu::popUpForNavigation(controller, filesInfo({a, b})))[0],
              "Cancel Favorite");
}

TEST_F(ContextMenuTest, TheSoloMenu) {
    auto menu = ContextMenu::popUpForSolo(controller, root + "/a.jpg");
    ASSERT_TRUE(menu);
    EXPECT_EQ(describeMenu(*menu),
              (std::vector<std::string>{
                  "[8 buttons]", "-", "Open Picture", "Previous Directory", "Next Directory", "-",
                  "Rotate 90°", "Fit for Screen", "Display Mode", "Adjust Window", "-",
                  "Open in File Manager", "Open in App", "Customize", "Delete", "Close"}));
    EXPECT_EQ(menu->minimumWidth(), 260);
    ASSERT_TRUE(menu->userInfo());
    // The menu carries its file in the extras, which is where its commands and row buttons find
    // what to act on.
    EXPECT_EQ(*extraFiles(&*menu->userInfo()), std::vector<std::string>{root + "/a.jpg"});
    EXPECT_EQ(shown, 1);

    // Without a picture the menu is still built, but has no extras and loses "Open in App": 15
    // items instead of the 16 listed above.
    auto empty = ContextMenu::popUpForSolo(controller, std::nullopt);
    EXPECT_FALSE(empty->userInfo());
    const auto items = describeMenu(*empty);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Open in App"), 0);
    EXPECT_EQ(items.size(), 15u);
}

TEST_F(ContextMenuTest, TheGridMenuActsOnTheSelection) {
    FakeGrid grid;
    // The selection mixes a picture with a folder and leaves out the card under the pointer, so
    // the check on the extras shows that the selection wins and is passed on unchanged.
    grid.selection = std::vector<std::string>{root + "/a.jpg", root};
    grid.card = root + "/b.jpg";
    // With a sort key shown by the window the menu lists "Sort"; the test on empty space sets none
    // and expects no such item.
    controller->window->sortKey = ScannerSortKey::name;
    auto menu = ContextMenu::popUpForThumbnails(controller, grid, platform::Event{});
    EXPECT_EQ(
        describeMenu(*menu),
        (std::vector<std::string>{"[7 buttons]", "-", "Open Picture", "Sort", "-", "Fit for Screen",
                                  "Display Mode", "Adjust Window", "-", "Open in File Manager",
                                  "Open in App", "Customize", "Delete", "Close"}));
    EXPECT_EQ(*extraFiles(&*menu->userInfo()), *grid.selection);
    EXPECT_EQ(menu->minimumWidth(), 230);

    // With nothing selected, the card under the pointer becomes the single file.
    grid.selection.reset();
    menu = ContextMenu::popUpForThumbnails(controller, grid, platform::Event{});
    EXPECT_EQ(*extraFiles(&*menu->userInfo()), std::vector<std::string>{root + "/b.jpg"});
}

TEST_F(ContextMenuTest, TheGridMenuOnEmptySpace) {
    FakeGrid grid;
    // Empties the user commands; the expected list below has no "Customize" item.
    Command::setUserCommands({});
    auto menu = ContextMenu::popUpForThumbnails(controller, grid, platform::Event{});
    // The extras exist but are empty here, unlike in the empty window's menu, which has none at
    // all.
    ASSERT_TRUE(menu->userInfo());
    EXPECT_TRUE(menu->userInfo()->empty());
    EXPECT_EQ(describeMenu(*menu),
              (std::vector<std::string>{"[6 buttons]", "-", "Open Picture", "-", "Fit for Screen",
                                        "Display Mode", "Adjust Window", "-", "Close"}));
    // Six buttons keep the spacing of seven: gap (230 - 181) / 6.
    const auto& bar = dynamic_cast<const MenuItemsBar&>(*menu->items().front());
    const auto buttons = bar.buttons();
    // Stops the test before the indexing below could read past the end of a shorter list.
    ASSERT_EQ(buttons.size(), 6u);
    EXPECT_DOUBLE_EQ(buttons[0]->frame().minX(), 10);
    // The gap is 49 / 6, about 8.17, which has no exact binary form, hence the small tolerance.
    EXPECT_NEAR(buttons[1]->frame().minX() - buttons[0]->frame().maxX(), 49.0 / 6, 1e-9);
}

TEST_F(ContextMenuTest, TheEmptyWindowMenu) {
    auto menu = ContextMenu::popUpForEmpty(controller);
    EXPECT_EQ(describeMenu(*menu), (std::vector<std::string>{"Open Picture", "-", "Display Mode",
                                                             "-", "Adjust Window", "Close"}));
    EXPECT_FALSE(menu->userInfo());
}

TEST_F(ContextMenuTest, NoKeyEquivalentIsShownAnywhere) {
    auto menu = ContextMenu::popUpForSolo(controller, root + "/a.jpg");
    // A std::function and not a plain lambda, because the check has to call itself by name to go
    // down into submenus.
    std::function<void(const platform::Menu&)> check = [&](const platform::Menu& m) {
        for (const auto& item : m.items()) {
            // Looks at the text that would be displayed; the title is added to the message so that
            // a failing item can be found at any depth.
            EXPECT_EQ(item->keyEquivalentDisplayText(), "") << item->title();
            if (item->submenu()) check(*item->submenu());
        }
    };
    check(*menu);
}

TEST_F(ContextMenuTest, TheMenuIsCentredOnThePoint) {
    const auto menu = ContextMenu::popUp(controller, std::nullopt,
                                         {Menu::commandItem(Command::builtin(Builtin::close))},
                                         platform::Point{500, 300});
    // The point given is the middle of the menu's top edge, so x moves left by half the width: a
    // menu 120 wide would open at 500 - 60 = 440, while y stays 300.
    EXPECT_DOUBLE_EQ(shownAt.x, 500 - menu->size().width / 2);
    EXPECT_DOUBLE_EQ(shownAt.y, 300);
}

TEST_F(ContextMenuTest, RowButtonsPerformWithTheMenusControllerAndFiles) {
    // Must be in place before the click, since the copy goes through the shared desktop services.
    FakeWorkspace workspace;
    auto menu = ContextMenu::popUpForSolo(controller, root + "/a.jpg");
    auto& bar = dynamic_cast<MenuItemsBar&>(*menu->items().front());
    const auto buttons = bar.buttons();
    ASSERT_EQ(buttons.size(), 8u);
    bar.buttonClick(*buttons[5]);  // "Copy Picture"
    EXPECT_EQ(workspace.calls, Log{"copy " + root + "/a.jpg"});
    bar.buttonClick(*buttons[0]);  // "Previous Picture"
    // This is the controller's whole log: the copy used the menu's file and didn't fall back to
    // copySelected.
    EXPECT_EQ(controller->calls, Log{"showPrevious down"});

    // Outside a context menu: the key window's controller and no extras.
    auto key = FakeController::make();
    // The delegate doesn't own the controller; the local shared pointer keeps it alive for the
    // click.
    app.key = key.get();
    MenuItemsBar loose({Command::builtin(Builtin::copyPicture), nullptr}, 100);
    loose.buttonClick(*loose.buttons().front());
    // With no files in the extras the copy command turns to the controller's own selection.
    EXPECT_EQ(key->calls, Log{"copySelected"});
}

TEST_F(ContextMenuTest, RowArithmetic) {
    std::vector<CommandPtr> eight(8, Command::builtin(Builtin::zoomIn));
    MenuItemsBar bar(eight, 260);
    const auto buttons = bar.buttons();
    ASSERT_EQ(buttons.size(), 8u);
    EXPECT_EQ(bar.view()->frame().height(), 30);
    EXPECT_DOUBLE_EQ(buttons[0]->frame().minY(), 4);
    // Seven gaps of 8 take 56 of the 260. With 10 left free at both sides, 184 remain for eight
    // buttons, 23 each.
    EXPECT_DOUBLE_EQ(buttons[1]->frame().minX() - buttons[0]->frame().maxX(), 8);
    // All eight buttons hold the same command, so the map has to keep an entry per button and not
    // per command.
    EXPECT_EQ(bar.commandMap().size(), 8u);
}

}  // namespace
}  // namespace gm::commands::testing
