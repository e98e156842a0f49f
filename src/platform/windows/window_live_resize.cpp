// SPDX-License-Identifier: MIT
// The user's live resize of a window by its edges and corners, done by the program itself so
// that the delegate decides every size the drag proposes.

#include <algorithm>
#include <cmath>

#include "platform/windows/window.h"
#include "platform/windows/window_host.h"

namespace gm::platform {

void Window::startLiveResize(int edges, Point mouse) {
    // The program's own frame change gives way to the user's.
    finishFrameAnimation();
    _liveResize = std::make_unique<LiveResize>(LiveResize{edges, mouse, _frame});
    if (auto d = delegate()) d->windowWillStartLiveResize(*this, mouse);
}

void Window::dragLiveResize(Point mouse) {
    if (!_liveResize) return;
    const LiveResize drag = *_liveResize;
    const Rect& from = drag.startFrame;
    const double dx = mouse.x - drag.start.x;
    const double dy = mouse.y - drag.start.y;  // y-up: positive raises the pointer
    // The dimension not dragged is proposed as it is now, as the delegate's rules expect.
    Size proposed = _frame.size;
    if (drag.edges & Qt::RightEdge) proposed.width = from.width() + dx;
    if (drag.edges & Qt::LeftEdge) proposed.width = from.width() - dx;
    if (drag.edges & Qt::TopEdge) proposed.height = from.height() + dy;
    if (drag.edges & Qt::BottomEdge) proposed.height = from.height() - dy;
    const auto limit = [this](Size s) {
        return Size{
            std::clamp(s.width, _minSize.width, std::max(_minSize.width, _maxSize.width)),
            std::clamp(s.height, _minSize.height, std::max(_minSize.height, _maxSize.height))};
    };
    proposed = limit(proposed);
    Size size = proposed;
    if (auto d = delegate()) size = d->windowWillResize(*this, proposed);
    if (!_liveResize) return;  // the delegate ended it
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) size = proposed;
    size = limit({std::round(size.width), std::round(size.height)});
    // The edges the user does not drag stay where they are: the right one of a drag to the
    // left, the bottom one of a drag upwards, else the left and the top.
    const double x = drag.edges & Qt::LeftEdge ? _frame.maxX() - size.width : _frame.minX();
    const double y = drag.edges & Qt::TopEdge ? _frame.minY() : _frame.maxY() - size.height;
    const Rect before = _frame;
    const Rect next{x, y, size.width, size.height};
    if (next == before) return;
    applyFrame(next);
    auto d = delegate();
    if (!d) return;
    if (_frame.size != before.size) d->windowDidResize(*this);
    if (_frame.origin != before.origin) d->windowDidMove(*this);
}

std::optional<Size> Window::liveResizeRoom() const {
    if (!_liveResize) return std::nullopt;
    const Rect& from = _liveResize->startFrame;
    const int edges = _liveResize->edges;
    const Rect v = screenVisibleFrame();
    // The placement of dragLiveResize: a left drag keeps the right edge, a top drag the bottom
    // one, anything else the left and the top edges.
    const double width = edges & Qt::LeftEdge ? from.maxX() - v.minX() : v.maxX() - from.minX();
    const double height = edges & Qt::TopEdge ? v.maxY() - from.minY() : from.maxY() - v.minY();
    return Size{std::max(width, from.width()), std::max(height, from.height())};
}

void Window::endLiveResize() {
    if (!_liveResize) return;
    _liveResize.reset();
    if (auto d = delegate()) d->windowDidEndLiveResize(*this);
}

}  // namespace gm::platform
