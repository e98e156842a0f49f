// SPDX-License-Identifier: MIT
#pragma once

// Pure helpers over points, sizes and rects (in points) that views share: scaling and rounding
// sizes, fitting keeping proportions, centring, keeping a rect inside bounds, and placing a rect
// inside a container by insets. Comparisons are IEEE (a NaN compares false). Any thread.

#include <optional>

#include "platform/geometry/geometry.h"

namespace gm::foundation {

using platform::Point;
using platform::Rect;
using platform::Size;

// Both sides the largest finite double: an unbounded size for measuring text.
const Size& greatestSize();

Size scaled(Size size, double factor);
Size floored(Size size);
Size multiplied(Size size, Size other);
Size min(Size size, Size other);
Size max(Size size, Size other);
// The size with its own proportions, shrunk until it fits `maximum`, never enlarged.
Size fitted(Size size, Size maximum);
// The size centred in a container of size `container`.
Rect centeredRect(Size size, Size container);
// The size of proportion `ratio` that `factor` of `size` allows (see the .cpp).
Size aspectScaled(Size size, double factor, double ratio);
// The largest size of proportion `ratio` inside (width, height), then capped by the maximum.
Size fitAspectSize(double width, double height, double ratio, double maxWidth, double maxHeight);

Point center(const Rect& rect);
// A rect of `size` centred on the rect's centre.
Rect centeredRect(const Rect& rect, Size size);
// Floors of the standardized rect's origin and size.
Rect floored(const Rect& rect);
// The largest rect inside `rect` centred on `point`, each axis alone.
Rect symmetricRect(const Rect& rect, Point point);

enum class Resize { no, yes };
enum class KeepRatio { no, yes };
// The rect moved, and shrunk when asked, so that it lies inside `bounds` (y-up: a rect taller
// than the bounds ends with its top edge on the bounds' top edge).
Rect constrained(const Rect& rect, const Rect& bounds, Resize resize, KeepRatio keepRatio);

// A rect of `size` pinned inside `container` by the insets given; y counts up from the bottom
// edge unless `flipped`.
struct Insets {
    std::optional<double> left{};
    std::optional<double> right{};
    std::optional<double> top{};
    std::optional<double> bottom{};
};
Rect positionRect(const Insets& insets, Size size, Size container, bool flipped);

bool pointsAreNear(double x1, double y1, double x2, double y2, double tolerance);

}  // namespace gm::foundation
