// SPDX-License-Identifier: MIT
#include "icons/icons.h"

#include <array>
#include <atomic>
#include <mutex>

#include "foundation/cg_context_maker.h"
#include "icons/icon_painter.h"
#include "icons/icon_spec.h"
#include "platform/graphics/appearance.h"

namespace gm::icons {
namespace {

// A scale that tools and tests put in place of the main screen's; 0 when none is set.
std::atomic<double> gScaleOverride{0};

// A row with `sizeFromBase` makes its base through `named` while this icon's own once-flag is
// still held. Bases must therefore never lead back to the same icon, or the call would wait on
// itself.
IconRef makeIcon(const IconSpec& spec) {
    const Size pathSize =
        spec.sizeFromBase ? Icons::named(spec.base)->pathSize() : Size{spec.width, spec.height};
    return std::make_shared<const Icons>(makeTablePainter(spec), pathSize);
}

}  // namespace

Icons::Icons(Painter painter, Size pathSize) : _painter(std::move(painter)), _pathSize(pathSize) {}

double Icons::screenScale() {
    // Loaded once, so the test and the returned value agree even if another thread changes the
    // override in between.
    const double scale = gScaleOverride.load();
    return scale > 0 ? scale : platform::mainScreenScale();
}

void Icons::overrideScreenScale(std::optional<double> scale) {
    // None, zero, negative and NaN all store 0, which `screenScale` reads as no override.
    gScaleOverride.store(scale && *scale > 0 ? *scale : 0);
}

CGContextOptions Icons::optionsFor(Size size, std::int64_t flag, const Colors& colors, double scale,
                                   double rotate) const {
    // One path unit of margin on each side of the icon's width.
    const double margin = 1 - 2 / _pathSize.width;
    // With a path width of 20 the margin is 1 - 2/20 = 0.9, so scale 1 becomes 0.9 and the icon
    // fills 18 of its 20 units. The same factor shrinks the height.
    return CGContextOptions{flag, size, colors, scale * margin, rotate, false, false};
}

std::optional<IconImage> Icons::image(std::optional<Size> size, std::int64_t flag,
                                      const Colors& colors, double scale, double rotate) const {
    const Size out = size ? *size : _size ? *_size : _pathSize;
    const double pixelScale = screenScale();
    auto context = foundation::CGContextMaker::make(
        platform::Opacity::withAlpha, platform::Orientation::flipped, out, pixelScale);
    if (!context) return std::nullopt;
    // Set only for images; `draw` leaves the line cap to the caller's context.
    context->setLineCap(platform::LineCap::round);
    paint(*context, optionsFor(out, flag, colors, scale, rotate));
    platform::Image pixels = context->makeImage();
    if (pixels.isNull()) return std::nullopt;
    return IconImage{std::move(pixels), out, pixelScale};
}

std::optional<IconImage> Icons::imageOfWidth(double width, std::int64_t flag, const Colors& colors,
                                             double scale, double rotate) const {
    // Keeps the path's proportions: a 20 x 10 path at width 40 comes out 20 high.
    const Size out{width, width * _pathSize.height / _pathSize.width};
    return image(out, flag, colors, scale, rotate);
}

std::optional<IconImage> Icons::imageOfHeight(double height, std::int64_t flag,
                                              const Colors& colors, double scale,
                                              double rotate) const {
    const Size out{height * _pathSize.width / _pathSize.height, height};
    return image(out, flag, colors, scale, rotate);
}

void Icons::draw(DrawingContext& context, std::int64_t flag, const Colors& colors, double x,
                 double y, double width, double height, double scale, double rotate) const {
    context.saveGState();
    // The options carry a size but no position, so the origin itself moves to the rect's corner.
    // The save above keeps this shift from reaching the caller.
    if (x != 0 || y != 0) context.translate(x, y);
    paint(context, optionsFor({width, height}, flag, colors, scale, rotate));
    context.restoreGState();
}

IconRef Icons::resized(double width, double height) const {
    // Held as non-const until the fixed size is set, then returned as a pointer to const. The icon
    // it came from is untouched.
    auto icon = std::make_shared<Icons>(_painter, _pathSize);
    icon->_size = Size{width, height};
    return icon;
}

void Icons::paint(DrawingContext& context, const CGContextOptions& options) const {
    _painter(*this, context, options);
}

const IconRef& Icons::named(IconId id) {
    // One flag per icon, because making a variant calls `named` again for its base; a single
    // shared flag would deadlock there. If making an icon throws, its flag stays unset and the
    // next call tries again.
    static std::array<std::once_flag, kIconCount> once;
    static std::array<IconRef, kIconCount> icons;
    const auto i = static_cast<std::size_t>(id);
    std::call_once(once[i], [&] { icons[i] = makeIcon(iconSpec(id)); });
    return icons[i];
}

}  // namespace gm::icons
