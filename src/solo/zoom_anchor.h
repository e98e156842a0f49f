// SPDX-License-Identifier: MIT
#pragma once

// Which point of the picture stays on which point of the view when the picture is placed: a
// value record of fractions. Any thread.

namespace gm::solo {

struct ZoomAnchor {
    // A point of the picture as fractions of its frame, from its lower-left corner.
    double innerX = 0.5;
    double innerY = 0.5;
    // A point of the view as fractions of its bounds, from its lower-left corner.
    double outerX = 0.5;
    double outerY = 0.5;

    // The picture's centre on the view's centre.
    static const ZoomAnchor center;
    // The middle of the picture's top edge on the middle of the view's top edge.
    static const ZoomAnchor top;

    friend bool operator==(const ZoomAnchor&, const ZoomAnchor&) = default;
};

inline const ZoomAnchor ZoomAnchor::center{0.5, 0.5, 0.5, 0.5};
inline const ZoomAnchor ZoomAnchor::top{0.5, 1, 0.5, 1};

}  // namespace gm::solo
