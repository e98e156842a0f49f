// SPDX-License-Identifier: MIT
// Views whose widgets are made on demand: drawn by the nearest widget, given input by it, and
// given widgets of their own once something needs one.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/views/event_monitor.h"
#include "platform/views/text_field.h"
#include "platform/views/view.h"
#include "platform/views/view_host.h"

using namespace gm::platform;

namespace {

// Builds small view trees in which some views start without a widget, then checks who draws them,
// who gets their input and what gives them a widget. The tests work through the parent's host():
// grab() renders that widget for pixel checks, and sendMouse() delivers events to it at once, with
// no window shown. Recorder views write to a static log that outlives a test, so a test using it
// clears it before sending events. Flipped views count y from the top and plain ones from the
// bottom, which decides the host pixels used.
class FlippedView : public View {
  public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// Writes which view heard which event into one log shared by all.
class Recorder : public View {
  public:
    using View::View;
    void mouseDown(const Event&) override { log() += name + " down "; }
    void mouseUp(const Event&) override { log() += name + " up "; }
    void scrollWheel(const Event&) override { log() += name + " wheel "; }
    static std::string& log() {
        static std::string written;
        return written;
    }
    std::string name;
};

std::shared_ptr<View> coloured(const Rect& frame, Color color) {
    auto view = std::make_shared<View>(frame, Hosting::onDemand);
    view->layer()->setBackgroundColor(color);
    return view;
}

// ARGB32 makes pixel() return 0xAARRGGBB values that compare directly with kRed and kBlue. Qt can
// grab a widget that was never shown.
QImage grab(View& view) {
    QWidget* host = view.host();
    return host->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

void sendMouse(QWidget* host, QEvent::Type type, QPointF at) {
    // Holds what is still down after the event: left for a press, nothing for a release or a plain
    // move. One point serves as local, scene and global position, so only positions within the
    // host mean anything here.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent event(type, at, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &event);
}

constexpr QRgb kRed = 0xffff0000u, kBlue = 0xff0000ffu;

TEST(ViewOnDemand, HasNoWidgetUntilOneIsAskedFor) {
    auto parent = std::make_shared<View>(Rect{0, 0, 40, 40});
    auto row = std::make_shared<View>(Rect{0, 0, 40, 10}, Hosting::onDemand);
    auto cell = std::make_shared<View>(Rect{0, 0, 10, 10}, Hosting::onDemand);
    row->addSubview(cell);
    parent->addSubview(row);
    EXPECT_FALSE(row->hasHost());
    EXPECT_FALSE(cell->hasHost());
    EXPECT_TRUE(static_cast<QWidget*>(parent->host())->findChildren<QWidget*>().isEmpty());
    cell->setToolTip("");
    cell->setAcceptsMouseMoved(false);
    cell->setAlphaValue(1);
    EXPECT_FALSE(cell->hasHost());
    // A tooltip with text needs a widget, and the cell's widget needs a parent widget, so the row,
    // itself on demand, gets one too.
    cell->setToolTip("tip");
    EXPECT_TRUE(cell->hasHost());
    EXPECT_TRUE(row->hasHost());
}

// Each case: whether the parent is flipped, the pixel inside the child, inside the grandchild.
struct DrawCase {
    const char* name;
    bool flipped;
    QPoint child, grandchild;
};

TEST(ViewOnDemand, TheNearestWidgetDrawsThemClippedToTheirFrames) {
    // A 20 x 20 child at (10, 10) of a 40 x 40 parent, a 5 x 5 grandchild at its origin, and a
    // large great-grandchild cut to the grandchild.
    const DrawCase cases[] = {
        {"y-up parent: the child's origin is its bottom-left", false, {15, 15}, {12, 27}},
        {"flipped parent: y-up child still puts its origin at its bottom",
         true,
         {15, 15},
         {12, 27}},
    };
    for (const auto& c : cases) {
        std::shared_ptr<View> parent = c.flipped ? std::make_shared<FlippedView>(Rect{0, 0, 40, 40})
                                                 : std::make_shared<View>(Rect{0, 0, 40, 40});
        // The child covers columns and rows 10 to 29 in both cases: y-up, its top is 40 - 10 - 20
        // = 10; flipped, its y is 10 already. The grandchild sits at the child's bottom-left,
        // columns 10 to 14 and rows 25 to 29, so (12, 27) is blue.
        auto child = coloured({10, 10, 20, 20}, Color{1, 0, 0, 1});
        auto grandchild = coloured({0, 0, 5, 5}, Color{0, 0, 1, 1});
        // Unclipped, this view would cover the whole parent and turn (15, 15) and (18, 27) blue.
        grandchild->addSubview(coloured({-50, -50, 200, 200}, Color{0, 0, 1, 1}));
        child->addSubview(grandchild);
        parent->addSubview(child);
        const QImage image = grab(*parent);
        EXPECT_EQ(image.pixel(c.child), kRed) << c.name;
        EXPECT_EQ(image.pixel(c.grandchild), kBlue) << c.name;
        EXPECT_NE(image.pixel(5, 5), kRed) << c.name;
        EXPECT_EQ(image.pixel(18, 27), kRed) << c.name;  // beyond the grandchild
        child->setHidden(true);
        EXPECT_NE(grab(*parent).pixel(c.child), kRed) << c.name;
    }
}

TEST(ViewOnDemand, PressesAndWheelsGoToTheDeepestViewUnderThePointer) {
    Recorder::log().clear();
    auto parent = std::make_shared<Recorder>(Rect{0, 0, 40, 40});
    parent->name = "parent";
    auto child = std::make_shared<Recorder>(Rect{0, 20, 40, 20}, Hosting::onDemand);
    child->name = "child";
    parent->addSubview(child);
    QWidget* host = parent->host();
    sendMouse(host, QEvent::MouseButtonPress, {5, 5});  // the child's top half of the parent
    // The release goes to the view that took the press, wherever the pointer is.
    sendMouse(host, QEvent::MouseButtonRelease, {5, 35});
    // This press gets no release, and the wheel at (5, 5) still goes to the child under the
    // pointer.
    sendMouse(host, QEvent::MouseButtonPress, {5, 35});
    QWheelEvent wheel({5, 5}, {5, 5}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(host, &wheel);
    EXPECT_EQ(Recorder::log(), "child down child up parent down child wheel ");
}

TEST(ViewOnDemand, AReleaseAfterItsViewWentReachesTheWidgetsView) {
    Recorder::log().clear();
    auto parent = std::make_shared<Recorder>(Rect{0, 0, 40, 40});
    parent->name = "parent";
    auto child = std::make_shared<Recorder>(Rect{0, 0, 40, 40}, Hosting::onDemand);
    child->name = "child";
    parent->addSubview(child);
    sendMouse(parent->host(), QEvent::MouseButtonPress, {5, 5});
    // The test still holds the child, so it is the removal from the tree, not the end of the view,
    // that sends the release to the parent.
    child->removeFromSuperview();
    sendMouse(parent->host(), QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(Recorder::log(), "child down parent up ");
}

TEST(ViewOnDemand, ASubviewWithAWidgetGivesItsAncestorsWidgetsInTheirPlaces) {
    auto root = std::make_shared<FlippedView>(Rect{0, 0, 100, 100});
    auto top = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto row = std::make_shared<FlippedView>(Rect{0, 30, 100, 20}, Hosting::onDemand);
    auto cell = std::make_shared<View>(Rect{10, 2, 30, 16}, Hosting::onDemand);
    row->addSubview(cell);
    root->addSubview(top);
    root->addSubviewBelow(row, top.get());
    // Adding a view with the default hosting is what forces the widgets: its widget needs the
    // cell's as parent, and the cell's needs the row's.
    cell->addSubview(std::make_shared<View>(Rect{0, 0, 5, 5}));
    ASSERT_TRUE(row->hasHost());
    ASSERT_TRUE(cell->hasHost());
    QWidget* rootWidget = root->host();
    QWidget* rowWidget = row->host();
    EXPECT_EQ(rowWidget->parentWidget(), rootWidget);
    EXPECT_EQ(static_cast<QWidget*>(cell->host())->parentWidget(), rowWidget);
    EXPECT_EQ(rowWidget->geometry(), QRect(0, 30, 100, 20));
    EXPECT_EQ(static_cast<QWidget*>(cell->host())->geometry(), QRect(10, 2, 30, 16));
    // Stacked beneath the sibling it was added below.
    const auto order = rootWidget->children();
    // Qt keeps sibling widgets in children() from bottom to top, so a lower index means further
    // back.
    EXPECT_LT(order.indexOf(rowWidget), order.indexOf(static_cast<QWidget*>(top->host())));
}

TEST(ViewOnDemand, ThePointerOverASelectableFieldGivesItItsLabel) {
    auto parent = std::make_shared<FlippedView>(Rect{0, 0, 200, 60});
    auto field = std::make_shared<TextField>(Rect{0, 20, 200, 20}, Hosting::onDemand);
    field->setStringValue("Shutter speed");
    auto fixed = std::make_shared<TextField>(Rect{0, 40, 200, 20}, Hosting::onDemand);
    fixed->setSelectable(false);
    parent->addSubview(field);
    parent->addSubview(fixed);
    QWidget* host = parent->host();
    // Without tracking, Qt sends no moves while no button is down, and hovering could not reach
    // the field.
    EXPECT_TRUE(host->hasMouseTracking());
    sendMouse(host, QEvent::MouseMove, {5, 5});
    EXPECT_FALSE(field->hasSelectableLabel());
    // Row 50 lies in the fixed field (40 to 59), which is not selectable and so gains neither
    // label nor widget; row 25 lies in the selectable one (20 to 39).
    sendMouse(host, QEvent::MouseMove, {5, 50});
    EXPECT_FALSE(fixed->hasSelectableLabel());
    EXPECT_FALSE(fixed->hasHost());
    sendMouse(host, QEvent::MouseMove, {5, 25});
    EXPECT_TRUE(field->hasSelectableLabel());
    EXPECT_EQ(static_cast<QWidget*>(field->host())->parentWidget(), host);
}

// A widget that tracks the pointer only for the subviews it draws still lets the local monitors
// see the moves over it, as they see every move.
TEST(ViewOnDemand, MovesOverAWidgetTrackingForItsSubviewsPassTheMonitors) {
    auto parent = std::make_shared<FlippedView>(Rect{0, 0, 200, 60});
    parent->addSubview(std::make_shared<View>(Rect{0, 20, 200, 20}, Hosting::onDemand));
    QWidget* host = parent->host();
    ASSERT_TRUE(host->hasMouseTracking());
    int moves = 0;
    // The callback captures moves by reference, so it must be removed before the test ends. It
    // returns the event unchanged, which lets delivery go on.
    const MonitorId monitor = EventMonitors::addLocal(
        maskOf(EventType::mouseMoved), [&moves](const Event& event) -> std::optional<Event> {
            ++moves;
            return event;
        });
    sendMouse(host, QEvent::MouseMove, {5, 5});
    sendMouse(host, QEvent::MouseMove, {5, 25});
    EventMonitors::remove(monitor);
    EXPECT_EQ(moves, 2);
}

}  // namespace
