// SPDX-License-Identifier: MIT
// Rendered pixels of the preferences window on each page and with each editor panel. With
// GM_PREFERENCES_REVIEW_DIR set, the pictures are kept for review by eye.

#include <cstdlib>

#include "commands/command.h"
#include "foundation/fonts.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/system_colors.h"
#include "platform/views/view_snapshot.h"
#include "preferences/command_editor_view.h"
#include "preferences/general_preferences_view.h"
#include "preferences/mouse_preferences_view.h"
#include "preferences/preferences_controller.h"
#include "preferences/shortcut_preferences_view.h"
#include "preferences_fixture.h"

namespace gm::preferences {
namespace {

using Page = PreferencesController::Page;
using testing::PreferencesTest;

// Opens the preferences window on a chosen page, lets it settle on the test clock, renders it to
// an image and checks that image or the layout behind it. Each test goes through open() and then
// shoot(), with clicks or seeded shortcuts between or before them where a panel or table content
// is wanted. The pages are checked by pixel brightness and by frames converted to window
// coordinates, the editor panels by their presence, size and origin. The controller is shared by
// the helpers and stays null until open() has run.
class PreferencesRenderTest : public PreferencesTest {
  protected:
    // The window closes before the base fixture is torn down. The null check covers a test that
    // ends before open().
    void TearDown() override {
        if (controller) controller->window()->close();
        PreferencesTest::TearDown();
    }

    // Thirty frames of 1/60 s move the test clock on by half a second without real waiting. The
    // queue is drained before them, so that work already posted takes part in those frames, and
    // again after them, so that work they post is done before the view is drawn. The scale of 2
    // gives two pixels to a point.
    platform::Image shoot(const std::string& name) {
        platform::drainMainQueue();
        for (int frame = 0; frame < 30; ++frame) {
            clock.clock.advance(1.0 / 60);
            clock.clock.fireFrame();
        }
        platform::drainMainQueue();
        const platform::Image image = platform::renderView(*controller->window()->contentView(), 2);
        // An unset or empty variable writes no file; the image is returned either way.
        if (const char* dir = std::getenv("GM_PREFERENCES_REVIEW_DIR"); dir && *dir) {
            platform::writePng(image, std::string(dir) + "/" + name + ".png");
        }
        return image;
    }

    void open(Page page) {
        // The ull suffix makes the shift 64 bits wide: 16 << 30 is 17,179,869,184, too large for a
        // 32-bit int.
        controller = PreferencesController::make(page, 16ull << 30);
        controller->showWindow();
    }

    // The sum of the colour channels of a pixel (0 to 765).
    static int brightness(const platform::Image& image, int x, int y) {
        const std::uint32_t argb = image.pixel(x, y);
        return int((argb >> 16) & 0xff) + int((argb >> 8) & 0xff) + int(argb & 0xff);
    }

    // The side bar is a shade darker than the page area beside it.
    static void expectSideBar(const platform::Image& image) {
        // Points are doubled to match the scale in shoot(): (10, 20) is read at pixel (20, 40) and
        // (590, 490) at (1180, 980).
        EXPECT_LT(brightness(image, 10 * 2, 20 * 2), brightness(image, 590 * 2, 490 * 2));
    }

    std::shared_ptr<PreferencesController> controller;
};

TEST_F(PreferencesRenderTest, GeneralPage) {
    open(Page::General);
    const auto image = shoot("preferences_general");
    // 600 points wide at scale 2.
    EXPECT_EQ(image.width(), 1200);
    expectSideBar(image);
}

TEST_F(PreferencesRenderTest, ShortcutPage) {
    commands::Command::addUserCommand("Tidy", "rm -f *.tmp");
    // This is a copy, so the edits below count only once setUserShortcuts() takes them, which
    // happens before the page is opened.
    auto entries = commands::Shortcuts::userShortcuts();
    entries.push_back({"Tidy", "⌥T"});
    // Keys that read far wider in words than in signs.
    entries.insert(entries.begin(), {{"Delete", "⌫"}, {"Tidy", "⌘⇧A"}});
    commands::Shortcuts::setUserShortcuts(entries);
    open(Page::Shortcut);
    expectSideBar(shoot("preferences_shortcut"));
    // Every key shows whole in its field, and every field lies inside the table's frame.
    auto page = std::static_pointer_cast<ShortcutPreferencesView>(controller->rightView());
    const auto& content = *controller->window()->contentView();
    const platform::Rect table =
        page->scrollView()->convertRectToView(page->scrollView()->bounds(), &content);
    const int rows = int(page->table()->rows().size());
    // Two entries put in front and one at the end make at least three; fewer rows would leave the
    // loop below checking too little.
    ASSERT_GE(rows, 3);
    for (int row = 0; row < rows; ++row) {
        const auto cell = page->table()->cellAt(row, 1);
        const auto input =
            cell ? std::dynamic_pointer_cast<widgets::InputView>(cell->view()) : nullptr;
        ASSERT_TRUE(input) << row;
        // The text is measured in the field's own font against the text area, not against the
        // field's full bounds.
        EXPECT_LE(input->font().width(input->string()), input->textRect().width())
            << row << " " << input->string();
        const platform::Rect field = input->convertRectToView(input->bounds(), &content);
        EXPECT_LE(field.maxX(), table.maxX()) << row;
    }
}

TEST_F(PreferencesRenderTest, MousePage) {
    open(Page::Mouse);
    expectSideBar(shoot("preferences_mouse"));
    // Each gesture's pop-up lies inside the table and is wide enough for the command it shows.
    auto page = std::static_pointer_cast<MousePreferencesView>(controller->rightView());
    const auto& content = *controller->window()->contentView();
    const platform::Rect table =
        page->scrollView()->convertRectToView(page->scrollView()->bounds(), &content);
    using A = MousePreferencesView::DefineAction;
    for (A action : {A::scrollX, A::scrollY, A::shiftScrollX, A::shiftScrollY, A::holdDown,
                     A::click, A::dbclick}) {
        const auto popUp = page->popUp(action);
        ASSERT_TRUE(popUp);
        // Pop-up and table are both converted to the content view's coordinates, since their edges
        // compare only in a common space.
        const platform::Rect box = popUp->convertRectToView(popUp->bounds(), &content);
        EXPECT_GE(box.minX(), table.minX()) << int(action);
        EXPECT_LE(box.maxX(), table.maxX()) << int(action);
        EXPECT_GT(box.width(), foundation::systemFont().width(popUp->titleOfSelectedItem()))
            << int(action);
    }
}

TEST_F(PreferencesRenderTest, RoleEditorPanel) {
    open(Page::General);
    platform::drainMainQueue();
    // The static cast is unchecked, so the page given to open() must be the one whose view is cast
    // to here.
    std::static_pointer_cast<GeneralPreferencesView>(controller->rightView())->setDefaultFiles();
    shoot("preferences_default_files");
    // Checked after shoot(), so the panel must still be held once the half second of frames has
    // run.
    EXPECT_TRUE(controller->panelHolder());
}

TEST_F(PreferencesRenderTest, CommandEditorPanelWithAScript) {
    open(Page::Shortcut);
    platform::drainMainQueue();
    auto page = std::static_pointer_cast<ShortcutPreferencesView>(controller->rightView());
    page->clickAdd();
    auto editor = page->openEditorView();
    ASSERT_TRUE(editor);
    // Leaves the pop-up mode the editor opens in, which the next test finds 150 high instead of
    // 350.
    editor->customizeClick();
    editor->nameInput()->setString("Tidy");
    editor->keyInput()->setShortcutText("⌥T");
    editor->codeInput()->setString(CommandEditorView::defaultCodeText() +
                                   "\nfor p in \"${pictures[@]}\"; do\n  echo \"$p\" 42 # done\n"
                                   "done");
    shoot("preferences_command_editor");
    EXPECT_EQ(editor->frame().size, (platform::Size{350, 350}));
    // An x of 125 centres the panel across the 600-point window: (600 - 350) / 2.
    EXPECT_EQ(editor->frame().origin, (platform::Point{125, 75}));
}

TEST_F(PreferencesRenderTest, CommandEditorPanelInPopUpMode) {
    open(Page::Shortcut);
    platform::drainMainQueue();
    auto page = std::static_pointer_cast<ShortcutPreferencesView>(controller->rightView());
    page->clickAdd();
    shoot("preferences_command_editor_popup");
    EXPECT_EQ(page->openEditorView()->frame().size, (platform::Size{350, 150}));
}

}  // namespace
}  // namespace gm::preferences
