// SPDX-License-Identifier: MIT
// Draws the context menus as the desktop shows them and keeps the pictures for a look
// (GM_SCREENSHOT_DIR, else the test's temporary folder).

#include <QDir>
#include <QImage>

#include "command_fixture.h"
#include "commands/context_menu.h"
#include "fakes.h"
#include "platform/graphics/image_qt.h"

namespace gm::commands::testing {
namespace {

// Draws menus into images without opening a pop-up and checks that the pictures are large enough
// or not null. SetUp swaps the presenter of ContextMenu for one that only keeps the menu, so
// popUpForSolo leaves it in shown for the test to render. The display mode submenu and the plain
// key menu need no presenter and are rendered directly through save, which also writes each
// picture as a PNG.
class MenuRenderTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        ContextMenu::setPresenter(
            [this](ContextMenu& menu, platform::Point, const platform::View*) {
                // The presenter gets a bare reference, so it takes a share in the ownership here.
                // The menu can then still be rendered after popUpForSolo has returned.
                shown = std::static_pointer_cast<ContextMenu>(menu.shared_from_this());
            });
    }
    void TearDown() override {
        // The presenter set in SetUp captures this fixture and would outlive it. This one captures
        // nothing and calls the pop-up of the base class.
        ContextMenu::setPresenter(
            [](ContextMenu& menu, platform::Point at, const platform::View* view) {
                menu.platform::Menu::popUp(at, view);
            });
        CommandTest::TearDown();
    }

    // Saves the picture; gives it.
    static QImage save(const platform::Menu& menu, const std::string& name) {
        const QImage image = platform::ImageAccess::toQImage(menu.render());
        const QByteArray folder = qgetenv("GM_SCREENSHOT_DIR");
        const QString dir =
            folder.isEmpty() ? QString::fromStdString(::testing::TempDir()) : QString(folder);
        QDir().mkpath(dir);
        image.save(dir + "/" + QString::fromStdString(name) + ".png");
        return image;
    }

    std::shared_ptr<ContextMenu> shown;
    std::shared_ptr<FakeController> controller = FakeController::make();
};

TEST_F(MenuRenderTest, TheSoloMenuDrawsItsRowAndEntries) {
    ContextMenu::popUpForSolo(controller, "/x/a.jpg");
    ASSERT_TRUE(shown);
    const QImage image = save(*shown, "context_menu_solo");
    EXPECT_GE(image.width(), 260);
    // Only lower bounds are checked, here 16 * 10 = 160 pixels, so fonts and styles may make the
    // menu larger.
    EXPECT_GE(image.height(), 16 * 10);
}

TEST_F(MenuRenderTest, TheDisplayModeSubmenuMarksTheMode) {
    controller->mode = DisplayMode::masonry;
    const auto item = Menu::displayModeItem(*controller);
    const QImage image = save(*item->submenu(), "display_mode_submenu");
    EXPECT_GE(image.width(), 120);
}

TEST_F(MenuRenderTest, CommandItemsShowTheDesktopsShortcutWords) {
    platform::Menu menu("Keys");
    for (const Builtin id : {Builtin::previousPicture, Builtin::fitForPicture,
                             Builtin::openInFinder, Builtin::delete_, Builtin::pin}) {
        menu.addItem(Menu::commandItem(Command::builtin(id)));
    }
    const QImage image = save(menu, "command_items_with_keys");
    EXPECT_FALSE(image.isNull());
}

}  // namespace
}  // namespace gm::commands::testing
