// SPDX-License-Identifier: MIT
#include "platform/layers/timing_function.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gm::platform {
namespace {

struct ControlPoints {
    double x1, y1, x2, y2;
};

// One row per TimingFunction, in its order.
constexpr std::array<ControlPoints, 5> kCurves = {{
    {0, 0, 1, 1},
    {0.42, 0, 1, 1},
    {0, 0, 0.58, 1},
    {0.42, 0, 0.58, 1},
    {0.25, 0.1, 0.25, 1},
}};

double bezier(double p1, double p2, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// Finds the curve parameter whose x is `x` by bisection: x(s) is monotonic for these curves.
double solveForX(const ControlPoints& c, double x) {
    double low = 0, high = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        (bezier(c.x1, c.x2, mid) < x ? low : high) = mid;
    }
    return (low + high) / 2;
}

}  // namespace

double applyTimingFunction(TimingFunction function, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (function == TimingFunction::linear || t == 0 || t == 1) return t;
    const auto& curve = kCurves.at(static_cast<std::size_t>(function));
    return bezier(curve.y1, curve.y2, solveForX(curve, t));
}

}  // namespace gm::platform
