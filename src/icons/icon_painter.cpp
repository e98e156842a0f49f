// SPDX-License-Identifier: MIT
#include "icons/icon_painter.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "icons/cg_path_maker.h"
#include "platform/graphics/appearance.h"

namespace gm::icons {
namespace {

using platform::FillRule;
using platform::Path;
using platform::PathDrawingMode;
using Programs = std::vector<std::vector<PathAsset>>;

// One paint of one row: the context, the options received and the paths built for this paint.
struct Paint {
    // Everything here is a reference, and the paths are a local of the painter's call, so a Paint
    // must not be kept after that call returns.
    const Icons& icon;
    DrawingContext& context;
    const CGContextOptions& options;
    const std::vector<Path>& paths;
};

// Colour 0 is the primary colour; colour k is the options' entry k, or the label colour when
// the options hold fewer colours.
Color colorOf(const CGContextOptions& options, int k) {
    if (k > 0) {
        if (auto c = options.colorAt(k)) return *c;
        return platform::labelColor();
    }
    return options.color();
}

bool shouldRun(const IconStep& step, const CGContextOptions& options) {
    switch (step.when) {
        case StepWhen::always:
            return true;
        case StepWhen::flagIs:
            return options.flag == step.whenValue;
        case StepWhen::flagIsNot:
            return options.flag != step.whenValue;
        case StepWhen::flagAtLeast:
            // In the magnifier, flag 1 passes the ifFlagAtLeast(1) step and adds the bar, while
            // flag 2 passes ifFlag(2) as well and adds the upright stroke.
            return options.flag >= step.whenValue;
        case StepWhen::hasColor:
            // Asks whether the entry itself exists, without colorOf's fallback to the label
            // colour. A pair of ifColor(1) and unlessColor(1) steps therefore runs exactly one of
            // the two, as with the magnifier's two map steps.
            return options.colorAt(static_cast<int>(step.whenValue)).has_value();
        case StepWhen::lacksColor:
            return !options.colorAt(static_cast<int>(step.whenValue)).has_value();
    }
    return false;
}

void addPaths(const Paint& p, std::uint32_t mask) {
    for (std::size_t i = 0; i < p.paths.size(); ++i) {
        // Bit i of the mask picks path i, so a mask of 5 adds the first and third. Bits past the
        // last path pick nothing.
        if (mask & (1u << i)) p.context.addPath(p.paths[i]);
    }
}

PathDrawingMode drawingMode(DrawMode mode) {
    switch (mode) {
        case DrawMode::fill:
            return PathDrawingMode::fill;
        case DrawMode::evenOddFill:
            return PathDrawingMode::evenOddFill;
        case DrawMode::stroke:
            return PathDrawingMode::stroke;
        case DrawMode::fillStroke:
            return PathDrawingMode::fillStroke;
    }
    return PathDrawingMode::fill;
}

void map(const Paint& p, const IconStep& step) {
    // Only the mapping sees the changed scale; later steps go on reading the options as received.
    // With an incoming scale of 0.5 and v[0] of 0.8, times maps at 0.4 and replace at 0.8.
    CGContextOptions::Changes changes;
    if (step.mapScale == MapScale::times) changes.scale = p.options.scale * step.v[0];
    if (step.mapScale == MapScale::replace) changes.scale = step.v[0];
    p.options.with(changes).apply(p.context, p.icon.pathSize());
}

void stroke(const Paint& p, const IconStep& step) {
    p.context.setStrokeColor(colorOf(p.options, step.color));
    // NaN stands for no width given and keeps the context's current one; 0 is passed on as a
    // width.
    if (!std::isnan(step.v[0])) p.context.setLineWidth(step.v[0]);
    addPaths(p, step.paths);
    p.context.drawPath(PathDrawingMode::stroke);
}

void fill(const Paint& p, const IconStep& step) {
    p.context.setFillColor(colorOf(p.options, step.color));
    addPaths(p, step.paths);
    p.context.drawPath(drawingMode(step.mode));
}

void paintOther(const Paint& p, const IconStep& step) {
    const OptionTweak& t = step.tweak;
    CGContextOptions::Changes changes;
    // The has fields are separate because zero is a real value: moveLeft paints window with flag
    // 0. A scale or angle given here replaces the caller's instead of combining with it.
    if (t.hasFlag) changes.flag = t.flag;
    if (t.hasScale) changes.scale = t.scale;
    if (t.hasRotate) changes.rotate = t.rotate;
    if (t.flipH) changes.flipH = true;
    if (t.flipV) changes.flipV = true;
    // The base is fetched on every paint: a variant holds no reference to it.
    Icons::named(step.icon)->paint(p.context, p.options.with(changes));
}

void transform(const Paint& p, const IconStep& step) {
    const auto& v = step.v;
    switch (step.op) {
        case StepOp::translate:
            p.context.translate(v[0], v[1]);
            break;
        case StepOp::scale:
            p.context.scale(v[0], v[1]);
            break;
        case StepOp::rotate:
            p.context.rotate(v[0] * std::numbers::pi / 180);
            break;
        case StepOp::concat:
            p.context.concat({v[0], v[1], v[2], v[3], v[4], v[5]});
            break;
        default:
            break;
    }
}

void run(const Paint& p, const IconStep& step) {
    const auto& v = step.v;
    DrawingContext& c = p.context;
    switch (step.op) {
        case StepOp::end:
            break;
        case StepOp::map:
            map(p, step);
            break;
        case StepOp::translate:
        case StepOp::scale:
        case StepOp::rotate:
        case StepOp::concat:
            transform(p, step);
            break;
        case StepOp::save:
            c.saveGState();
            break;
        case StepOp::restore:
            c.restoreGState();
            break;
        case StepOp::clipRect:
            c.addRect({v[0], v[1], v[2], v[3]});
            c.clip(FillRule::nonZero);
            break;
        case StepOp::strokeColor:
            c.setStrokeColor(colorOf(p.options, step.color));
            break;
        case StepOp::fillColor:
            c.setFillColor(colorOf(p.options, step.color));
            break;
        case StepOp::lineWidth:
            c.setLineWidth(v[0]);
            break;
        case StepOp::addPaths:
            // Adds without drawing, so paths added under different transforms can share one draw
            // step: the magnifier's halo adds the turned handle, restores, adds the glass and then
            // draws both.
            addPaths(p, step.paths);
            break;
        case StepOp::addRect:
            c.addRect({v[0], v[1], v[2], v[3]});
            break;
        case StepOp::addEllipse:
            c.addEllipse({v[0], v[1], v[2], v[3]});
            break;
        case StepOp::draw:
            c.drawPath(drawingMode(step.mode));
            break;
        case StepOp::stroke:
            stroke(p, step);
            break;
        case StepOp::fill:
            fill(p, step);
            break;
        case StepOp::paint:
            // The other icon maps onto the context as it stands, so a program that paints two
            // brackets the first with save and restore, as previousFolder does; otherwise the
            // first mapping would carry into the second.
            paintOther(p, step);
            break;
    }
}

// The table is checked when it is compiled, so a program that fails here is a broken build.
std::shared_ptr<const Programs> parsePrograms(const IconSpec& spec) {
    auto programs = std::make_shared<Programs>();
    for (std::size_t i = 0; i < spec.pathCount(); ++i) {
        PathProgram parsed = parsePathProgram(spec.paths[i]);
        if (!parsed.ok()) {
            std::fprintf(stderr, "icon %.*s, path %zu: %s\n", static_cast<int>(spec.name.size()),
                         spec.name.data(), i + 1, parsed.issue.message().c_str());
        }
        // Stored even after an issue, so entry i stays the row's path i and the masks keep
        // selecting the right ones.
        programs->push_back(std::move(parsed.assets));
    }
    return programs;
}

}  // namespace

Icons::Painter makeTablePainter(const IconSpec& spec) {
    // Parsing happens once, when the painter is made; each paint only builds paths from the stored
    // commands. The painter shares ownership of those commands but holds the spec by reference, so
    // the spec must outlive it, as a row of a static table does.
    auto programs = parsePrograms(spec);
    return [&spec, programs](const Icons& icon, DrawingContext& context,
                             const CGContextOptions& options) {
        std::vector<Path> paths;
        paths.reserve(programs->size());
        for (const auto& assets : *programs) paths.push_back(CGPathMaker::make(assets));
        const Paint p{icon, context, options, paths};
        for (const IconStep& step : spec.steps) {
            // The first end step closes the program; nothing after it runs.
            if (step.op == StepOp::end) break;
            if (shouldRun(step, options)) run(p, step);
        }
    };
}

}  // namespace gm::icons
