// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the frameless top-level QWidget of a Window. It reports activation, moves,
// resizes and close requests to the Window and turns presses on its edges into system resizes.
// Only code under src/platform includes it. Main thread only.

#include <QPointer>
#include <QWidget>

#include "platform/windows/window.h"

namespace gm::platform {

struct Window::Host : public QWidget {
    explicit Host(Window& owner);
    ~Host() override;

    Window& window;
    bool closingWithoutAsking = false;
    // The keyboard scope (Window::setKeyboardScope): the view the keyboard stays in, and the
    // widget that held the keyboard when the first scope began.
    std::weak_ptr<View> keyboardScope;
    QPointer<QWidget> focusBeforeScope;
    bool scopeHolds = false;
    // Whether the widget lies inside the scope's view (the view's own widget included).
    bool insideScope(const QWidget* widget) const;
    // Gives the keyboard to the first control of the scope, or to the scope's view.
    void focusScope();

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Backtab: round the scope's controls while a keyboard scope holds.
    bool focusNextPrevChild(bool next) override;

  private:
    // Sends a focus that went outside the keyboard scope back inside it.
    void keepFocusInScope(QWidget* old, QWidget* now);
    void deliver(const Event& event);
    Qt::Edges edgesAt(QPointF global) const;
    bool continueLiveResize(QMouseEvent& mouse);
    static Point screenPoint(QPointF global);
    bool _edgeCursor = false;
};

// A frame change in progress: from and to (y-up screen points), its start on the clock.
struct Window::FrameAnimation {
    Rect from;
    Rect to;
    double start = 0;
    std::function<void()> completion;
};

// The user's drag of a window's edges: the edges dragged (Qt::Edges), where the press was and
// the frame then (y-up screen points).
struct Window::LiveResize {
    int edges = 0;
    Point start;
    Rect startFrame;
};

// The main screen's geometry in Qt's coordinates.
Rect mainScreenQtGeometry();

}  // namespace gm::platform
