// SPDX-License-Identifier: MIT
// The text editor view: the client's key filter, Return in one-line and many-line editors,
// edits reported once each and never for programmatic text, pastes kept to one bounded line,
// an editor that takes no text from the user, focus through the window, and wheels passed on
// while the text fits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "platform/views/text_editor_view.h"
#include "platform/views/text_editor_widget.h"
#include "platform/windows/window.h"

using namespace gm::platform;

namespace {

struct Recorder : TextEditorClient {
    std::optional<Event> (*filter)(const Event&) = nullptr;
    bool claimNewline = false;
    int edits = 0, focuses = 0, blurs = 0, newlines = 0;
    std::optional<Event> editorKeyDown(const Event& event) override {
        return filter ? filter(event) : event;
    }
    bool editorInsertNewline() override {
        ++newlines;
        return claimNewline;
    }
    void editorTextDidChange() override { ++edits; }
    void editorDidFocus() override { ++focuses; }
    void editorDidBlur() override { ++blurs; }
};

void press(TextEditorView& view, int key, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view.editor(), &event);
}

struct TextEditor : ::testing::Test {
    std::shared_ptr<TextEditorView> view = std::make_shared<TextEditorView>(Rect{0, 0, 200, 24});
    Recorder client;
    void SetUp() override { view->setClient(&client); }
    void TearDown() override { view->setClient(nullptr); }
};

struct OnePasteCase {
    QString text;
    int limit;
    QString expected;
};

TEST(TextEditorPaste, LineBreaksBecomeSpacesAndTheTextIsCut) {
    const OnePasteCase cases[] = {
        {"a\r\nb", 100, "a b"},
        {"a\nb\rc", 100, "a b c"},
        {QString("a") + QChar(0x2028) + "b" + QChar(0x2029), 100, "a b "},
        {"abcdef", 4, "abcd"},
        {QString("ab") + QChar(0xD83D) + QChar(0xDE00), 3, "ab"},  // no half of an emoji
        {"abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneLinePaste(c.text, c.limit), c.expected) << c.text.toStdString();
}

TEST_F(TextEditor, ASwallowedKeyTypesNothingAndAReplacedKeyTypesTheReplacement) {
    client.filter = [](const Event&) -> std::optional<Event> { return std::nullopt; };
    press(*view, Qt::Key_A, "a");
    EXPECT_EQ(view->string(), "");
    client.filter = [](const Event& e) -> std::optional<Event> {
        Event other = e;
        other.keyCode = 0x0B;  // b
        other.characters = "b";
        return other;
    };
    press(*view, Qt::Key_A, "a");
    EXPECT_EQ(view->string(), "b");
    EXPECT_EQ(client.edits, 1);
}

TEST_F(TextEditor, ReturnInsertsALineBreakOnlyInAManyLineEditorThatTheClientLeaves) {
    view->setSingleLine(true);
    press(*view, Qt::Key_Return, "\r");
    EXPECT_EQ(view->string(), "");
    view->setSingleLine(false);
    press(*view, Qt::Key_Return, "\r");
    EXPECT_EQ(view->string(), "\n");
    client.claimNewline = true;
    press(*view, Qt::Key_Enter, "\r");
    EXPECT_EQ(view->string(), "\n");
    EXPECT_EQ(client.newlines, 3);
}

TEST_F(TextEditor, EachEditIsReportedOnceAndProgrammaticTextNever) {
    view->setString("start");
    EXPECT_EQ(client.edits, 0);
    press(*view, Qt::Key_X, "x");
    EXPECT_EQ(client.edits, 1);
    view->editor()->selectAll();
    press(*view, Qt::Key_Backspace);
    EXPECT_EQ(client.edits, 2);
    EXPECT_TRUE(view->isEmpty());
}

TEST_F(TextEditor, APasteIntoAOneLineEditorKeepsOneBoundedLine) {
    view->setSingleLine(true);
    QApplication::clipboard()->setText("first\nsecond");
    view->editor()->paste();
    EXPECT_EQ(view->string(), "first second");
    EXPECT_EQ(client.edits, 1);
    QApplication::clipboard()->setText(QString(4 << 20, QChar('m')));
    view->editor()->paste();
    EXPECT_EQ(view->editor()->document()->characterCount() - 1,
              TextEditorView::kSingleLinePasteLimit);
    EXPECT_EQ(client.edits, 2);
}

// An editor that takes no text from the user shows only what its owner set: a paste, a drop
// and an input method's text put nothing in, no input method is asked for, and no text menu
// opens. Allowed again, the same paste goes in.
TEST_F(TextEditor, AnEditorThatTakesNoUserTextShowsOnlyWhatWasSet) {
    view->setSingleLine(true);
    view->setAcceptsUserText(false);
    view->setString("Ctrl+U");
    QApplication::clipboard()->setText("hello");
    view->editor()->paste();
    QMimeData dropped;
    dropped.setText("dropped");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->editor()->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->editor()->viewport(), &drop);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(view->editor(), &composed);
    EXPECT_EQ(view->string(), "Ctrl+U");
    EXPECT_EQ(client.edits, 0);
    EXPECT_FALSE(view->editor()->inputMethodQuery(Qt::ImEnabled).toBool());
    // A text menu either pops up at once or runs its own loop until closed: the queued check
    // below runs inside that loop, or right after the event, and closes what it finds.
    bool menuShown = false;
    const auto closeMenu = [&menuShown] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menuShown = true;
            menu->close();
        }
    };
    QMetaObject::invokeMethod(qApp, closeMenu, Qt::QueuedConnection);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QCoreApplication::sendEvent(view->editor(), &menu);
    QCoreApplication::processEvents();
    closeMenu();
    EXPECT_FALSE(menuShown);

    view->setAcceptsUserText(true);
    view->editor()->paste();
    EXPECT_NE(view->string().find("hello"), std::string::npos);
    EXPECT_EQ(client.edits, 1);
}

TEST_F(TextEditor, FocusComesThroughTheWindowAndIsRefusedWhenNotEditable) {
    EXPECT_FALSE(view->focus());  // no window
    auto window = std::make_shared<Window>(Rect{0, 0, 300, 100});
    window->setContentView(std::make_shared<View>());
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();
    QApplication::processEvents();  // the offscreen platform activates the window when idle
    EXPECT_TRUE(view->focus());
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(window->firstResponder(), view);
    EXPECT_EQ(client.focuses, 1);
    EXPECT_TRUE(view->blur());
    EXPECT_FALSE(view->hasFocus());
    EXPECT_EQ(client.blurs, 1);
    view->setEditable(false);
    EXPECT_FALSE(view->focus());
    EXPECT_EQ(client.focuses, 1);
    window->close();
}

class WheelCatcher : public View {
  public:
    using View::View;
    void scrollWheel(const Event&) override { ++wheels; }
    int wheels = 0;
};

TEST_F(TextEditor, WheelsGoToTheSuperviewWhileTheTextFits) {
    auto around = std::make_shared<WheelCatcher>(Rect{0, 0, 300, 300});
    around->addSubview(view);
    view->setFrame({0, 0, 200, 40});
    QWheelEvent wheel({10, 10}, {10, 10}, {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->editor()->viewport(), &wheel);
    EXPECT_EQ(around->wheels, 1);
    view->setString(std::string(200, '\n'));
    QCoreApplication::sendEvent(view->editor()->viewport(), &wheel);
    EXPECT_EQ(around->wheels, 1);
}

}  // namespace
