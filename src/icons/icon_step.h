// SPDX-License-Identifier: MIT
#pragma once

// The drawing steps of a table-driven icon painter: map path space, transform, pick colours,
// add paths and draw them, or paint another icon with changed options. Steps are constexpr
// values so that the icon table is a compile-time constant. Value types: any thread.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "icons/icon_id.h"

namespace gm::icons {

enum class StepOp : std::uint8_t {
    end,        // no more steps
    map,        // fit path space into the output area (see MapScale)
    translate,  // v0, v1
    scale,      // v0, v1
    rotate,     // v0 degrees
    concat,     // v0..v5 = a, b, c, d, tx, ty
    save,
    restore,
    clipRect,     // add the rect v0..v3 to the current path and clip (non-zero)
    strokeColor,  // colour `color`
    fillColor,    // colour `color`
    lineWidth,    // v0 path units
    addPaths,     // the paths of `paths` into the current path
    addRect,      // v0..v3
    addEllipse,   // v0..v3
    draw,         // draw the current path with `mode`
    stroke,       // stroke `paths` in `color`, line width v0 (NaN keeps the current width)
    fill,         // fill `paths` in `color` with `mode` (fill or evenOddFill)
    paint,        // paint `icon` with the options changed by `tweak`
};

enum class DrawMode : std::uint8_t { fill, evenOddFill, stroke, fillStroke };

// How `map` treats the options' scale: as received, multiplied by v0, or replaced by v0.
enum class MapScale : std::uint8_t { keep, times, replace };

// When a step runs, judged on the options the painter received.
enum class StepWhen : std::uint8_t { always, flagIs, flagIsNot, flagAtLeast, hasColor, lacksColor };

// Option changes for painting another icon; absent fields keep the painter's options.
struct OptionTweak {
    bool hasFlag = false;
    std::int64_t flag = 0;
    bool hasScale = false;
    double scale = 1;
    bool hasRotate = false;
    double rotate = 0;
    bool flipH = false;  // true sets the mirror; false keeps the received one
    bool flipV = false;
};

struct IconStep {
    StepOp op = StepOp::end;
    StepWhen when = StepWhen::always;
    std::int64_t whenValue = 0;
    std::uint32_t paths = 0;  // bit i stands for path i + 1
    int color = 0;            // 0 the primary colour, k the options' colour k
    DrawMode mode = DrawMode::fill;
    MapScale mapScale = MapScale::keep;
    std::array<double, 6> v{};
    IconId icon = IconId::openInApp;
    OptionTweak tweak;

    constexpr IconStep only(StepWhen w, std::int64_t value) const {
        IconStep s = *this;
        s.when = w;
        s.whenValue = value;
        return s;
    }
    constexpr IconStep ifFlag(std::int64_t f) const { return only(StepWhen::flagIs, f); }
    constexpr IconStep unlessFlag(std::int64_t f) const { return only(StepWhen::flagIsNot, f); }
    constexpr IconStep ifFlagAtLeast(std::int64_t f) const {
        return only(StepWhen::flagAtLeast, f);
    }
    constexpr IconStep ifColor(int k) const { return only(StepWhen::hasColor, k); }
    constexpr IconStep unlessColor(int k) const { return only(StepWhen::lacksColor, k); }
    constexpr IconStep inColor(int k) const {
        IconStep s = *this;
        s.color = k;
        return s;
    }
};

// Builders used by the icon table. Path numbers count from 1, as the table lists them.
namespace steps {

inline constexpr double kCurrentWidth = std::numeric_limits<double>::quiet_NaN();

constexpr std::uint32_t P(std::initializer_list<int> numbers) {
    std::uint32_t mask = 0;
    for (int n : numbers) mask |= 1u << (n - 1);
    return mask;
}

constexpr IconStep op(StepOp o, std::array<double, 6> v = {}) {
    IconStep s;
    s.op = o;
    s.v = v;
    return s;
}

constexpr IconStep map() {
    return op(StepOp::map);
}
constexpr IconStep mapScaled(double factor) {
    IconStep s = op(StepOp::map, {factor});
    s.mapScale = MapScale::times;
    return s;
}
constexpr IconStep mapAtScale(double scale) {
    IconStep s = op(StepOp::map, {scale});
    s.mapScale = MapScale::replace;
    return s;
}
constexpr IconStep translate(double x, double y) {
    return op(StepOp::translate, {x, y});
}
constexpr IconStep scale(double sx, double sy) {
    return op(StepOp::scale, {sx, sy});
}
constexpr IconStep rotate(double degrees) {
    return op(StepOp::rotate, {degrees});
}
constexpr IconStep concat(double a, double b, double c, double d, double tx, double ty) {
    return op(StepOp::concat, {a, b, c, d, tx, ty});
}
constexpr IconStep save() {
    return op(StepOp::save);
}
constexpr IconStep restore() {
    return op(StepOp::restore);
}
constexpr IconStep clipRect(double x, double y, double w, double h) {
    return op(StepOp::clipRect, {x, y, w, h});
}
constexpr IconStep strokeColor(int k = 0) {
    return op(StepOp::strokeColor).inColor(k);
}
constexpr IconStep fillColor(int k = 0) {
    return op(StepOp::fillColor).inColor(k);
}
constexpr IconStep lineWidth(double w) {
    return op(StepOp::lineWidth, {w});
}
constexpr IconStep addPaths(std::uint32_t paths) {
    IconStep s = op(StepOp::addPaths);
    s.paths = paths;
    return s;
}
constexpr IconStep addRect(double x, double y, double w, double h) {
    return op(StepOp::addRect, {x, y, w, h});
}
constexpr IconStep addEllipse(double x, double y, double w, double h) {
    return op(StepOp::addEllipse, {x, y, w, h});
}
constexpr IconStep draw(DrawMode mode) {
    IconStep s = op(StepOp::draw);
    s.mode = mode;
    return s;
}
constexpr IconStep stroke(std::uint32_t paths, double width) {
    IconStep s = op(StepOp::stroke, {width});
    s.paths = paths;
    return s;
}
constexpr IconStep fill(std::uint32_t paths) {
    IconStep s = op(StepOp::fill);
    s.paths = paths;
    return s;
}
constexpr IconStep evenOddFill(std::uint32_t paths) {
    IconStep s = fill(paths);
    s.mode = DrawMode::evenOddFill;
    return s;
}
constexpr IconStep paint(IconId icon, OptionTweak tweak = {}) {
    IconStep s = op(StepOp::paint);
    s.icon = icon;
    s.tweak = tweak;
    return s;
}

constexpr OptionTweak withFlag(std::int64_t flag) {
    return {.hasFlag = true, .flag = flag};
}
constexpr OptionTweak withRotate(double degrees) {
    return {.hasRotate = true, .rotate = degrees};
}
constexpr OptionTweak withScale(double scale) {
    return {.hasScale = true, .scale = scale};
}

}  // namespace steps
}  // namespace gm::icons
