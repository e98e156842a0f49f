// SPDX-License-Identifier: MIT
// The keyboard while an editor panel is shown over the preferences window, driven at places on
// screen: the panel holds it, Tab goes round the panel's controls, nothing under the cover
// hears a key or the wheel, and the page's control that had the keyboard takes it back when the
// panel closes. Esc with a text menu or a list open closes the menu alone.

#include <memory>
#include <string>
#include <vector>

#include "commands/shortcuts.h"
#include "foundation/config.h"
#include "platform/dispatch/dispatch.h"
#include "platform/views/button_control.h"
#include "platform/windows/window.h"
#include "preferences/command_editor_view.h"
#include "preferences/general_preferences_view.h"
#include "preferences/panel_look.h"
#include "preferences/preferences_controller.h"
#include "preferences/role_editor.h"
#include "preferences/shortcut_input.h"
#include "preferences/shortcut_preferences_view.h"
#include "preferences_fixture.h"
#include "support/pointer_driver.h"
#include "widgets/scroll_view.h"
#include "widgets/table/table_view.h"

namespace gm::preferences {
namespace {

using commands::Shortcuts;
using gm::testing::at;
using gm::testing::PointerDriver;
using platform::Point;
using Page = PreferencesController::Page;
using testing::PreferencesWindowTest;

// Rows of the default shortcut table.
constexpr int kZoomOutRow = 5;
constexpr int kInspectorRow = 9;

class PanelKeyboardTest : public PreferencesWindowTest {
  protected:
    ShortcutPreferencesView& shortcutPage() const {
        return dynamic_cast<ShortcutPreferencesView&>(*controller->rightView());
    }
    GeneralPreferencesView& generalPage() const {
        return dynamic_cast<GeneralPreferencesView&>(*controller->rightView());
    }
    std::shared_ptr<ShortcutInput> keyInput(int row) const {
        const auto cell = shortcutPage().table()->cellAt(row, 1);
        return cell ? std::dynamic_pointer_cast<ShortcutInput>(cell->view()) : nullptr;
    }
    // The view holding the keyboard now.
    std::shared_ptr<platform::View> keyHolder() const {
        return controller->window()->firstResponder();
    }
    bool holdsKeyboard(const platform::View& view) const {
        const auto holder = keyHolder();
        return holder && holder->isDescendantOf(&view);
    }
    // Clicks a row's key field, then opens another row's editor with a double click on its
    // name: the editor, or null when it did not open.
    std::shared_ptr<CommandEditorView> openRowEditorFromKeyField(int keyRow, int editedRow) {
        pointer.click(at(*keyInput(keyRow)));
        if (!keyInput(keyRow)->isFocused()) return nullptr;
        const auto row = shortcutPage().table()->rowAt(editedRow);
        pointer.doubleClick(at(*row, Point{40, row->bounds().midY()}));
        PointerDriver::settle();
        settle();
        return shortcutPage().openEditorView();
    }
    std::shared_ptr<platform::ButtonControl> defaultFilesButton() const {
        const auto& table = *generalPage().table();
        for (int row = 0; row < int(table.rows().size()); ++row) {
            const auto cell = table.cellAt(row, 0);
            auto button =
                cell ? std::dynamic_pointer_cast<platform::ButtonControl>(cell->view()) : nullptr;
            if (button && button->title() == "Set Default Files") return button;
        }
        return nullptr;
    }
    // The check boxes of the General page, on or off.
    std::vector<bool> switches() const {
        std::vector<bool> states;
        for (int tag = 0; tag <= int(GeneralPreferencesView::Tag::transparencyGrid); ++tag) {
            const auto box = generalPage().checkbox(GeneralPreferencesView::Tag(tag));
            states.push_back(box && box->isOn());
        }
        return states;
    }
    // A spot on the cover over the Shortcut page's list, right of and below any panel.
    gm::testing::Spot onTheCover() const { return at(*controller->window(), Point{560, 80}); }
};

// Keys typed with the command editor open over a key field that had the keyboard, and Tab and
// Space with the Default Files panel open. The panel takes the
// keyboard; the page's fields and switches, and what they store, stay as they were.
TEST_F(PanelKeyboardTest, KeysPressedWhileAPanelIsOpenChangeNothingBehindIt) {
    open(Page::Shortcut);
    const auto stored = Shortcuts::userShortcuts();
    const auto editor = openRowEditorFromKeyField(kZoomOutRow, kInspectorRow);
    ASSERT_TRUE(editor) << "a double click on the Inspector row opens its editor";
    EXPECT_TRUE(holdsKeyboard(*editor));
    for (const char* keys : {"X", "2", "Ctrl+Shift+U", "Backspace", "Tab", "Tab", "Tab"}) {
        SCOPED_TRACE(keys);
        pointer.keys(keys);
        EXPECT_TRUE(holdsKeyboard(*editor));
        EXPECT_EQ(Shortcuts::userShortcuts(), stored);
        EXPECT_EQ(keyInput(kZoomOutRow)->shortcutText(), "-");
    }
    controller->window()->close();

    open(Page::General);
    const auto before = switches();
    const bool autoExit = foundation::Config::autoExit();
    const bool shadow = foundation::Config::windowShadow();
    const auto button = defaultFilesButton();
    ASSERT_TRUE(button);
    pointer.click(at(*button));
    PointerDriver::settle();
    const auto panel = std::dynamic_pointer_cast<RoleEditor>(controller->panelHolder());
    ASSERT_TRUE(panel) << "Set Default Files opens its panel";
    for (const char* keys : {"Tab", "Space", "Tab", "Space", "Backtab", "Space"}) {
        SCOPED_TRACE(keys);
        pointer.keys(keys);
        EXPECT_TRUE(holdsKeyboard(*panel));
        EXPECT_EQ(switches(), before);
        EXPECT_EQ(foundation::Config::autoExit(), autoExit);
        EXPECT_EQ(foundation::Config::windowShadow(), shadow);
    }
}

// Tab and Backtab go round the panel's controls in reading order, whatever order they were
// made in, and never to the page; the first takes the keyboard as the panel shows, and a click
// on the cover leaves it where it was. In the command editor, Tab leaves the Name field for
// the Key field and types no tab.
TEST_F(PanelKeyboardTest, TabGoesRoundThePanelsControlsOnly) {
    open(Page::General);
    auto panel = std::make_shared<PanelView>(platform::Rect{0, 0, 300, 150});
    std::vector<std::shared_ptr<platform::ButtonControl>> boxes;
    // Made from the bottom up: the top one is the first to read.
    for (const double y : {20.0, 60.0, 100.0}) {
        auto box = std::make_shared<platform::ButtonControl>(platform::ButtonType::switchBox,
                                                             platform::Rect{20, y, 150, 24});
        panel->addSubview(box);
        boxes.insert(boxes.begin(), box);
    }
    controller->showPanel(panel);
    PointerDriver::settle();
    EXPECT_EQ(keyHolder(), boxes[0]);
    const struct {
        const char* keys;
        int holder;
    } steps[] = {{"Tab", 1}, {"Tab", 2}, {"Tab", 0}, {"Backtab", 2}, {"Backtab", 1}};
    for (const auto& step : steps) {
        pointer.keys(step.keys);
        EXPECT_EQ(keyHolder(), boxes[std::size_t(step.holder)]) << step.keys;
    }
    pointer.click(onTheCover());
    EXPECT_EQ(keyHolder(), boxes[1]) << "a click on the cover keeps the keyboard in the panel";
    controller->hidePanel();
    settle();

    controller->show(Page::Shortcut);
    platform::drainMainQueue();
    PointerDriver::settle();
    pointer.click(at(*shortcutPage().addBtn()));
    auto editor = shortcutPage().openEditorView();
    ASSERT_TRUE(editor);
    PointerDriver::settle();
    EXPECT_EQ(keyHolder(), editor->cmdSelector()) << "the command list is the editor's first";
    pointer.click(at(*editor->customizeBtn()));
    settle();
    ASSERT_TRUE(editor->nameInput());
    EXPECT_TRUE(editor->nameInput()->isFocused());
    pointer.type("tidy");
    pointer.keys("Tab");
    EXPECT_TRUE(editor->keyInput()->isFocused());
    EXPECT_EQ(editor->nameInput()->string(), "tidy");
}

// When the panel closes, by Cancel, by OK or by Esc, the page's control that had the keyboard
// takes it back: the key field (or, after OK built the rows anew, the same row's new field)
// records the next combination, and the General page's control is the one it was.
TEST_F(PanelKeyboardTest, ThePageControlThatHadTheKeyboardTakesItBack) {
    enum class Close { cancel, ok, esc };
    for (const Close close : {Close::cancel, Close::ok, Close::esc}) {
        SCOPED_TRACE(int(close));
        clearSettings();
        open(Page::Shortcut);
        const auto editor = openRowEditorFromKeyField(kZoomOutRow, kInspectorRow);
        ASSERT_TRUE(editor);
        switch (close) {
            case Close::cancel:
                pointer.click(at(*editor->cancelBtn()));
                break;
            case Close::ok:
                pointer.click(at(*editor->okBtn()));
                break;
            case Close::esc:
                pointer.keys("Esc");
                break;
        }
        PointerDriver::settle();
        EXPECT_FALSE(controller->panelHolder());
        EXPECT_TRUE(keyInput(kZoomOutRow)->isFocused());
        pointer.keys("Ctrl+Shift+U");
        EXPECT_EQ(Shortcuts::userShortcuts()[kZoomOutRow].key, "⇧⌘U");
        controller->window()->close();
        controller.reset();
    }

    open(Page::General);
    // Tab on the page gives its first control the keyboard.
    pointer.keys("Tab");
    const auto had = keyHolder();
    ASSERT_TRUE(had && had->isDescendantOf(&generalPage()));
    pointer.click(at(*defaultFilesButton()));
    PointerDriver::settle();
    const auto panel = std::dynamic_pointer_cast<RoleEditor>(controller->panelHolder());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(holdsKeyboard(*panel));
    pointer.click(at(*panel->okBtn()));
    PointerDriver::settle();
    EXPECT_FALSE(controller->panelHolder());
    EXPECT_EQ(keyHolder(), had);
}

// The wheel over the cover scrolls nothing under it: not the Shortcut page's long list.
TEST_F(PanelKeyboardTest, TheWheelOverTheCoverScrollsNothingBehindIt) {
    Shortcuts::setUserShortcuts(std::vector<commands::ShortcutEntry>(40, {"Zoom In", ""}));
    open(Page::Shortcut);
    const auto& scroller = *shortcutPage().scrollView();
    ASSERT_TRUE(scroller.needsScroll());
    pointer.wheel(onTheCover(), 0, -2);
    const Point offset = scroller.scrollOffset();
    ASSERT_GT(offset.y, 0) << "the wheel there scrolls the list while no panel is open";
    controller->showPanel(std::make_shared<PanelView>(platform::Rect{0, 0, 100, 100}));
    settle();
    for (const double notches : {-3.0, 3.0}) pointer.wheel(onTheCover(), 0, notches);
    PointerDriver::settle();
    EXPECT_EQ(scroller.scrollOffset(), offset);
}

// Esc with a text menu open, from a right click on the Name field or on the script, closes the
// menu alone: the editor stays open with its name and script. (The Menu key opens the menu
// only where the window system turns it into a menu request: the scenarios press it under X.)
TEST_F(PanelKeyboardTest, EscWithATextMenuOpenClosesOnlyTheMenu) {
    open(Page::Shortcut);
    pointer.click(at(*shortcutPage().addBtn()));
    const auto editor = shortcutPage().openEditorView();
    ASSERT_TRUE(editor);
    PointerDriver::settle();
    pointer.click(at(*editor->customizeBtn()));
    settle();
    ASSERT_TRUE(editor->nameInput() && editor->codeInput());
    pointer.type("tidy");
    pointer.click(at(*editor->codeInput()));
    pointer.keys("Ctrl+End");
    pointer.type("echo hi");
    const std::string script = editor->codeInput()->string();
    for (const bool inScript : {false, true}) {
        SCOPED_TRACE(inScript ? "the script's menu" : "the name's menu");
        bool shown = false;
        pointer.whenMenuShown([&] {
            shown = true;
            pointer.keys("Esc");
        });
        const auto& field = inScript ? *editor->codeInput() : *editor->nameInput();
        pointer.click(at(field), gm::testing::MouseButton::right);
        PointerDriver::settle(100);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(gm::testing::popUpMenuOpen()) << "Esc closes the menu";
        EXPECT_EQ(controller->panelHolder(), editor);
        EXPECT_EQ(editor->nameInput()->string(), "tidy");
        EXPECT_EQ(editor->codeInput()->string(), script);
        EXPECT_TRUE(controller->window()->isVisible());
    }
}

// Space opens the list of the command editor's first control, which holds the keyboard; Esc
// closes the list alone (it closes on the shortcut check ahead of the key), and the next Esc
// the editor.
TEST_F(PanelKeyboardTest, EscWithTheCommandListOpenClosesOnlyTheList) {
    open(Page::Shortcut);
    const auto editor = openRowEditorFromKeyField(kZoomOutRow, kInspectorRow);
    ASSERT_TRUE(editor);
    pointer.keys("Space");
    PointerDriver::settle(100);
    ASSERT_TRUE(gm::testing::popUpMenuOpen()) << "Space opens the command list";
    pointer.keys("Esc");
    PointerDriver::settle(100);
    EXPECT_FALSE(gm::testing::popUpMenuOpen());
    EXPECT_EQ(controller->panelHolder(), editor);
    pointer.keys("Esc");
    PointerDriver::settle(100);
    EXPECT_FALSE(controller->panelHolder());
    EXPECT_TRUE(controller->window()->isVisible());
}

}  // namespace
}  // namespace gm::preferences
