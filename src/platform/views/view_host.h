// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the QWidget that hosts one View, paints its layer tree and turns Qt input
// into the view's hooks. Only code under src/platform includes it. Main thread only.

#include <QWidget>

#include "platform/views/view.h"

class QInputEvent;
class QNativeGestureEvent;
class QDropEvent;
class QPainter;

namespace gm::platform {

// Qt places widgets on whole pixels of the superview: edges are rounded, not the size, so that
// neighbouring views meet without gaps. Views without widgets are drawn on the same pixels.
QRect pixelRect(double left, double top, double width, double height);

struct View::Host : public QWidget {
    explicit Host(View& owner);

    View& view;
    int pressClickCount = 0;   // the count of the press that the next release and drags carry
    double lastPaintArea = 0;  // square points of the last paint's region

    // Pointer moves are asked of Qt for the view's own hooks, or to find the views without
    // widgets that the pointer arrives over.
    void setTracksOwnMoves(bool tracks);
    void setTracksForSubviews(bool tracks);
    bool tracksOwnMoves() const { return _tracksOwnMoves; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Touchpad pinches, which Qt reports as native gestures.
    bool event(QEvent* event) override;

  private:
    void press(QMouseEvent* event);
    DragInfo dragInfo(const QDropEvent* event) const;
    // The view that takes input at a point of this widget: the deepest one without a widget
    // of its own, or this widget's view.
    View& targetAt(QPointF position) const;
    // The view that took the press, while it is still shown here.
    View& pressTarget() const;
    void arriveAt(QPointF position);
    void paintHostless(QPainter& painter, const View& parent, const QRectF& dirty) const;

    std::weak_ptr<View> _pressTarget;
    std::weak_ptr<View> _arrivedAt;
    bool _tracksOwnMoves = false;
    bool _tracksForSubviews = false;
};

// Tells the subviews that views of this tree added while they were being made (before they were
// shared) their superviews; a view placed in a superview or a window is linked this way.
void linkEarlySubviews(View& view);

// Keeps a view and the views above it alive while one input event is handled: a hook may take
// its own view away (a Cancel button closing its panel, a close button its window). Views that
// would go with the hold go on the next turn of the loop, so that no widget is deleted inside
// its own event handler.
class InputHold {
  public:
    explicit InputHold(View& view);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

  private:
    std::vector<std::shared_ptr<View>> _views;
};

// Passes the event through the local monitors, then to the view's hook for its type.
void deliverToView(View& view, const Event& event);

// Builders of the views' events from Qt's; `host` is the widget that received the Qt event.
Event mouseEventFromQt(const QMouseEvent& event, const QWidget& host, EventType type,
                       int clickCount);
Event crossingEvent(const QWidget& host, EventType type, QPointF position);
Event scrollEventFromQt(const QWheelEvent& event, const QWidget& host);
Event keyEventFromQt(const QKeyEvent& event, const QWidget& host, EventType type);
// A zoom step of a pinch as a magnify event.
Event magnifyEventFromQt(const QNativeGestureEvent& event, const QWidget& host);
// A point of `host` (y-down widget pixels) in the window's content: points, y-up.
Point windowLocation(const QWidget& host, QPointF position);
// The program's own click count for a press.
int countClick(const QMouseEvent& event);

}  // namespace gm::platform
