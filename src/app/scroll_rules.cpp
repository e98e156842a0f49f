// SPDX-License-Identifier: MIT
// The scroll gesture's axis, binding and thresholds.

#include "app/scroll_rules.h"

#include <algorithm>
#include <cmath>

namespace gm::app::scroll {

using foundation::AnimateFlags;

namespace {

// A plain wheel's notches are lines; a trackpad's deltas are points.
constexpr double kWheelScale = 4;
constexpr double kZoomDivisor = 1000;
constexpr double kMinZoomStep = 0.001;
constexpr double kZoomRepeatSeconds = 0.05;
constexpr double kColumnStep = 600;
constexpr std::int64_t kMinColumns = 1;
constexpr std::int64_t kMaxColumns = 20;

bool zoomActsNow(const Moment& moment) {
    return moment.first || moment.seconds > kZoomRepeatSeconds;
}

// A flick's momentum goes on switching pictures only when it is long or strong enough.
bool momentumSwitches(double t, double amount) {
    return (t > 0.5 && amount > 50) || (t > 0.4 && amount > 400) || (t > 0.3 && amount > 700);
}

}  // namespace

Reading read(double dx, double dy, bool phased, bool modified) {
    const double k = phased ? 1 : kWheelScale;
    Reading r;
    r.horizontal = dy == 0 || std::abs(dx) / std::abs(dy) > kHorizontalRatio;
    if (r.horizontal) {
        r.binding = modified ? Binding::shiftScrollX : Binding::scrollX;
        r.direction = dx < 0 ? AnimateFlags::left : AnimateFlags::right;
        r.sign = dx > 0 ? 1 : -1;
        r.amount = std::abs(dx * k);
    } else {
        r.binding = modified ? Binding::shiftScrollY : Binding::scrollY;
        r.direction = dy < 0 ? AnimateFlags::up : AnimateFlags::down;
        r.sign = dy > 0 ? 1 : -1;
        r.amount = std::abs(dy * k);
    }
    return r;
}

bool commandActs(const Reading& reading, const Moment& moment, bool switchesPicture) {
    const double a = reading.amount;
    if (moment.momentum && !moment.ended) {
        return switchesPicture && momentumSwitches(moment.seconds, a);
    }
    // A wheel's first notch acts at once; at the end of a gesture it needs the threshold too.
    const double first = moment.phased || moment.ended ? kFirstThreshold : 0;
    return (moment.first && a > first) || (moment.seconds > kRepeatSeconds && a > kRepeatThreshold);
}

std::optional<double> pictureZoomStep(const Reading& reading, const Moment& moment) {
    if (!zoomActsNow(moment)) return std::nullopt;
    const double step = reading.amount / kZoomDivisor;
    if (!(step > kMinZoomStep)) return std::nullopt;
    return step * reading.sign;
}

std::optional<std::int64_t> gridColumns(const Reading& reading, const Moment& moment,
                                        std::int64_t columns) {
    if (!zoomActsNow(moment) || moment.momentum) return std::nullopt;
    const double threshold = moment.first ? 10 : 100;
    if (!(reading.amount > threshold)) return std::nullopt;
    const auto steps = static_cast<std::int64_t>(std::floor(reading.amount / kColumnStep)) + 1;
    return std::clamp(columns + steps * reading.sign, kMinColumns, kMaxColumns);
}

}  // namespace gm::app::scroll
