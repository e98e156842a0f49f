// SPDX-License-Identifier: MIT
#include "foundation/cg_context_maker.h"

#include <cmath>
#include <limits>

#include "foundation/geometry_helpers.h"
#include "platform/graphics/appearance.h"

namespace gm::foundation::CGContextMaker {
namespace {

using platform::DrawingContext;
using platform::Size;

// A pixel count truncated toward zero; nothing when it is not finite or leaves the signed
// 64-bit range, or when the drawing surface cannot hold it.
std::optional<int> pixels(double points, double scale, std::int64_t bytesPerPixel) {
    const double value = points * scale;
    constexpr double limit = 9223372036854775807.0;  // 2^63, the first value outside the range
    // Must come before the cast below, since converting an out-of-range double to an integer is
    // undefined behaviour.
    if (!std::isfinite(value) || value >= limit || value <= -limit) return std::nullopt;
    const auto count = static_cast<std::int64_t>(value);
    if (count > std::numeric_limits<std::int64_t>::max() / bytesPerPixel) return std::nullopt;
    // At most 536870911 pixels a side, so four times the count still fits in an int.
    if (count > std::numeric_limits<int>::max() / 4) return std::nullopt;
    return static_cast<int>(count);
}

}  // namespace

std::unique_ptr<DrawingContext> make(platform::Opacity opacity, platform::Orientation orientation,
                                     Size size, double scale) {
    const auto width = pixels(size.width, scale, 4);
    const auto height = pixels(size.height, scale, 1);
    // Negative sizes pass through pixels() as negative counts and end here, as does a side of 0.6
    // pixels, which truncates to 0.
    if (!width || !height || *width < 1 || *height < 1) return nullptr;
    auto context = DrawingContext::create(*width, *height, opacity);
    if (!context) return nullptr;
    if (orientation == platform::Orientation::flipped) {
        // The offset is in pixels, so the flip has to come before the scale. With a height of 100
        // points at scale 2, a point at y = 10 becomes 20 and lands at 200 - 20 = 180.
        context->concat({1, 0, 0, -1, 0, static_cast<double>(*height)});
    }
    if (scale != 1) context->scale(scale, scale);
    return context;
}

std::unique_ptr<DrawingContext> make(platform::Opacity opacity, Size size, double scale) {
    return make(opacity, defaultFlipped, size, scale);
}

std::optional<PointImage> image(Size size, Size contentSize,
                                const std::function<void(DrawingContext&)>& draw) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sides.
    if (!(contentSize.width > 0) || !(contentSize.height > 0)) return std::nullopt;
    // The smaller ratio lets both sides fit: content of 100 x 50 in 200 x 200 gives s = 2, tx = 0
    // and ty = (200 - 100) / 2 = 50.
    const double s = std::min(size.width / contentSize.width, size.height / contentSize.height);
    const double tx = (size.width - contentSize.width * s) / 2;
    const double ty = (size.height - contentSize.height * s) / 2;
    auto context = make(platform::Opacity::withAlpha, size, platform::mainScreenScale());
    if (!context) return std::nullopt;
    // Before the scale, because tx and ty are already in target points and would otherwise be
    // multiplied by s.
    if (tx != 0 || ty != 0) context->translate(tx, ty);
    if (s != 1) context->scale(s, s);
    if (draw) draw(*context);
    platform::Image result = context->makeImage();
    if (result.isNull()) return std::nullopt;
    return PointImage{std::move(result), size};
}

namespace {

void drawStacked(DrawingContext& context, const platform::Image& picture, std::size_t index,
                 Card card, Size size) {
    // For a 120 x 120 size the box is 96 x 96 and the border 6, which leaves a margin for the
    // tilted corners.
    const Size box = floored(scaled(size, 0.8));
    const double border = std::floor(size.width * 0.05);
    const platform::Rect rect = centeredRect(
        fitted(Size{static_cast<double>(picture.width()), static_cast<double>(picture.height())},
               box),
        size);
    // In radians: index 0 gives exactly 0, then -0.05, 0.1, -0.15 and so on, odd indexes turning
    // the other way.
    const double angle = static_cast<double>(index) * 0.05 * (index % 2 == 1 ? -1 : 1);
    // Set outside the saved state, so it outlasts this call; only index 0 gets here, and
    // stackedImage draws that one last.
    if (angle == 0) context.setAlpha(1);
    context.saveGState();
    // Moves the origin to the centre and back around the rotation, so the picture turns about the
    // middle of the canvas and not about its corner.
    context.translate(size.width / 2, size.height / 2);
    context.rotate(angle);
    context.translate(-size.width / 2, -size.height / 2);
    if (card == Card::white) context.fill(rect.insetBy(-border, -border));
    context.drawImage(picture, rect);
    context.restoreGState();
}

}  // namespace

std::optional<platform::Image> stackedImage(const std::vector<platform::Image>& images, Card card,
                                            Size size) {
    auto context = make(platform::Opacity::withAlpha, platform::Orientation::yUp, size, 2);
    if (!context) return std::nullopt;
    context->setFillColor({1, 1, 1, 1});
    context->setAlpha(0.7);
    // Runs from the last picture to the first, so that the first lands on top. Testing before the
    // decrement keeps the unsigned index from wrapping, also for an empty list.
    for (std::size_t i = images.size(); i-- > 0;) {
        if (!images[i].isNull()) drawStacked(*context, images[i], i, card, size);
    }
    platform::Image result = context->makeImage();
    if (result.isNull()) return std::nullopt;
    return result;
}

}  // namespace gm::foundation::CGContextMaker
