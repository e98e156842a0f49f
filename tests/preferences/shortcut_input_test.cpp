// SPDX-License-Identifier: MIT
#include "preferences/shortcut_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "foundation/colors.h"
#include "platform/application/beep.h"
#include "platform/graphics/appearance.h"
#include "preferences_fixture.h"

namespace gm::preferences {
namespace {

using testing::PreferencesTest;

// Sends key events straight to the text editor inside a shortcut input and checks what the input
// makes of them: the stored text in signs, the shown text in words, the text colour and the beep.
// The input lives in the fixture, so each test starts with a new one, and presses within one test
// build on each other. No window or focus is involved, since the events go to the editor directly.
class ShortcutInputTest : public PreferencesTest {
  protected:
    // Sends a key press to the input's text editor as the window system would.
    bool press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        return QApplication::sendEvent(input->scrollView()->editor(), &event);
    }

    std::shared_ptr<ShortcutInput> input =
        widgets::InputView::make<ShortcutInput>(platform::Rect{0, 0, 120, 24});
};

// One press with its two results: expected is the stored form from shortcutText(), shown the
// wording from string(). Control with Shift and A is stored as "⇧⌘A" but reads "Ctrl+Shift+A".
struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    const char* expected;
    const char* shown;
};

TEST_F(ShortcutInputTest, CapturesEachPressAsItsShortcutText) {
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(1)), "⇧⌘A",
         "Ctrl+Shift+A"},
        {Qt::Key_F5, Qt::NoModifier, {}, "F5", "F5"},
        {Qt::Key_Tab, Qt::NoModifier, "\t", "⇥", "Tab"},
        {Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), "⎋", "Esc"},
    };
    // One input takes the four presses in turn, so each must replace the key before it.
    for (const auto& c : cases) {
        press(c.key, c.modifiers, c.text);
        EXPECT_EQ(input->shortcutText(), c.expected) << c.expected;
        EXPECT_EQ(input->string(), c.shown) << c.expected;
    }
}

TEST_F(ShortcutInputTest, TakesKeysBeforeWindowShortcuts) {
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier, "w");
    // The event starts out ignored, so the acceptance checked below has to come from its delivery.
    override.ignore();
    QApplication::sendEvent(input->scrollView()->editor(), &override);
    EXPECT_TRUE(override.isAccepted());
}

TEST_F(ShortcutInputTest, ABoundKeyShowsInTheWarningColourWithABeep) {
    // The beep count is compared with its value before the press, since earlier tests may have
    // raised it.
    const auto beeps = platform::beepCount();
    press(Qt::Key_I, Qt::NoModifier, "i");  // bound to "Inspector" by default
    EXPECT_EQ(input->shortcutText(), "i");
    EXPECT_EQ(input->textColor(), foundation::warningColor());
    EXPECT_EQ(platform::beepCount(), beeps + 1);
}

TEST_F(ShortcutInputTest, AFreeKeyShowsInTheLabelColourWithoutABeep) {
    const auto beeps = platform::beepCount();
    press(Qt::Key_Q, Qt::AltModifier, "q");
    EXPECT_EQ(input->shortcutText(), "⌥q");
    EXPECT_EQ(input->textColor(), platform::labelColor());
    EXPECT_EQ(platform::beepCount(), beeps);
}

TEST_F(ShortcutInputTest, TheTargetCommandsOwnKeyIsNoClash) {
    // The target is the command that already holds "i", so the press finds a binding but no other
    // command's.
    input->targetCommand = commands::Shortcuts::commandForKey("i");
    press(Qt::Key_I, Qt::NoModifier, "i");
    EXPECT_EQ(input->textColor(), platform::labelColor());
}

// The second press must leave "y" and not "xy": a key replaces the text instead of being typed
// into it.
TEST_F(ShortcutInputTest, TypedKeysNeverInsertText) {
    press(Qt::Key_X, Qt::NoModifier, "x");
    press(Qt::Key_Y, Qt::NoModifier, "y");
    EXPECT_EQ(input->shortcutText(), "y");
    EXPECT_EQ(input->placeholder(), "Press");
    EXPECT_TRUE(input->showCancelButton());
}

}  // namespace
}  // namespace gm::preferences
