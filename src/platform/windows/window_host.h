// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the frameless top-level QWidget of a Window. It reports activation, moves,
// resizes and close requests to the Window and turns presses on its edges into system resizes.
// Only code under src/platform includes it. Main thread only.

#include <QWidget>

#include "platform/windows/window.h"

namespace gm::platform {

struct Window::Host : public QWidget {
    explicit Host(Window& owner);
    ~Host() override;

    Window& window;
    bool closingWithoutAsking = false;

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

  private:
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
