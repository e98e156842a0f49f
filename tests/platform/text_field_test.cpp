// SPDX-License-Identifier: MIT
// Text fields: the text drawn without a hosted widget, the selection widget made when the
// pointer first comes over the field (the text shown stays as it was), and selection by mouse.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/views/text_field.h"
#include "platform/views/view_host.h"

using namespace gm::platform;

namespace {

// Drives text fields through the Qt widget that hosts them and judges them by their pixels and by
// their selected text. An enter event sent to the host makes a child widget named "textSelection";
// key and mouse events then go to that child, and the selection is read back from the field.
// Pictures are taken by grabbing the host, so a baseline has to be grabbed before the event whose
// effect is tested.
std::shared_ptr<TextField> field(const std::string& text, bool selectable) {
    auto made = std::make_shared<TextField>(Rect{0, 0, 200, 24});
    made->setStringValue(text);
    made->setTextColor(Color{0, 0, 0, 1});
    made->setSelectable(selectable);
    return made;
}

// No real pointer is needed. The event is delivered before sendEvent returns, so the selection
// widget can be looked up right after this call.
void arrive(QWidget* host) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(host, &enter);
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF at) {
    // Qt keeps the button that caused an event apart from the buttons held after it. A press has
    // left in both, a move has no causing button but left still held, and a release names left
    // with nothing held any more.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Counts by opacity, not by colour: a pixel adds one from alpha 129 up, so the transparent
        // ground and the faint edges of letters add nothing.
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 128;
    }
    return inked;
}

// Grabbing the host draws its child widgets too, so text painted a second time by the selection
// widget would show up in this count.
int inkedPixels(TextField& view) {
    QWidget* host = view.host();
    return inkedPixels(host->grab().toImage().convertToFormat(QImage::Format_ARGB32));
}

// Finds the child by its object name and gives null while the pointer has not yet made it, so
// callers check the result before sending events to it.
QWidget* labelOf(TextField& view) {
    return static_cast<QWidget*>(view.host())->findChild<QWidget*>("textSelection");
}

// The whole picture, for comparing pixel by pixel where a count of inked pixels could miss text
// that only moved.
QImage shown(TextField& view) {
    return static_cast<QWidget*>(view.host())
        ->grab()
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

void sendKey(QWidget* target, QKeySequence::StandardKey key) {
    // Takes the platform's own first shortcut for the action instead of a fixed key, so the key
    // passed in must have a shortcut on the platform the test runs on.
    const QKeyCombination combination = QKeySequence(key)[0];
    QKeyEvent event(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

TEST(TextField, DrawsItsTextWithoutAHostedLabel) {
    auto shown = field("Shutter speed", true);
    auto empty = field("", true);
    EXPECT_FALSE(shown->hasSelectableLabel());
    EXPECT_EQ(labelOf(*shown), nullptr);
    EXPECT_GT(inkedPixels(*shown), 20);
    EXPECT_EQ(inkedPixels(*empty), 0);
}

TEST(TextField, PointerOverASelectableFieldMakesItsSelectionOnce) {
    auto view = field("<b>bold</b> & <img src=x>", true);
    // Counted before the pointer arrives, while the text layer is the only thing drawing.
    const int drawn = inkedPixels(*view);
    arrive(view->host());
    ASSERT_TRUE(view->hasSelectableLabel());
    QWidget* label = labelOf(*view);
    ASSERT_NE(label, nullptr);
    // The text layer still draws the text, alone: nothing darkens from drawing it twice.
    EXPECT_EQ(inkedPixels(*view), drawn);
    // A second arrival must find the widget already there; a second child of the same name would
    // make the count below 2.
    arrive(view->host());
    EXPECT_EQ(static_cast<QWidget*>(view->host())->findChildren<QWidget*>("textSelection").size(),
              1);
    // What is selected is the plain text, markup signs and all.
    sendKey(label, QKeySequence::SelectAll);
    EXPECT_EQ(view->selectedText(), "<b>bold</b> & <img src=x>");
    // New text has to drop the old selection and also reach the existing widget, which is not made
    // again.
    view->setStringValue("changed");
    EXPECT_FALSE(view->hasSelectedText());
    sendKey(label, QKeySequence::SelectAll);
    EXPECT_EQ(view->selectedText(), "changed");
}

// The pointer arriving over a field makes its selection widget: the text on screen must stay
// exactly as the text layer drew it, also where the field is too short for the lines it wraps.
TEST(TextField, ThePointerArrivingChangesNothingShown) {
    struct Case {
        const char* name;
        std::string text;
        bool wraps;
        Size size;
    };
    const Case cases[] = {
        {"one line", "Shutter speed", true, {200, 24}},
        {"a wrapping text one line high",
         "/home/someone/Pictures/2026 summer holiday/day one",
         true,
         {120, 24}},
        {"a wrapping text on two lines",
         "Short-Lens Camera Co Model 7 with a long name",
         true,
         {150, 40}},
        {"no wrapping, cut by the bounds", "exposure bias and metering pattern", false, {80, 24}},
    };
    for (const Case& c : cases) {
        // Built here and not by the helper because the size differs from case to case. Nothing
        // sets the field selectable, so the case counts on that being the default.
        auto view = std::make_shared<TextField>(Rect{{0, 0}, c.size});
        view->setStringValue(c.text);
        view->setTextColor(Color{0, 0, 0, 1});
        view->setWraps(c.wraps);
        const QImage before = shown(*view);
        arrive(view->host());
        // Without this check the comparison below would pass trivially whenever no widget was
        // made.
        ASSERT_TRUE(view->hasSelectableLabel()) << c.name;
        EXPECT_TRUE(shown(*view) == before) << c.name;
    }
}

TEST(TextField, PointerOverAFieldThatCannotBeSelectedMakesNoLabel) {
    auto view = field("Aperture", false);
    arrive(view->host());
    EXPECT_FALSE(view->hasSelectableLabel());
    EXPECT_EQ(labelOf(*view), nullptr);
}

TEST(TextField, DraggingOverTheTextSelectsIt) {
    auto view = field("white balance", true);
    arrive(view->host());
    QWidget* label = labelOf(*view);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(view->hasSelectedText());
    const int drawn = inkedPixels(*view);
    // The drag runs from just inside the left edge to x = 199 in a field 200 wide, past the end of
    // the text, so the whole text is expected.
    sendMouse(label, QEvent::MouseButtonPress, {1, 8});
    sendMouse(label, QEvent::MouseMove, {199, 8});
    sendMouse(label, QEvent::MouseButtonRelease, {199, 8});
    EXPECT_EQ(view->selectedText(), "white balance");
    EXPECT_GT(inkedPixels(*view), drawn);  // the highlight shows
    // From the middle of "white" to the start: the word's first letters.
    sendMouse(label, QEvent::MouseButtonPress, {20, 8});
    // No move is sent between press and release: the release position alone has to extend the
    // selection, here backwards.
    sendMouse(label, QEvent::MouseButtonRelease, {0, 8});
    EXPECT_FALSE(view->selectedText().empty());
    // Searching backwards from position 0 tests for a prefix: "wh" is found at 0, "hi" is not
    // found. An empty selection would also give 0, hence the check above.
    EXPECT_EQ(std::string("white").rfind(view->selectedText(), 0), 0u) << view->selectedText();
}

TEST(TextField, WrappingAtAWidthTheTextFitsInGivesItsOneLineSize) {
    const std::string text = "exposure bias and metering pattern";
    auto view = field(text, false);
    view->setWraps(true);
    // The size on a single line, the measure for the cases below. A maximum width of 0 means no
    // limit, as the first case expects of textSize too.
    const Size line = view->font().measure(text, 0);
    struct Case {
        double maxWidth;
        bool oneLine;
    };
    // The limit is inclusive: a width exactly equal to the line's must not wrap. At half that
    // width the text must grow taller and stay within the limit.
    const Case cases[] = {{0, true},
                          {1e6, true},
                          {line.width, true},
                          {line.width + 1, true},
                          {line.width / 2, false}};
    for (const Case& c : cases) {
        const Size size = view->textSize(c.maxWidth);
        if (c.oneLine) {
            EXPECT_EQ(size, line) << c.maxWidth;
        } else {
            EXPECT_GT(size.height, line.height) << c.maxWidth;
            EXPECT_LE(size.width, c.maxWidth) << c.maxWidth;
        }
    }
    // A new text is measured afresh.
    view->setStringValue("f/2");
    EXPECT_EQ(view->textSize(1e6), view->font().measure("f/2", 0));
    view->setWraps(false);
    // With wrapping off the width given is ignored, so even 1 yields the one-line size.
    EXPECT_EQ(view->textSize(1), view->font().measure("f/2"));
}
