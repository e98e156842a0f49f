// SPDX-License-Identifier: MIT
#pragma once

// The zoom model and the placement of the picture inside the solo view as pure functions: the
// ratio clamp, the displayed size, the anchored origin, the gap-free move, the initial zoom of a
// new picture, the hold target and the cursor zones. View coordinates are y-up, in points.
// Any thread.

#include <optional>

#include "imaging/pixel_size.h"
#include "platform/geometry/geometry.h"
#include "platform/views/event.h"
#include "solo/zoom_anchor.h"

namespace gm::solo {

using imaging::PixelSize;
using platform::Point;
using platform::Rect;
using platform::Size;

// The most points one picture pixel may take, and the fewest points a side may shrink to.
inline constexpr double kMaxZoomRatio = 20;
inline constexpr double kMinSidePoints = 5;
// A picture must pass the view by more than this on one axis to overflow it.
inline constexpr double kOverflowSlack = 3;

// 0 (fit) and ratios of at least 1 are capped at 20; smaller ratios are raised so that neither
// side is below 5 points, or give 0 without a picture.
double clampRatio(double ratio, const std::optional<PixelSize>& picture);

// A zoom step of `delta` from `ratio`, the ratio the picture is shown at: their sum, clamped.
// The clamp raises only ratios below 1 to 5 points a side, so a step out that would enlarge the
// picture (a side under 5 pixels, or the floor already reached) leaves it as it is, and a step in
// that the clamp would shrink (a picture shown past 20) does too. The result equals `ratio` when
// the step changes nothing.
double steppedRatio(double ratio, double delta, const std::optional<PixelSize>& picture);

// The picture's size on screen: scaled by the ratio, or fitted by the mode when the ratio is 0.
// A scaled side is rounded down to whole points, but a side the ratio meets to within a
// rounding error (the 5-point floor's 5 / 77 × 77 is just under 5) keeps its whole point.
Size displaySize(const PixelSize& picture, double zoomRatio, PixelSize::FillMode mode, Size bounds);

bool overflows(Size image, Size bounds);

// The origin that puts the anchor's picture point on its view point.
Point anchoredOrigin(Size image, Size bounds, const ZoomAnchor& anchor);

// A move of the picture to `proposed`, kept centred when smaller than the view and free of
// gaps when larger; `changed` is false when the result equals the current frame, and then the
// anchor is left as it was.
struct Placement {
    Rect frame;
    ZoomAnchor anchor;
    bool changed = false;
};
Placement moveImage(const Rect& proposed, Size bounds, const Rect& current,
                    const ZoomAnchor& anchor);

// The anchor that keeps the picture point under `point` (view coordinates) where it is.
ZoomAnchor anchorAt(Point point, const Rect& imageFrame, Size bounds);

// The ratio now on screen: the picture's displayed width per pixel; 0 without a width.
double currentRatio(double displayedWidth, const std::optional<PixelSize>& picture);

// Press-and-hold target: a fitted picture grows to 1.5 view widths, a zoomed one by half a view
// width.
double holdRatio(double zoomRatio, double viewWidth, double pixelWidth);

// A new picture opens fitted and centred, or, when very wide or very tall, at one point per
// pixel from the top.
struct InitialZoom {
    double ratio = 0;
    ZoomAnchor anchor = ZoomAnchor::center;
};
InitialZoom initialZoom(const PixelSize& picture);

// Cursor zones: the drag handle centred in the view, and the left and right fifths of the lower
// half of the picture.
Rect dragHandleRect(Size viewSize);
Rect leftZoneRect(const Rect& imageFrame);
Rect rightZoneRect(const Rect& imageFrame);

// Whether a wheel event pans the picture or goes on to the window body.
enum class WheelRoute { pan, passOn };
WheelRoute wheelRoute(bool isOverflow, platform::ModifierFlags modifiers, const Rect& imageFrame,
                      Size bounds, Point pointer);

}  // namespace gm::solo
