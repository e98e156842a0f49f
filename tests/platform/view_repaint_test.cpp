// SPDX-License-Identifier: MIT
// Views on a real (offscreen) screen: a changed layer repaints only its own area, a right
// press opens no context menu, and handed-on presses keep their drags and release.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "platform/layers/text_layer.h"
#include "platform/views/event_monitor.h"
#include "platform/views/view.h"
#include "platform/views/view_host.h"

using namespace gm::platform;

namespace {

// Lets the shown widgets paint what is pending.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

std::shared_ptr<View> shownView(Size size) {
    auto view = std::make_shared<View>(Rect{{0, 0}, size});
    QWidget* host = view->host();
    host->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host));
    settle();
    return view;
}

std::shared_ptr<Layer> coloredLayer(const Rect& frame) {
    auto layer = std::make_shared<Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(Color{0.2, 0.4, 0.6, 1});
    return layer;
}

TEST(ViewRepaint, AChangedLayerRepaintsOnlyItsArea) {
    auto view = shownView({400, 300});
    view->layer()->addSublayer(coloredLayer({0, 0, 400, 300}));  // a picture under everything
    auto spot = coloredLayer({20, 30, 10, 10});
    view->layer()->addSublayer(spot);
    settle();
    EXPECT_EQ(view->lastPaintArea(), 400.0 * 300.0);  // the first paint is whole

    spot->setBackgroundColor(Color{1, 0, 0, 1});
    settle();
    // Exactly the 10 x 10 layer.
    EXPECT_GT(view->lastPaintArea(), 0);
    EXPECT_LE(view->lastPaintArea(), 10.0 * 10.0);

    // A move repaints where it was and where it is, not the rect between.
    spot->setFrame({300, 200, 10, 10});
    settle();
    EXPECT_LE(view->lastPaintArea(), 2 * 10.0 * 10.0);

    // A removed layer repaints the place it leaves.
    spot->removeFromSuperlayer();
    settle();
    EXPECT_GT(view->lastPaintArea(), 0);
    EXPECT_LE(view->lastPaintArea(), 10.0 * 10.0);
}

TEST(ViewRepaint, ATextLayerGivenTheValuesItHasRepaintsNothing) {
    auto view = shownView({200, 100});
    auto text = std::make_shared<TextLayer>();
    text->setFrame({10, 10, 100, 20});
    text->setString("Aperture");
    text->setFont(Font::system(12));
    text->setForegroundColor(Color{0, 0, 0, 1});
    view->layer()->addSublayer(text);
    settle();
    view->resetPaintArea();
    text->setString("Aperture");
    text->setFont(Font::system(12));
    text->setForegroundColor(Color{0, 0, 0, 1});
    text->setAlignmentMode(text->alignmentMode());
    text->setWrapped(text->isWrapped());
    text->setTruncationMode(text->truncationMode());
    settle();
    EXPECT_EQ(view->lastPaintArea(), 0);
    text->setString("Shutter");
    settle();
    EXPECT_GT(view->lastPaintArea(), 0);
}

TEST(ViewRepaint, ASublayerMovedWithItsParentRepaintsWhereItIsNow) {
    auto view = shownView({400, 300});
    auto group = coloredLayer({0, 0, 50, 50});
    auto inner = coloredLayer({10, 10, 5, 5});
    group->addSublayer(inner);
    view->layer()->addSublayer(group);
    settle();
    group->setFrame({200, 100, 50, 50});
    settle();
    inner->setFrame({20, 20, 5, 5});
    settle();
    // Only the inner layer's old and new places, both inside the moved group.
    EXPECT_LE(view->lastPaintArea(), 2 * 5.0 * 5.0);
}

// A layer placed before its window shows, then shrunk: the window shows the background where
// the old frame stood, not a strip of the old picture. What the window shows is read from its
// backing store, as the screen shows it, without painting it afresh.
TEST(ViewRepaint, ALayerShrunkAfterTheWindowShowsLeavesNothingOfItsOldFrame) {
    auto view = std::make_shared<View>(Rect{0, 0, 300, 300});
    view->layer()->setBackgroundColor(Color{1, 1, 1, 1});
    auto picture = coloredLayer({50, 75, 200, 150});
    view->layer()->addSublayer(picture);
    QWidget* host = view->host();
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    settle();
    picture->setFrame({90, 105, 120, 90});
    settle();
    const QImage shown = host->screen()->grabWindow(host->winId()).toImage();
    ASSERT_EQ(shown.size(), QSize(300, 300));
    // Inside the old frame, at each of its edges, y counted from the top.
    const QPoint edges[] = {{55, 150}, {245, 150}, {150, 80}, {150, 220}};
    for (const QPoint& at : edges) {
        EXPECT_EQ(shown.pixelColor(at).name(), "#ffffff") << at.x() << ", " << at.y();
    }
    EXPECT_EQ(shown.pixelColor(150, 150).name(), "#336699");
}

class EventCounter : public QObject {
  public:
    int contextMenus = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) ++contextMenus;
        return false;
    }
};

class RightRecorder : public View {
  public:
    using View::View;
    void rightMouseDown(const Event&) override { got.push_back("rdown"); }
    void rightMouseUp(const Event&) override { got.push_back("rup"); }
    std::vector<std::string> got;
};

TEST(ViewInput, ARightPressRaisesNoContextMenuAboveTheView) {
    auto top = std::make_shared<View>(Rect{0, 0, 200, 100});
    auto child = std::make_shared<RightRecorder>(Rect{10, 10, 50, 50});
    top->addSubview(child);
    QWidget* window = top->host();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EventCounter counter;
    window->installEventFilter(&counter);
    // Through the window system, as the desktop delivers it: child pixel (5, 5) is (15, 45).
    QTest::mousePress(window->windowHandle(), Qt::RightButton, Qt::NoModifier, {15, 45});
    QTest::mouseRelease(window->windowHandle(), Qt::RightButton, Qt::NoModifier, {15, 45});
    EXPECT_EQ(counter.contextMenus, 0);
    EXPECT_EQ(child->got, (std::vector<std::string>{"rdown", "rup"}));
}

class LeftRecorder : public View {
  public:
    using View::View;
    void mouseDown(const Event&) override { got.push_back("down"); }
    void mouseDragged(const Event&) override { got.push_back("dragged"); }
    void mouseUp(const Event&) override { got.push_back("up"); }
    std::vector<std::string> got;
};

// A view that hands its presses on explicitly and keeps nothing for itself.
class HandingOn : public View {
  public:
    using View::View;
    void mouseDown(const Event& event) override { handToNextResponder(event); }
    void mouseDragged(const Event& event) override { handToNextResponder(event); }
    void mouseUp(const Event& event) override { handToNextResponder(event); }
};

TEST(ViewInput, AHandedOnPressKeepsItsDragsAndRelease) {
    auto parent = std::make_shared<LeftRecorder>(Rect{0, 0, 200, 100});
    auto child = std::make_shared<HandingOn>(Rect{10, 10, 50, 50});
    parent->addSubview(child);
    QWidget* window = parent->host();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QWidget* host = child->host();
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, {5, 5});
    // The drag leaves the child: the press's grab still brings it here.
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 40), host->mapToGlobal(QPointF(120, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &move);
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, {120, 40});
    EXPECT_EQ(parent->got, (std::vector<std::string>{"down", "dragged", "up"}));
}

}  // namespace

namespace {

class WheelRecorder : public View {
  public:
    using View::View;
    void scrollWheel(const Event& event) override { got.push_back(event); }
    std::vector<Event> got;
};

TEST(ViewInput, WheelPhasesAndDeltas) {
    auto view = std::make_shared<WheelRecorder>(Rect{0, 0, 50, 50});
    struct Case {
        Qt::ScrollPhase qt;
        QPoint pixels;
        QPoint angle;
        ScrollPhase phase;
        ScrollPhase momentum;
        double scrollingDeltaY;
    };
    const Case cases[] = {
        // A wheel notch turned away from the user: one line, content moves down.
        {Qt::NoScrollPhase, {}, {0, 120}, ScrollPhase::none, ScrollPhase::none, 1},
        {Qt::ScrollBegin, {0, 0}, {0, 0}, ScrollPhase::began, ScrollPhase::none, 0},
        {Qt::ScrollUpdate, {0, -7}, {0, -56}, ScrollPhase::changed, ScrollPhase::none, -7},
        {Qt::ScrollMomentum, {0, 3}, {0, 24}, ScrollPhase::none, ScrollPhase::changed, 3},
        {Qt::ScrollEnd, {0, 0}, {0, 0}, ScrollPhase::ended, ScrollPhase::none, 0},
    };
    for (const auto& c : cases) {
        QWheelEvent wheel({10, 10}, {10, 10}, c.pixels, c.angle, Qt::NoButton, Qt::NoModifier, c.qt,
                          false);
        QCoreApplication::sendEvent(view->host(), &wheel);
        ASSERT_FALSE(view->got.empty());
        const Event& e = view->got.back();
        EXPECT_EQ(e.phase, c.phase) << int(c.qt);
        EXPECT_EQ(e.momentumPhase, c.momentum) << int(c.qt);
        EXPECT_EQ(e.scrollingDeltaY, c.scrollingDeltaY) << int(c.qt);
        EXPECT_EQ(e.hasPreciseScrollingDeltas, !c.pixels.isNull()) << int(c.qt);
    }
}

}  // namespace

namespace {

TEST(EventMonitors, LocalMonitorsSeeInputOfEveryWidgetAndMayEatIt) {
    int moves = 0;
    const auto id = EventMonitors::addLocal(maskOf(EventType::mouseMoved),
                                            [&](const Event&) -> std::optional<Event> {
                                                ++moves;
                                                return std::nullopt;
                                            });
    QWidget plain;  // not a view: a text field, a dialog
    plain.setMouseTracking(true);
    plain.resize(40, 40);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&plain, &move);
    EXPECT_EQ(moves, 1);
    // A view that tracks an area but does not ask for moves lets the monitors see them.
    auto view = std::make_shared<View>(Rect{0, 0, 40, 40});
    view->addTrackingArea({0, 0, 10, 10}, TrackingOptions::mouseEnteredAndExited, &moves);
    QCoreApplication::sendEvent(view->host(), &move);
    EXPECT_EQ(moves, 2);
    EventMonitors::remove(id);
}

}  // namespace
