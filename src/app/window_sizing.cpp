// SPDX-License-Identifier: MIT
// Body and window sizes, the default frame and fitting a body size into the screen.

#include "app/window_sizing.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry_helpers.h"

namespace gm::app::sizing {

namespace fd = foundation;

namespace {

// Turns a wished body size into a window frame on the screen, and bounds the side bar's width.
// Window and body sizes differ by the side bar's right edge, so fits subtract it, work on the body
// and add it back before placing. frameForSize narrows the wish by its options and passes it to
// fittedFrame, which applies ratio, live size, minimum and screen in that order. Nothing is
// stored: results depend on the arguments alone.
Point centreOf(const Rect& rect) {
    return {rect.midX(), rect.midY()};
}

bool usableRatio(const std::optional<double>& ratio) {
    return ratio && std::isfinite(*ratio) && *ratio > 0;
}

// The live size's area taken by S, keeping the ratio; S unchanged when the live area is larger.
Size shrinkToArea(Size s, Size live, double ratio) {
    const double liveArea = live.width * live.height;
    const double area = s.width * s.height;
    if (!(area > 0) || !(liveArea < area)) return s;
    // The live size gives its area, not its shape: 400x200 at ratio 2 with a live size of 100x200
    // has a quarter of the area left, so each side halves to 200x100.
    const double width = s.width * std::sqrt(liveArea / area);
    return {width, width / ratio};
}

}  // namespace

Rect insetScreen(const Rect& screen) {
    return screen.insetBy(kFitInset, kFitInset);
}

Size bodySizeForWindowSize(const WindowGeometry& g, Size size) {
    return {size.width - g.navMaxX, size.height};
}

Size windowSizeForBodySize(const WindowGeometry& g, Size size) {
    return {size.width + g.navMaxX, size.height};
}

Rect initialFrame(std::optional<Rect> mainVisibleFrame) {
    const Point c = mainVisibleFrame ? centreOf(*mainVisibleFrame) : Point{};
    return {c.x - kDefaultWindowSize.width / 2, c.y - kDefaultWindowSize.height / 2,
            kDefaultWindowSize.width, kDefaultWindowSize.height};
}

Rect defaultFrame(const Rect& bounds, Point centre) {
    // A zero-width bounds has no middle: it takes the narrower frame.
    double k = 0.5;
    if (bounds.width() > 0) {
        const double place = (centre.x - bounds.minX()) / bounds.width();
        // A centre in the middle fifth of bounds gets the wider frame: on 0 to 1000, a centre at
        // 450 gives a width of 700 and one at 300 gives 500. The result can reach outside bounds,
        // so code that places it must constrain it.
        if (place > 0.4 && place < 0.6) k = 0.7;
    }
    const Size size{bounds.width() * k, bounds.height() * 0.8};
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

bool isWithinDefaultFrame(const WindowGeometry& g) {
    const Rect d = defaultFrame(g.screen, centreOf(g.frame));
    return g.frame.width() <= d.width() && g.frame.height() <= d.height();
}

Rect fittedFrame(const WindowGeometry& g, std::optional<Point> centre, std::optional<Size> live,
                 Size bodySize, const Rect& bounds) {
    const Point c = centre.value_or(centreOf(g.frame));
    const Size room = bodySizeForWindowSize(g, bounds.size);
    Size s = fd::min(bodySize, room);
    auto resize = fd::Resize::yes;
    if (usableRatio(g.aspectRatio)) {
        const double r = *g.aspectRatio;
        s = fd::fitAspectSize(s.width, s.height, r, room.width, room.height);
        if (live) s = shrinkToArea(s, *live, r);
        // Cutting one side to fit would break the shape just computed, so constrained is told not
        // to resize.
        resize = fd::Resize::no;
    } else if (live) {
        // Without a ratio there is no shape to keep, so each side is capped by itself.
        s = fd::min(s, *live);
    }
    // The minimum is a window size, so it is applied after the side bar is added, and it wins over
    // the ratio and the live size.
    s = fd::max(windowSizeForBodySize(g, s), g.minSize);
    const Rect rect{c.x - s.width / 2, c.y - s.height / 2, s.width, s.height};
    return fd::floored(fd::constrained(rect, bounds, resize, fd::KeepRatio::no));
}

Rect frameForSize(const WindowGeometry& g, std::optional<Point> centre, bool inPlace, bool smaller,
                  Size bodySize, const Rect& bounds, std::optional<Size> live) {
    const Point c = centre.value_or(centreOf(g.frame));
    Size limit = bounds.size;
    if (inPlace) limit = fd::symmetricRect(bounds, c).size;
    // Just the size of the default frame is used; its position is ignored.
    if (smaller) limit = fd::min(limit, defaultFrame(bounds, c).size);
    const Size s = fd::min(bodySize, limit);
    // The live size counts only for a fit in place; other fits ignore what the user dragged.
    return fittedFrame(g, c, inPlace ? live : std::nullopt, s, bounds);
}

Rect resizedBy(const Rect& frame, const Rect& screen, bool constrain, double dx, double dy,
               double dw, double dh) {
    const Rect rect{frame.x() + dx, frame.y() + dy, frame.width() + dw, frame.height() + dh};
    if (!constrain) return rect;
    return fd::constrained(rect, screen, fd::Resize::yes, fd::KeepRatio::no);
}

double sideBarWidth(double stored, const Rect& screen) {
    // The window's minimum is the bar and the smallest body; the fits place the window in the
    // inset screen, so a wider minimum would put it past the screen's edge.
    const double room = insetScreen(screen).width() - kMinimumBodySize.width;
    // A screen 1200 wide leaves 1180 - 300 = 880, so a stored 1000 opens at 880. When no room is
    // left the stored width passes through, as a cap of zero or less would be no usable width.
    return room > 0 ? std::min(stored, room) : stored;
}

double sideBarDragWidth(double proposed, double current, const Rect& frame, const Rect& screen) {
    const double room = std::max(0.0, screen.maxX() - frame.maxX());
    // With the frame ending at 1100, the screen at 1150 and a bar of 200, the drag stops at 250.
    // Past the screen's edge room is 0, so the bar can shrink but not widen.
    return std::min(sideBarWidth(proposed, screen), current + room);
}

}  // namespace gm::app::sizing
