// SPDX-License-Identifier: MIT
#include "icons/cg_path_maker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gm::icons {
namespace {

using platform::Path;
using platform::Point;
using platform::Rect;

Point at(const std::vector<double>& d, std::size_t i) {
    return {d[i], d[i + 1]};
}
Rect rectOf(const std::vector<double>& d) {
    return {d[0], d[1], d[2], d[3]};
}

// Corner sizes are clamped to [0, half the side], so a negative one gives square corners and an
// oversize one fully rounded ends.
void addRoundedRect(Path& path, const std::vector<double>& d) {
    const Rect rect = rectOf(d);
    // abs keeps the limit from going negative for a rect of negative width. A side of 30 gives the
    // limit 15: 20 becomes 15, 4 stays 4 and -3 becomes 0.
    const double rx = std::min(std::max(0.0, d[4]), std::abs(rect.width()) / 2);
    const double ry = std::min(std::max(0.0, d[5]), std::abs(rect.height()) / 2);
    path.addRoundedRect(rect, rx, ry);
}

void apply(Path& path, const PathAsset& asset) {
    const std::vector<double>& d = asset.data;
    switch (asset.tag) {
        case PathTag::M:
            path.moveTo(at(d, 0));
            break;
        case PathTag::L:
            path.lineTo(at(d, 0));
            break;
        case PathTag::LL:
            // Testing i + 1 avoids the wrap that size() - 1 would have on an empty list. Five
            // numbers give the pairs at 0 and 2; the fifth is dropped.
            for (std::size_t i = 0; i + 1 < d.size(); i += 2) path.lineTo(at(d, i));
            break;
        // The language lists the end point first, then the control points.
        case PathTag::C:
            path.curveTo(at(d, 2), at(d, 4), at(d, 0));
            break;
        case PathTag::Q:
            path.quadTo(at(d, 2), at(d, 0));
            break;
        case PathTag::E:
            path.addEllipse(rectOf(d));
            break;
        case PathTag::R:
            path.addRect(rectOf(d));
            break;
        case PathTag::RR:
            addRoundedRect(path, d);
            break;
        case PathTag::Z:
            path.closeSubpath();
            break;
    }
}

bool hasItsNumbers(const PathAsset& asset) {
    // A negative arity marks a tag with no fixed count, so even an empty list passes. This check
    // guards apply, which indexes the numbers without bounds checks.
    const int arity = pathTagArity(asset.tag);
    return arity < 0 || asset.data.size() >= static_cast<std::size_t>(arity);
}

// A rect's right and bottom edges as x + width and y + height, as the fit rules measure them.
double rightEdge(const Rect& r) {
    return r.x() + r.width();
}
double bottomEdge(const Rect& r) {
    return r.y() + r.height();
}

// When either ratio is NaN the comparison is false and sy is returned, where std::min(sx, sy)
// would return sx, so the two are not interchangeable.
double smallerOrSecond(double sx, double sy) {
    return sx < sy ? sx : sy;
}

}  // namespace

Path CGPathMaker::make(const std::vector<Asset>& assets) {
    Path path;
    for (const Asset& asset : assets) {
        if (hasItsNumbers(asset)) apply(path, asset);
    }
    return path;
}

Rect CGPathMaker::bounds(const std::vector<Path>& paths) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Boxes spanning x 4 to 10 and 6 to 15 give x 4 and width 11; a lone box from -10 to -4 gives
    // width 10, as maxX stays 0.
    double minX = inf, minY = inf, maxX = 0, maxY = 0;
    for (const Path& path : paths) {
        if (path.isEmpty()) continue;
        const Rect box = path.bounds();
        minX = std::min(minX, box.x());
        minY = std::min(minY, box.y());
        maxX = std::max(maxX, rightEdge(box));
        maxY = std::max(maxY, bottomEdge(box));
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

double CGPathMaker::fitScale(const std::vector<Path>& paths, double width, double height) {
    const Rect b = bounds(paths);
    // Dividing by the far edge, not the box's width, counts the gap before the paths: paths from x
    // 10 to 20 fit a width of 40 at 2, not 4.
    const double s = smallerOrSecond(width / rightEdge(b), height / bottomEdge(b));
    return std::isnan(s) ? 1 : s;
}

double CGPathMaker::fit(std::vector<Path>& paths, std::optional<Rect> source, const Rect& target) {
    const Rect src = source ? *source : bounds(paths);
    const double s =
        smallerOrSecond(target.width() / rightEdge(src), target.height() / bottomEdge(src));
    if (s == 1 || std::isnan(s)) return 1;
    // Centres the scaled source: for x 10 and width 10 in a target 40 wide at 0, with s = 2, tx is
    // (40 - 20) / 2 - 20 = -10, which puts the paths at 10 to 30.
    const double tx = (target.width() - src.width() * s) / 2 - src.x() * s + target.x();
    const double ty = (target.height() - src.height() * s) / 2 - src.y() * s + target.y();
    const platform::AffineTransform transform{s, 0, 0, s, tx, ty};
    for (Path& path : paths) path = path.transformed(transform);
    return s;
}

}  // namespace gm::icons
