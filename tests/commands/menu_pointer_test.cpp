// SPDX-License-Identifier: MIT
// Context menus shown for real and driven at places on screen: the icon row at the top, a
// plain entry, and Esc.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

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

// The pointer moved onto a button of the icon row gives it the hover look; moved off over a
// plain entry and back onto the row beside the button, the row looks as before.
TEST_F(MenuPointerTest, ThePointerOverAnIconRowButtonShowsItsHoverLook) {
    QImage before, over, after;
    pointer.whenMenuShown([&] {
        const platform::View* zoom = rowButton("Zoom In");
        QWidget* menu = QApplication::activePopupWidget();
        if (!zoom || !menu) return;
        const auto look = [&] {
            PointerDriver::settle(50);
            return menu->grab().toImage();
        };
        pointer.move(at(*zoom->superview(), platform::Point{1, 1}));
        before = look();
        pointer.move(at(*zoom));
        over = look();
        pointer.move(atMenuItem("Close"));
        pointer.move(at(*zoom->superview(), platform::Point{1, 1}));
        after = look();
        pointer.keys("Esc");
    });
    ContextMenu::popUpForSolo(controller, picture);
    ASSERT_FALSE(over.isNull());
    const QByteArray shots = qgetenv("GM_SCREENSHOT_DIR");
    const QString dir = shots.isEmpty() ? folder.path() : QString(shots);
    QDir().mkpath(dir);
    over.save(dir + "/context_menu_row_hover.png");
    // The icon row only: the menu keeps its last plain entry lit.
    const QRect row(0, 0, over.width(), 28);
    EXPECT_NE(over.copy(row), before.copy(row));
    EXPECT_EQ(after.copy(row), before.copy(row));
}

// A user command named with 3,000 characters: the Customize submenu opened by a click stays
// narrow, and the entry shows the name's start and end with the middle left out.
TEST_F(MenuPointerTest, AVeryLongCommandNameIsCutInTheMiddleOfANarrowSubmenu) {
    const std::string name = "Start of the name " + std::string(2966, 'm') + " end of the name";
    ASSERT_EQ(name.size(), 3000u);
    Command::addUserCommand(name, "true");
    QString entry;
    QImage look;
    int width = 0;
    pointer.whenMenuShown([&] {
        QWidget* top = QApplication::activePopupWidget();
        pointer.click(atMenuItem("Customize"));
        PointerDriver::settle(100);
        auto* submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (submenu != nullptr && submenu != top) {
            // Beside the command stored by default.
            for (const QAction* action : submenu->actions()) {
                if (action->text().startsWith("Start")) entry = action->text();
            }
            look = submenu->grab().toImage();
            width = submenu->width();
        }
        pointer.keys("Esc, Esc");
    });
    ContextMenu::popUpForSolo(controller, picture);
    ASSERT_FALSE(look.isNull()) << "the submenu did not open";
    const QByteArray shots = qgetenv("GM_SCREENSHOT_DIR");
    const QString dir = shots.isEmpty() ? folder.path() : QString(shots);
    QDir().mkpath(dir);
    look.save(dir + "/customize_submenu_long_name.png");
    EXPECT_GT(width, 0);
    EXPECT_LE(width, 500);
    EXPECT_TRUE(entry.startsWith("Start of the name m")) << entry.toStdString();
    EXPECT_TRUE(entry.endsWith("m end of the name")) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QChar(0x2026))) << entry.toStdString();
    EXPECT_LT(entry.size(), 200);
}

}  // namespace
}  // namespace gm::commands::testing
