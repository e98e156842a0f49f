// SPDX-License-Identifier: MIT
// Text fields: the text drawn without a hosted label, the selectable label made when the pointer
// first comes over the field, and selection by mouse in it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include "platform/views/text_field.h"
#include "platform/views/view_host.h"

using namespace gm::platform;

namespace {

std::shared_ptr<TextField> field(const std::string& text, bool selectable) {
    auto made = std::make_shared<TextField>(Rect{0, 0, 200, 24});
    made->setStringValue(text);
    made->setTextColor(Color{0, 0, 0, 1});
    made->setSelectable(selectable);
    return made;
}

void arrive(QWidget* host) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(host, &enter);
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 128;
    }
    return inked;
}

int inkedPixels(TextField& view) {
    QWidget* host = view.host();
    return inkedPixels(host->grab().toImage().convertToFormat(QImage::Format_ARGB32));
}

QLabel* labelOf(TextField& view) {
    return static_cast<QWidget*>(view.host())->findChild<QLabel*>();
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

TEST(TextField, PointerOverASelectableFieldMakesThePlainTextLabelOnce) {
    auto view = field("<b>bold</b> & <img src=x>", true);
    const int drawn = inkedPixels(*view);
    arrive(view->host());
    ASSERT_TRUE(view->hasSelectableLabel());
    QLabel* label = labelOf(*view);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QString("<b>bold</b> & <img src=x>"));
    EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // The label now draws the text alone: the picture does not darken from drawing it twice.
    EXPECT_NEAR(inkedPixels(*view), drawn, drawn / 4);
    arrive(view->host());
    EXPECT_EQ(static_cast<QWidget*>(view->host())->findChildren<QLabel*>().size(), 1);
    view->setStringValue("changed");
    EXPECT_EQ(label->text(), QString("changed"));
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
    QLabel* label = labelOf(*view);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->hasSelectedText());
    sendMouse(label, QEvent::MouseButtonPress, {1, 8});
    sendMouse(label, QEvent::MouseMove, {199, 8});
    sendMouse(label, QEvent::MouseButtonRelease, {199, 8});
    EXPECT_EQ(label->selectedText(), QString("white balance"));
}

TEST(TextField, WrappingAtAWidthTheTextFitsInGivesItsOneLineSize) {
    const std::string text = "exposure bias and metering pattern";
    auto view = field(text, false);
    view->setWraps(true);
    const Size line = view->font().measure(text, 0);
    struct Case {
        double maxWidth;
        bool oneLine;
    };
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
    EXPECT_EQ(view->textSize(1), view->font().measure("f/2"));
}
