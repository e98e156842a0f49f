// SPDX-License-Identifier: MIT
// The sizes of the grid, Switch Size, Move to, live resizes, pinches and body drags.

#include <algorithm>
#include <cmath>

#include "app/window_sizing.h"
#include "foundation/geometry_helpers.h"

namespace gm::app::sizing {

namespace fd = foundation;

namespace {

// Computes the next size or frame for steps the user takes: switching sizes, moving to a column,
// dragging an edge, pinching. Each function starts from the current geometry and returns a
// proposal, leaving the window itself untouched. Live resizing works on the body, without the side
// bar, and converts back at the end. The order of its limits matters: shape first, then screen
// room, then the minimum, which therefore wins.
constexpr double kGridSwitchThreshold = 50;
constexpr double kTopCorner = 12;
constexpr double kBottomCorner = 15;

double area(const Rect& rect) {
    return rect.width() * rect.height();
}

}  // namespace

Size gridFitSize(Size ideal, Size current, const Rect& insetBounds) {
    const Size w = insetBounds.size;
    Size s = fd::min(ideal, {0.7 * w.width, 1.0 * w.height});
    s = fd::max(s, {0.3 * w.width, 0.4 * w.height});
    // The current size is applied last and may exceed the range. In 1000x800, an ideal of 900x200
    // is held to 700x320; a current 500x500 then makes it 700x500.
    return fd::max(s, current);
}

Rect gridSwitchFrame(const WindowGeometry& g) {
    const Rect v = insetScreen(g.screen);
    const Rect& f = g.frame;
    // The frame itself tells which step comes next, so no step is remembered. In an inset screen
    // 800 high, the default frame is 640 high, 160 off, so the call after it starts again with
    // full height.
    if (std::abs(f.height() - v.height()) > kGridSwitchThreshold) {
        return {f.x(), v.minY(), f.width(), v.height()};
    }
    if (std::abs(f.width() - v.width()) > kGridSwitchThreshold) return v;
    const Rect d = defaultFrame(v, {f.midX(), f.midY()});
    return fd::constrained(d, v, fd::Resize::yes, fd::KeepRatio::no);
}

MovePlace movePlace(const Rect& mainVisible, foundation::WindowPosition position, bool fitColumn,
                    Size current, double pictureRatio) {
    const Rect& m = mainVisible;
    const double sixths = position == fd::WindowPosition::left    ? 1
                          : position == fd::WindowPosition::right ? 5
                                                                  : 3;
    // On a screen 1200 wide from 0, the centres are 200, 600 and 1000; positions other than left
    // and right share the middle one.
    MovePlace place{{m.minX() + m.width() * sixths / 6, m.minY() + 0.5 * m.height()}, current};
    if (fitColumn) {
        const bool wide = m.height() > 0 && m.width() / m.height() > 1.7;
        // On 1920x1080 a picture of ratio 0.75 gets a third, 640, and one of 1.5 gets a half, 960.
        const double columns = pictureRatio < 1.2 && wide ? 3 : 2;
        place.bodySize = {m.width() / columns, m.height()};
    }
    return place;
}

Size liveResizeSize(const WindowGeometry& g, bool userResize, bool byDiagonal, Size proposed) {
    const auto& ratio = g.aspectRatio;
    if (!ratio || !std::isfinite(*ratio) || !(*ratio > 0)) return proposed;
    const double r = *ratio;
    Size b = bodySizeForWindowSize(g, proposed);
    if (!userResize) {
        b = fd::aspectScaled(b, 1, r);
    } else if (byDiagonal) {
        // The side the user pulled further wins.
        if (b.height > 0 && r < b.width / b.height) {
            // The body grows to cover the proposal: at ratio 1.5, 600x300 becomes 600x400, while
            // 500x400 becomes 600x400.
            b.height = b.width / r;
        } else {
            b.width = b.height * r;
        }
    } else if (proposed.width != g.frame.width()) {
        if (proposed.height == g.frame.height()) b.height = b.width / r;
    } else {
        b.width = b.height * r;
    }
    // A drag stops where the window would leave the screen: the largest size of the shape the
    // room allows.
    if (g.liveResizeRoom && b.width > 0 && b.height > 0) {
        const Size room = bodySizeForWindowSize(g, *g.liveResizeRoom);
        // One factor for both sides keeps the shape: 900x600 in a room of 750x600 becomes 750x500.
        // The 1.0 keeps this step from enlarging.
        const double shrink = std::min({1.0, room.width / b.width, room.height / b.height});
        if (shrink > 0) b = {b.width * shrink, b.height * shrink};
    }
    // Below the window's minimum the picture's shape holds: the smallest size of that shape
    // the minimum allows.
    const Size least = bodySizeForWindowSize(g, g.minSize);
    if (b.width > 0 && b.height > 0) {
        // The side furthest below its minimum sets the factor: 240x160 with a least body of
        // 300x300 grows by 1.875 to 450x300.
        const double grow = std::max({1.0, least.width / b.width, least.height / b.height});
        b = {b.width * grow, b.height * grow};
    }
    return windowSizeForBodySize(g, b);
}

bool isDiagonalResize(const Rect& f, Point m) {
    // Frames are y-up, so maxY is the top edge; the corner zone there is 12 points, against 15 at
    // the bottom.
    const bool nearTop = m.y > f.maxY() - kTopCorner;
    if (nearTop) return m.x < f.minX() + kTopCorner || m.x > f.maxX() - kTopCorner;
    return m.y < f.minY() + kBottomCorner &&
           (m.x < f.minX() + kBottomCorner || m.x > f.maxX() - kBottomCorner);
}

double animationResizeTime(const Rect& from, const Rect& to, double platformTime) {
    // Growing keeps the platform's pace; shrinking runs faster, but never below a tenth.
    const double factor = area(to) > area(from) ? 1 : 0.4;
    return std::max(0.1, platformTime * factor);
}

std::optional<Rect> pinchFrame(const WindowGeometry& g, double magnification) {
    Size size{std::floor(g.frame.width() * (1 + magnification)),
              std::floor(g.frame.height() * (1 + magnification))};
    size = fd::max(size, g.minSize);
    Rect rect = fd::centeredRect(g.frame, size);
    rect = fd::constrained(rect, g.screen, fd::Resize::yes, fd::KeepRatio::no);
    // A pinch stopped by the minimum or the screen can end on the same frame; none then tells the
    // caller there is nothing to change.
    if (rect == g.frame) return std::nullopt;
    return rect;
}

}  // namespace gm::app::sizing
