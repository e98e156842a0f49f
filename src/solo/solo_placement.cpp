// SPDX-License-Identifier: MIT
#include "solo/solo_placement.h"

#include <algorithm>
#include <cmath>

namespace gm::solo {

namespace {

// The ratio that gives the picture's shorter side 5 points.
double floorRatio(const PixelSize& picture) {
    double ratio = 0;
    if (picture.width() > 0) ratio = std::max(ratio, kMinSidePoints / picture.width());
    if (picture.height() > 0) ratio = std::max(ratio, kMinSidePoints / picture.height());
    return ratio;
}

}  // namespace

double clampRatio(double ratio, const std::optional<PixelSize>& picture) {
    if (ratio >= 1 || ratio == 0) return std::min(ratio, kMaxZoomRatio);
    if (!picture) return 0;
    return std::max(ratio, floorRatio(*picture));
}

double steppedRatio(double ratio, double delta, const std::optional<PixelSize>& picture) {
    if (!picture) return ratio;
    double target = clampRatio(ratio + delta, picture);
    // A step that lands on exactly 0 would mean "fit"; it is a ratio below 1 like any other.
    if (target == 0) target = floorRatio(*picture);
    if (delta < 0 ? target > ratio : target < ratio) return ratio;
    return target;
}

namespace {

// Scaled sides come out of sums of steps and quotients such as 5 / 77, a hair under the whole
// point they stand for; this much is taken as that point.
constexpr double kRoundingSlack = 1e-6;

double scaledSide(double length, double ratio) {
    return std::floor(length * ratio + kRoundingSlack);
}

// A window sized for a picture rounds its width and height apart, and a fit is floored to whole
// points, so a fitted picture can come out up to a point short of the view and, centred, leave a
// hairline of background at both edges: such a side fills the view instead.
double snappedToView(double length, double viewLength) {
    const double gap = viewLength - length;
    return gap > 0 && gap <= 1 ? viewLength : length;
}

}  // namespace

Size displaySize(const PixelSize& picture, double zoomRatio, PixelSize::FillMode mode,
                 Size bounds) {
    if (zoomRatio != 0) {
        return {scaledSide(picture.width(), zoomRatio), scaledSide(picture.height(), zoomRatio)};
    }
    const Size fitted = picture.sizeForMode(mode, bounds);
    return {snappedToView(fitted.width, bounds.width), snappedToView(fitted.height, bounds.height)};
}

bool overflows(Size image, Size bounds) {
    return image.width - bounds.width > kOverflowSlack ||
           image.height - bounds.height > kOverflowSlack;
}

Point anchoredOrigin(Size image, Size bounds, const ZoomAnchor& anchor) {
    return {bounds.width * anchor.outerX - image.width * anchor.innerX,
            bounds.height * anchor.outerY - image.height * anchor.innerY};
}

namespace {

// One axis of a move: centred when the view is wider, else closing a gap at either end.
double settle(double origin, double length, double viewLength) {
    if (viewLength >= length) return (viewLength - length) / 2;
    const double minEdge = origin;
    const double maxEdge = origin + length;
    if (minEdge < 0 && viewLength > maxEdge) return std::min(0.0, origin + (viewLength - maxEdge));
    if (maxEdge > viewLength && minEdge > 0) return std::max(0.0, origin - (maxEdge - viewLength));
    return origin;
}

double innerFraction(double viewLength, double outer, double origin, double length) {
    return length == 0 ? 0.5 : (viewLength * outer - origin) / length;
}

}  // namespace

Placement moveImage(const Rect& proposed, Size bounds, const Rect& current,
                    const ZoomAnchor& anchor) {
    const double w = proposed.width();
    const double h = proposed.height();
    const Rect frame(settle(proposed.x(), w, bounds.width), settle(proposed.y(), h, bounds.height),
                     w, h);
    if (frame == current) return {frame, anchor, false};
    ZoomAnchor moved = anchor;
    moved.innerX = innerFraction(bounds.width, anchor.outerX, frame.x(), w);
    moved.innerY = innerFraction(bounds.height, anchor.outerY, frame.y(), h);
    return {frame, moved, true};
}

ZoomAnchor anchorAt(Point point, const Rect& imageFrame, Size bounds) {
    return {(point.x - imageFrame.minX()) / imageFrame.width(),
            (point.y - imageFrame.minY()) / imageFrame.height(), point.x / bounds.width,
            point.y / bounds.height};
}

double currentRatio(double displayedWidth, const std::optional<PixelSize>& picture) {
    if (!picture || !(picture->width() > 0)) return 0;
    return displayedWidth / picture->width();
}

double holdRatio(double zoomRatio, double viewWidth, double pixelWidth) {
    if (zoomRatio == 0) return 1.5 * viewWidth / pixelWidth;
    return zoomRatio + 0.5 * viewWidth / pixelWidth;
}

InitialZoom initialZoom(const PixelSize& picture) {
    const double ratio = picture.ratio();
    if (ratio > 3 || ratio < 0.33) return {1, ZoomAnchor::top};
    return {0, ZoomAnchor::center};
}

Rect dragHandleRect(Size viewSize) {
    const double side = std::min({0.1 * viewSize.width, 0.1 * viewSize.height, 100.0});
    return {(viewSize.width - side) / 2, (viewSize.height - side) / 2, side, side};
}

Rect leftZoneRect(const Rect& imageFrame) {
    return {imageFrame.minX(), imageFrame.minY(), 0.2 * imageFrame.width(),
            0.5 * imageFrame.height()};
}

Rect rightZoneRect(const Rect& imageFrame) {
    return {imageFrame.minX() + 0.8 * imageFrame.width(), imageFrame.minY(),
            0.2 * imageFrame.width(), 0.5 * imageFrame.height()};
}

WheelRoute wheelRoute(bool isOverflow, platform::ModifierFlags modifiers, const Rect& imageFrame,
                      Size bounds, Point pointer) {
    using platform::ModifierFlags;
    const auto blocking = ModifierFlags::shift | ModifierFlags::command | ModifierFlags::option |
                          ModifierFlags::control;
    if (!isOverflow || platform::has(modifiers, blocking)) return WheelRoute::passOn;
    const bool uncovered = imageFrame.width() < bounds.width || imageFrame.height() < bounds.height;
    if (uncovered && !imageFrame.contains(pointer)) return WheelRoute::passOn;
    return WheelRoute::pan;
}

}  // namespace gm::solo
