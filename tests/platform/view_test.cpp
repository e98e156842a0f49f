// SPDX-License-Identifier: MIT
// Views: frames on Qt's grid, coordinate conversion, autoresizing, hit testing, painting,
// input forwarding and the program's own click counts.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QUrl>
#include <QWheelEvent>
#include <string>

#include "platform/views/click_counter.h"
#include "platform/views/event_monitor.h"
#include "platform/views/key_codes.h"
#include "platform/views/mouse_transparency.h"
#include "platform/views/view.h"
#include "platform/views/view_host.h"

using namespace gm::platform;

namespace {

// Checks views and their helpers by building small trees, driving them with hand-made Qt events
// and comparing widget geometry, converted points, painted pixels or recorded events. Events go
// through sendEvent(), which returns after the handlers have run, so results can be checked on the
// next line. Recorder, InputRecorder, Tracker and DropTarget keep what their overrides receive.
// Plain views count y from the bottom while Qt counts from the top, so many expected values are a
// height less a distance; FlippedView gives the top-down case.
class FlippedView : public View {
  public:
    using View::View;
    bool isFlipped() const override { return true; }
};

QRect hostGeometry(const View& view) {
    return static_cast<QWidget*>(view.host())->geometry();
}

TEST(View, YUpFramesPlaceHostsFromTheBottomAndFollowTheSuperviewHeight) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 80});
    auto child = std::make_shared<View>(Rect{10, 5, 20, 30});
    parent->addSubview(child);
    // Of the height of 80, 5 below the child and its own 30 leave 45 above it; at height 100 the
    // same sum gives 65. The frame itself must not change: only the widget moves.
    EXPECT_EQ(hostGeometry(*child), QRect(10, 45, 20, 30));
    parent->setFrameSize({100, 100});
    EXPECT_EQ(child->frame(), (Rect{10, 5, 20, 30}));
    EXPECT_EQ(hostGeometry(*child), QRect(10, 65, 20, 30));
}

TEST(View, FlippedSuperviewsPlaceFromTheTop) {
    auto parent = std::make_shared<FlippedView>(Rect{0, 0, 100, 80});
    auto child = std::make_shared<View>(Rect{10, 5, 20, 30});
    parent->addSubview(child);
    EXPECT_EQ(hostGeometry(*child), QRect(10, 5, 20, 30));
}

TEST(View, AFlippedViewThatGrowsLeavesItsSubviewsWhereTheyAre) {
    auto parent = std::make_shared<FlippedView>(Rect{0, 0, 100, 80});
    auto child = std::make_shared<View>(Rect{10, 5, 20, 30});
    parent->addSubview(child);
    for (const double height : {200.0, 40.0, 1000.0}) {
        parent->setFrameSize({100, height});
        EXPECT_EQ(hostGeometry(*child), QRect(10, 5, 20, 30)) << height;
    }
}

TEST(View, ANewViewLeavesNothingQueuedForItsWidget) {
    // Queued events of a widget make freeing it walk the whole queue: a table of thousands of
    // views freed before the loop runs must not pay that walk per view.
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    auto parent = std::make_shared<View>(Rect{0, 0, 50, 50});
    parent->addSubview(view);
    struct Spy : QObject {
        int polishes = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            polishes += event->type() == QEvent::PolishRequest;
            return false;
        }
    } spy;
    // The filter goes on after the view was made and added but before the queue is flushed, so a
    // request queued by either step would be counted.
    static_cast<QWidget*>(view->host())->installEventFilter(&spy);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(spy.polishes, 0);
    // Showing it polishes it all the same.
    static_cast<QWidget*>(parent->host())->show();
    EXPECT_TRUE(static_cast<QWidget*>(view->host())->testAttribute(Qt::WA_WState_Polished));
    static_cast<QWidget*>(parent->host())->hide();
}

TEST(View, ConvertsPointsThroughYUpAndFlippedViews) {
    auto root = std::make_shared<View>(Rect{0, 0, 200, 100});
    auto flipped = std::make_shared<FlippedView>(Rect{20, 10, 100, 50});
    // Its frame spans 5 to 15 down from the flipped view's top, which is at y = 60 in the root, so
    // its lower-left corner is 20 + 5 = 25 across and 60 - 15 = 45 up. A null view in the
    // conversions means window coordinates, here the same as the root's.
    auto inner = std::make_shared<View>(Rect{5, 5, 10, 10});
    root->addSubview(flipped);
    flipped->addSubview(inner);
    // The flipped view's top edge is at y = 60 in the root; its point (0, 0) is there.
    EXPECT_EQ(flipped->convertPointToView({0, 0}, nullptr), (Point{20, 60}));
    EXPECT_EQ(flipped->convertPointFromView({20, 60}, nullptr), (Point{0, 0}));
    // The inner view is y-up inside a flipped view: its bottom-left is 15 below the top.
    EXPECT_EQ(inner->convertPointToView({0, 0}, nullptr), (Point{25, 45}));
    EXPECT_EQ(inner->convertPointToView({0, 0}, flipped.get()), (Point{5, 15}));
    EXPECT_EQ(inner->convertRectToView({0, 0, 10, 10}, nullptr), (Rect{25, 45, 10, 10}));
}

TEST(View, TheRootLayerIsGeometryFlippedWithItsView) {
    auto flipped = std::make_shared<FlippedView>(Rect{0, 0, 10, 10});
    auto plain = std::make_shared<View>(Rect{0, 0, 10, 10});
    auto sublayer = std::make_shared<Layer>();
    flipped->layer()->addSublayer(sublayer);
    // Nothing was set on the sublayer itself, so the flip must come down to it from the view's
    // root layer.
    EXPECT_TRUE(sublayer->isGeometryFlipped());
    EXPECT_FALSE(plain->layer()->isGeometryFlipped());
}

TEST(View, HitTestFindsTheTopmostDeepestVisibleView) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto a = std::make_shared<View>(Rect{0, 0, 50, 50});
    auto b = std::make_shared<View>(Rect{25, 25, 50, 50});
    root->addSubview(a);
    root->addSubview(b);
    // Both a (0 to 50) and b (25 to 75) hold (30, 30); b was added later and lies on top. Hiding b
    // uncovers a, a point in neither gives the root itself, and a point outside the root gives
    // null.
    EXPECT_EQ(root->hitTest({30, 30}), b);
    EXPECT_EQ(root->hitTest({10, 10}), a);
    EXPECT_EQ(root->hitTest({90, 10}), root);
    b->setHidden(true);
    EXPECT_EQ(root->hitTest({30, 30}), a);
    EXPECT_EQ(root->hitTest({150, 10}), nullptr);
}

TEST(View, AViewThatIgnoresTheMouseLetsPressesThroughToTheViewBelow) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto below = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto overlay = std::make_shared<View>(Rect{0, 0, 100, 100});
    root->addSubview(below);
    root->addSubview(overlay);
    QWidget* rootHost = root->host();
    // childAt() finds only visible widgets, so the tree has to be shown first. It also passes over
    // widgets that are transparent for the mouse.
    rootHost->show();
    EXPECT_EQ(rootHost->childAt(50, 50), overlay->host());
    setIgnoresMouseEvents(*overlay, true);
    EXPECT_TRUE(ignoresMouseEvents(*overlay));
    EXPECT_EQ(rootHost->childAt(50, 50), below->host());
    setIgnoresMouseEvents(*overlay, false);
    EXPECT_FALSE(ignoresMouseEvents(*overlay));
    EXPECT_EQ(rootHost->childAt(50, 50), overlay->host());
}

struct ResizeCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    AutoresizingMask mask;
    Rect after;  // child frame after the superview grows from 100x100 to 140x120
};

// The superview grows by 40 across and 20 up, and the parts named in the mask share an axis's
// growth evenly. With minXMargin and widthSizable each takes 20: x goes from 10 to 30, width from
// 20 to 40. With maxXMargin as well, each takes 40 / 3, and the right margin's share shows in no
// number. minYMargin takes the 20 below the child, so the distance above it stays 120 - 30 - 20 =
// 70.
const ResizeCase kResizes[] = {
    {"NoneKeepsTheFrame", AutoresizingMask::none, {10, 10, 20, 20}},
    {"WidthSizableTakesTheWholeChange", AutoresizingMask::widthSizable, {10, 10, 60, 20}},
    {"MinXMarginMoves", AutoresizingMask::minXMargin, {50, 10, 20, 20}},
    {"BothHorizontalShareEvenly",
     AutoresizingMask::minXMargin | AutoresizingMask::widthSizable,
     {30, 10, 40, 20}},
    {"AllThreeShareByThirds",
     AutoresizingMask::minXMargin | AutoresizingMask::widthSizable | AutoresizingMask::maxXMargin,
     {10 + 40.0 / 3, 10, 20 + 40.0 / 3, 20}},
    {"FillsBothWays",
     AutoresizingMask::widthSizable | AutoresizingMask::heightSizable,
     {10, 10, 60, 40}},
    {"MinYMarginKeepsTheTopDistanceInYUp", AutoresizingMask::minYMargin, {10, 30, 20, 20}},
};

class Autoresizing : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Autoresizing, FollowsTheMask) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{10, 10, 20, 20});
    child->setAutoresizingMask(GetParam().mask);
    parent->addSubview(child);
    // The mask acts when the superview's size changes, so the child must be added before this
    // call.
    parent->setFrameSize({140, 120});
    const Rect f = child->frame();
    const Rect want = GetParam().after;
    // Thirds of 40 have no exact double, so the parts are compared with a small tolerance.
    EXPECT_NEAR(f.x(), want.x(), 1e-9);
    EXPECT_NEAR(f.y(), want.y(), 1e-9);
    EXPECT_NEAR(f.width(), want.width(), 1e-9);
    EXPECT_NEAR(f.height(), want.height(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, Autoresizing, ::testing::ValuesIn(kResizes),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(View, PaintsItsLayerTreeYUp) {
    auto view = std::make_shared<View>(Rect{0, 0, 20, 20});
    auto square = std::make_shared<Layer>();
    square->setFrame({0, 0, 10, 10});
    square->setBackgroundColor(Color{1, 0, 0, 1});
    view->layer()->addSublayer(square);
    QWidget* host = view->host();
    const QImage image = host->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The square fills the lower-left quarter, which is rows 10 to 19 of the image: (2, 17) is in
    // it and (2, 2), near the top, is not.
    EXPECT_EQ(image.pixel(2, 17), 0xffff0000u);
    EXPECT_NE(image.pixel(2, 2), 0xffff0000u);
    EXPECT_EQ(view->layer()->frame(), (Rect{0, 0, 20, 20}));
}

class Recorder : public View {
  public:
    using View::View;
    void mouseDown(const Event& event) override { downs.push_back(event); }
    void mouseUp(const Event& event) override { ups.push_back(event); }
    std::vector<Event> downs, ups;
};

void sendMouse(QWidget* host, QEvent::Type type, QPointF at, ulong timestamp) {
    QMouseEvent event(type, at, at, at, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::ControlModifier);
    // Gives the tests control of the event's time, in milliseconds, so a click series needs no
    // real waiting.
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(host, &event);
}

TEST(View, UnhandledPressesGoUpToTheSuperviewWithWindowLocationsAndClickCounts) {
    auto root = std::make_shared<Recorder>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{10, 10, 20, 20});
    root->addSubview(child);
    QWidget* host = child->host();
    // Two presses 100 ms apart on one spot make a series, counted 1 and 2; the release carries the
    // count of the press before it.
    for (ulong t : {1000ul, 1100ul}) sendMouse(host, QEvent::MouseButtonPress, {5, 5}, t);
    sendMouse(host, QEvent::MouseButtonRelease, {5, 5}, 1150);
    ASSERT_EQ(root->downs.size(), 2u);
    EXPECT_EQ(root->downs[0].clickCount, 1);
    EXPECT_EQ(root->downs[1].clickCount, 2);
    EXPECT_EQ(root->downs[0].type, EventType::leftMouseDown);
    EXPECT_TRUE(has(root->downs[0].modifierFlags, ModifierFlags::command));
    // Host pixel (5, 5) of a 20 x 20 child at (10, 10) y-up is window point (15, 25).
    EXPECT_EQ(root->downs[0].locationInWindow, (Point{15, 25}));
    ASSERT_EQ(root->ups.size(), 1u);
    EXPECT_EQ(root->ups[0].clickCount, 2);
}

// A view that builds its own subview while it is being made, before anything shares it.
class SelfBuilt : public View {
  public:
    explicit SelfBuilt(const Rect& frame) : View(frame) {
        inner = std::make_shared<View>(bounds());
        // While the constructor runs, no shared_ptr to this object exists yet, so addSubview()
        // cannot rely on having one; superview() must still hand back the owner's pointer once
        // make_shared has finished.
        addSubview(inner);
    }
    std::shared_ptr<View> inner;
};

TEST(View, SubviewsAddedInAConstructorKnowTheirSuperviewAndPassPressesUp) {
    auto root = std::make_shared<Recorder>(Rect{0, 0, 100, 100});
    auto built = std::make_shared<SelfBuilt>(Rect{10, 10, 50, 50});
    root->addSubview(built);
    EXPECT_EQ(built->inner->superview(), built);
    EXPECT_TRUE(built->inner->isDescendantOf(root.get()));
    EXPECT_EQ(built->inner->convertPointToView({0, 0}, nullptr), (Point{10, 10}));
    // The press passes two views that do not handle it, inner and built, before the root records
    // it.
    sendMouse(built->inner->host(), QEvent::MouseButtonPress, {5, 5}, 5000);
    EXPECT_EQ(root->downs.size(), 1u);
}

class InputRecorder : public View {
  public:
    using View::View;
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const Event& event) override { keys.push_back(event); }
    void scrollWheel(const Event& event) override { scrolls.push_back(event); }
    std::vector<Event> keys, scrolls;
};

TEST(View, KeysAndWheelsArriveWithKeyCodesTextsAndLineDeltas) {
    auto view = std::make_shared<InputRecorder>(Rect{0, 0, 50, 50});
    QWidget* host = view->host();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "A");
    QCoreApplication::sendEvent(host, &key);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
    QCoreApplication::sendEvent(host, &plain);
    ASSERT_EQ(view->keys.size(), 2u);
    // 0x00 is the real code of the A key, not a sign of failure; a key without a code gives -1, as
    // the KeyCodes test shows.
    EXPECT_EQ(view->keys[0].keyCode, 0x00);
    // Shift still shapes this text: with Control and Shift it is "A", with Control alone it is
    // "a".
    EXPECT_EQ(view->keys[0].charactersIgnoringModifiers, "A");
    EXPECT_EQ(view->keys[1].charactersIgnoringModifiers, "a");
    EXPECT_EQ(view->keys[0].modifierFlags, ModifierFlags::command | ModifierFlags::shift);
    // Qt reports 120 for one notch of a common wheel, so 240 becomes 2 lines. No pixel delta is
    // given, so the deltas do not count as precise. Host row 10 of 50 is y = 40 in the view.
    QWheelEvent wheel({10, 10}, {10, 10}, {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(host, &wheel);
    ASSERT_EQ(view->scrolls.size(), 1u);
    EXPECT_EQ(view->scrolls[0].deltaY, 2);
    EXPECT_FALSE(view->scrolls[0].hasPreciseScrollingDeltas);
    EXPECT_EQ(view->scrolls[0].locationInWindow, (Point{10, 40}));
}

TEST(EventMonitors, LocalMonitorsSeeEventsFirstAndMayChangeOrSwallowThem) {
    auto view = std::make_shared<InputRecorder>(Rect{0, 0, 50, 50});
    QWidget* host = view->host();
    int seen = 0;
    const auto swallowEscape = EventMonitors::addLocal(
        maskOf(EventType::keyDown), [&](const Event& event) -> std::optional<Event> {
            ++seen;
            // Returning no event ends delivery, so Escape does not reach the view; the other key
            // goes on as the altered copy.
            if (event.keyCode == 0x35) return std::nullopt;
            Event changed = event;
            changed.characters = "changed";
            return changed;
        });
    const auto global = EventMonitors::addGlobal(EventMask::any, [&](const Event&) { ++seen; });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &escape);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QCoreApplication::sendEvent(host, &letter);
    EXPECT_EQ(seen, 2);  // global monitors never see the program's own events
    ASSERT_EQ(view->keys.size(), 1u);
    EXPECT_EQ(view->keys[0].characters, "changed");
    // Both callbacks refer to the local seen, so they must be gone before the test returns. The
    // Escape sent afterwards reaches the view, and seen stays at 2.
    EventMonitors::remove(swallowEscape);
    EventMonitors::remove(global);
    QCoreApplication::sendEvent(host, &escape);
    EXPECT_EQ(view->keys.size(), 2u);
    EXPECT_EQ(seen, 2);
}

class Tracker : public View {
  public:
    using View::View;
    void mouseEntered(const Event&) override { log += "in "; }
    void mouseExited(const Event&) override { log += "out "; }
    void mouseMoved(const Event&) override { log += "move "; }
    std::string log;
};

void movePointer(QWidget* host, QPointF at) {
    // No button is held, so this is a hover rather than a drag.
    QMouseEvent event(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &event);
}

TEST(TrackingAreas, CrossingsBecomeEnterAndExitAndMovesInsideAreReported) {
    auto view = std::make_shared<Tracker>(Rect{0, 0, 100, 100});
    QWidget* host = view->host();
    int owner = 0;
    // The lower-left quarter (y-up view coordinates), moves reported inside it.
    view->addTrackingArea({0, 0, 50, 50},
                          TrackingOptions::mouseEnteredAndExited | TrackingOptions::mouseMoved |
                              TrackingOptions::activeAlways,
                          &owner);
    EXPECT_TRUE(host->hasMouseTracking());
    // In y-up terms host row 10 is y = 90, outside the area's 0 to 50, and row 90 is y = 10,
    // inside it.
    movePointer(host, {10, 10});  // the top-left: outside
    movePointer(host, {10, 90});  // inside
    movePointer(host, {20, 80});  // still inside
    movePointer(host, {90, 90});  // out again
    // The pointer left the area with the last move, so leaving the widget must not report a second
    // exit.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(host, &leave);
    EXPECT_EQ(view->log, "in move move out ");
}

TEST(TrackingAreas, KeyWindowAreasStayQuietOutsideTheKeyWindowAndOwnersRemoveTheirOwn) {
    auto view = std::make_shared<Tracker>(Rect{0, 0, 100, 100});
    QWidget* host = view->host();
    int mine = 0, theirs = 0;
    view->addTrackingArea({},
                          TrackingOptions::mouseEnteredAndExited |
                              TrackingOptions::activeInKeyWindow | TrackingOptions::inVisibleRect,
                          &mine);
    // The move to (50, 50) misses this small area by position, while the first area covers the
    // visible view and is held back only by its key-window condition.
    view->addTrackingArea({0, 0, 10, 10}, TrackingOptions::mouseEnteredAndExited, &theirs);
    movePointer(host, {50, 50});
    EXPECT_EQ(view->log, "");  // the view is in no window, so none is key
    // Removal goes by the owner's address, so the other owner's area survives; mouse tracking goes
    // off once the last area is gone.
    view->removeTrackingAreasOwnedBy(&mine);
    ASSERT_EQ(view->trackingAreas().size(), 1u);
    EXPECT_EQ(view->trackingAreas()[0].owner, &theirs);
    view->removeTrackingAreasOwnedBy(&theirs);
    EXPECT_FALSE(host->hasMouseTracking());
}

class DropTarget : public View {
  public:
    using View::View;
    DragOperation draggingEntered(const DragInfo& info) override {
        entered = info;
        return DragOperation::copy;
    }
    bool performDragOperation(const DragInfo& info) override {
        dropped = info.paths;
        return true;
    }
    DragInfo entered;
    std::vector<std::string> dropped;
};

TEST(View, FileDropsReachViewsThatAcceptThemWithLocalPathsOnly) {
    auto view = std::make_shared<DropTarget>(Rect{0, 0, 100, 100});
    view->setAcceptsFileDrops(true);
    QWidget* host = view->host();
    // The events below keep only a pointer to the data, so it must outlive them.
    QMimeData mime;
    // The web address has no local path and is left out of the paths; the space in the file name
    // arrives as a plain space.
    mime.setUrls({QUrl::fromLocalFile("/tmp/a b.jpg"), QUrl("https://example.org/c.png")});
    QDragEnterEvent enter(QPoint(10, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(view->entered.paths, std::vector<std::string>{"/tmp/a b.jpg"});
    EXPECT_EQ(view->entered.location, (Point{10, 70}));
    QDropEvent drop(QPointF(10, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &drop);
    EXPECT_EQ(view->dropped, std::vector<std::string>{"/tmp/a b.jpg"});
}

// Names that are not text: bytes that are not UTF-8 and a line break.
const std::vector<std::string> kByteNames = {"/tmp/bad\377\376name.jpg", "/tmp/line\nbreak.jpg"};
// The same names in the same order as kByteNames, since whole lists are compared. A QString holds
// UTF-16 text and could not carry the lone bytes FF and FE as they are, so the URLs are built from
// their percent-encoded form.
const QList<QUrl> kByteNameUrls = {QUrl::fromEncoded("file:///tmp/bad%FF%FEname.jpg"),
                                   QUrl::fromEncoded("file:///tmp/line%0Abreak.jpg")};

TEST(View, DroppedNamesArriveAsTheirBytes) {
    auto view = std::make_shared<DropTarget>(Rect{0, 0, 100, 100});
    view->setAcceptsFileDrops(true);
    QMimeData mime;
    mime.setUrls(kByteNameUrls);
    QDragEnterEvent enter(QPoint(10, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->host(), &enter);
    EXPECT_EQ(view->entered.paths, kByteNames);
    QDropEvent drop(QPointF(10, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->host(), &drop);
    EXPECT_EQ(view->dropped, kByteNames);
}

struct ClickCase {
    const char* name;
    int button;
    double time;
    Point location;
    int count;
};

TEST(ClickCounter, CountsSeriesWithinTheIntervalAndDistance) {
    const ClickCase steps[] = {
        {"first", 0, 10.0, {0, 0}, 1},        {"quick second", 0, 10.3, {2, 2}, 2},
        {"quick third", 0, 10.6, {2, 2}, 3},  {"too late", 0, 11.2, {2, 2}, 1},
        {"other button", 1, 11.3, {2, 2}, 1}, {"too far", 1, 11.4, {20, 2}, 1},
        {"near again", 1, 11.5, {21, 3}, 2},
    };
    // One counter takes the rows in order, so a row's count depends on those before it. The
    // interval runs from the previous press: the third, at 10.6, is 0.6 after the first but 0.3
    // after the second, and counts 3; at 11.2 the gap is 0.6, over 0.5, and the count starts
    // again. A press that breaks a series starts the next, so (21, 3) is measured from (20, 2) and
    // counts 2.
    ClickCounter counter(0.5, 5);
    for (const auto& step : steps) {
        EXPECT_EQ(counter.press(step.button, step.time, step.location), step.count) << step.name;
    }
}

TEST(KeyCodes, MapQtKeysToTheKeysThatTypeThem) {
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int code;
    } keys[] = {
        {Qt::Key_A, {}, 0x00},
        {Qt::Key_W, Qt::ControlModifier, 0x0D},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0x12},
        {Qt::Key_Left, {}, 0x7B},
        {Qt::Key_Return, {}, 0x24},
        {Qt::Key_5, Qt::KeypadModifier, 0x57},
        {Qt::Key_F12, {}, 0x6F},
        {Qt::Key_VolumeUp, {}, -1},
    };
    // The modifiers help choose the key: "!" comes with Shift, and a digit with the keypad
    // modifier means the keypad's own key. A key with no code must give -1, since 0 is taken by A.
    for (const auto& k : keys) EXPECT_EQ(keyCodeForQtKey(k.qtKey, k.modifiers), k.code) << k.qtKey;
    // Qt's Control becomes command and Meta becomes control.
    EXPECT_EQ(modifierFlagsFromQt(Qt::ControlModifier | Qt::MetaModifier),
              ModifierFlags::command | ModifierFlags::control);
}

}  // namespace

TEST(View, RemovingAllSubviewsDetachesTheKeptAndDropsTheRest) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto kept = std::make_shared<View>(Rect{0, 0, 10, 10});
    // Watches the other view without keeping it alive; after the block the parent's side holds the
    // only ownership left.
    std::weak_ptr<View> dropped;
    {
        auto other = std::make_shared<View>(Rect{10, 10, 10, 10});
        parent->addSubview(kept);
        parent->addSubview(other);
        dropped = other;
    }
    parent->removeAllSubviews();
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(kept->superview(), nullptr);
    // Qt deletes child widgets with their parent, so the kept view's widget has to be taken out of
    // the parent's; adding the view again puts it back.
    EXPECT_EQ(static_cast<QWidget*>(kept->host())->parentWidget(), nullptr);
    EXPECT_TRUE(static_cast<QWidget*>(parent->host())->findChildren<QWidget*>().isEmpty());
    parent->addSubview(kept);
    EXPECT_EQ(static_cast<QWidget*>(kept->host())->parentWidget(), parent->host());
}
