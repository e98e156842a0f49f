// SPDX-License-Identifier: MIT
// Context menus shown for real and driven at places on screen: the icon row at the top, a
// plain entry, and Esc.

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

#include "command_fixture.h"
#include "commands/context_menu.h"
#include "commands/menu_items_bar.h"
#include "fakes.h"
#include "support/pointer_driver.h"

namespace gm::commands::testing {
namespace {

using gm::testing::at;
using gm::testing::atMenuItem;
using gm::testing::PointerDriver;

class MenuPointerTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The real pop-up, with the menu kept for the steps taken while it is open.
        ContextMenu::setPresenter(
            [this](ContextMenu& menu, platform::Point point, const platform::View* view) {
                shown = &menu;
                menu.platform::Menu::popUp(point, view);
                shown = nullptr;
            });
        picture = folder.path().toStdString() + "/a.jpg";
        std::ofstream(picture) << "x";
    }
    void TearDown() override {
        ContextMenu::setPresenter(
            [](ContextMenu& menu, platform::Point point, const platform::View* view) {
                menu.platform::Menu::popUp(point, view);
            });
        CommandTest::TearDown();
    }
    // The button of the icon row that performs `title`.
    const platform::View* rowButton(const std::string& title) const {
        const auto& items = shown->items();
        const auto* bar = dynamic_cast<const MenuItemsBar*>(items.front().get());
        if (bar == nullptr) return nullptr;
        for (const auto& button : bar->buttons()) {
            const auto found = bar->commandMap().find(button.get());
            if (found != bar->commandMap().end() && found->second->name() == title) {
                return button.get();
            }
        }
        return nullptr;
    }
    bool called(const std::string& call) const {
        return std::find(controller->calls.begin(), controller->calls.end(), call) !=
               controller->calls.end();
    }

    QTemporaryDir folder;
    std::string picture;
    ContextMenu* shown = nullptr;
    std::shared_ptr<FakeController> controller = FakeController::make();
    PointerDriver pointer;
};

TEST_F(MenuPointerTest, AClickOnTheIconRowsNextButtonClosesTheMenuAndShowsTheNextPicture) {
    bool found = false;
    pointer.whenMenuShown([&] {
        const platform::View* next = rowButton("Next Picture");
        found = next != nullptr;
        if (found) pointer.click(at(*next));
    });
    ContextMenu::popUpForSolo(controller, picture);
    ASSERT_TRUE(found);
    EXPECT_FALSE(pointer.menuLeftOpen());
    EXPECT_TRUE(called("showNext up")) << ::testing::PrintToString(controller->calls);
}

TEST_F(MenuPointerTest, AClickOnAMenuEntryPerformsIt) {
    pointer.whenMenuShown([&] { pointer.click(atMenuItem("Close")); });
    ContextMenu::popUpForSolo(controller, picture);
    EXPECT_FALSE(pointer.menuLeftOpen());
    EXPECT_TRUE(called("close")) << ::testing::PrintToString(controller->calls);
}

// A press on the row between its buttons does nothing, and Esc still closes the menu.
TEST_F(MenuPointerTest, EscClosesTheMenuAfterAPressOnTheIconRow) {
    pointer.whenMenuShown([&] {
        const platform::View* next = rowButton("Next Picture");
        if (!next) return;
        const auto row = next->superview();
        pointer.click(at(*row, platform::Point{1, 1}));
        pointer.keys("Esc");
    });
    ContextMenu::popUpForSolo(controller, picture);
    EXPECT_FALSE(pointer.menuLeftOpen());
    EXPECT_TRUE(controller->calls.empty()) << ::testing::PrintToString(controller->calls);
}

}  // namespace
}  // namespace gm::commands::testing
