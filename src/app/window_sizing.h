// SPDX-License-Identifier: MIT
#pragma once

// The frame arithmetic of a picture window: body and window sizes beside the side bar, the
// default frame, fitting a body size into the screen (by the picture's aspect ratio and the
// user's live size), the grid's size range, the Switch Size steps, the Move to places, the
// live-resize proportions, pinch and body-drag motion, and animated resize times. Pure
// functions over points (y-up screen frames); no ratio or frame of 0 ever reaches a division.
// Any thread.

#include <optional>

#include "foundation/config.h"
#include "platform/geometry/geometry.h"

namespace gm::app::sizing {

using platform::Point;
using platform::Rect;
using platform::Size;

inline constexpr double kFitInset = 10;
inline constexpr Size kDefaultWindowSize{500, 500};
inline constexpr Size kMinimumBodySize{300, 300};

// What the arithmetic needs to know about one window at one moment.
struct WindowGeometry {
    Rect frame;   // the window's frame
    Rect screen;  // its screen's visible frame, not inset
    Size minSize = kMinimumBodySize;
    double navMaxX = 0;                 // the side bar's right edge in the window, 0 without a bar
    std::optional<double> aspectRatio;  // a fitted picture's width / height, when followed
    // During the user's drag of an edge or a corner: the largest window size that keeps the
    // dragged edges on the screen.
    std::optional<Size> liveResizeRoom;
};

// The visible frame inset by the fitting margin on each side.
Rect insetScreen(const Rect& screen);
Size bodySizeForWindowSize(const WindowGeometry& g, Size size);
Size windowSizeForBodySize(const WindowGeometry& g, Size size);

// A new window without a frame: the default size centred on the main screen's visible frame
// (on the origin without one).
Rect initialFrame(std::optional<Rect> mainVisibleFrame);
Rect defaultFrame(const Rect& bounds, Point centre);
bool isWithinDefaultFrame(const WindowGeometry& g);
Rect fittedFrame(const WindowGeometry& g, std::optional<Point> centre, std::optional<Size> live,
                 Size bodySize, const Rect& bounds);
Rect frameForSize(const WindowGeometry& g, std::optional<Point> centre, bool inPlace, bool smaller,
                  Size bodySize, const Rect& bounds, std::optional<Size> live);

// The body size a grid is fitted toward: its ideal size held within the grid range of the
// inset screen, never below the grid's current size.
Size gridFitSize(Size ideal, Size current, const Rect& insetBounds);
// The next frame of Switch Size on a grid: full height, the whole inset frame, the default frame.
Rect gridSwitchFrame(const WindowGeometry& g);
// The body size and centre of a Move to: a third or a half of the main screen per column.
struct MovePlace {
    Point centre;
    Size bodySize;
};
MovePlace movePlace(const Rect& mainVisible, foundation::WindowPosition position, bool fitColumn,
                    Size current, double pictureRatio);

// The window size for a proposed live-resize size, following the picture's aspect ratio within
// the live-resize room, and never below the window's minimum in either dimension.
Size liveResizeSize(const WindowGeometry& g, bool userResize, bool byDiagonal, Size proposed);
// Whether a live resize that starts with the pointer at `mouse` (screen) started at a corner.
bool isDiagonalResize(const Rect& frame, Point mouse);
// Seconds an animated resize from `from` to `to` takes, given the platform's own time.
double animationResizeTime(const Rect& from, const Rect& to, double platformTime);

// The frame a pinch of `magnification` gives; none when the frame stays as it is.
std::optional<Rect> pinchFrame(const WindowGeometry& g, double magnification);

// The frame of the window moved and resized by deltas; when asked, kept inside the visible
// frame: shifted, and narrowed or lowered only where it is larger than that frame.
Rect resizedBy(const Rect& frame, const Rect& screen, bool constrain, double dx, double dy,
               double dw, double dh);
// The width a side bar opens at: the stored width, leaving the smallest body beside it within
// the inset screen that the fits place the window in.
double sideBarWidth(double stored, const Rect& screen);
// The width the user's drag of the side bar's edge gives the bar: as proposed, but never widening
// the window past the visible frame's right edge (nor further, when it already reaches past it),
// and held as a stored width is, so that the bar and the smallest body fit in the inset screen.
double sideBarDragWidth(double proposed, double current, const Rect& frame, const Rect& screen);

}  // namespace gm::app::sizing
