// SPDX-License-Identifier: MIT
#include "platform/layers/layer_state.h"

#include <array>

namespace gm::platform {
namespace {

// Blends one animatable member of a layer's state between two states. The property's enum value
// picks a table row, and each row is a template instance that reads one member from both states
// and writes only that member of the output. The lerp overloads settle how each member type is
// blended, ending in this scalar one, which does not clamp the fraction.
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
Point lerp(Point a, Point b, double t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}
Rect lerp(const Rect& a, const Rect& b, double t) {
    return {lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
            lerp(a.height(), b.height(), t)};
}
// Blends each matrix entry by itself, not the angle behind it: halfway from the identity to a
// quarter turn, a is 0.5, not the cosine of 45 degrees.
AffineTransform lerp(const AffineTransform& a, const AffineTransform& b, double t) {
    return {lerp(a.a, b.a, t), lerp(a.b, b.b, t),   lerp(a.c, b.c, t),
            lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)};
}
// An absent colour fades as clear of the other colour's hue.
std::optional<Color> lerp(const std::optional<Color>& a, const std::optional<Color>& b, double t) {
    // With neither colour set there is no hue to borrow.
    if (!a && !b) return std::nullopt;
    const Color from = a.value_or(b->withAlpha(0));
    const Color to = b.value_or(a->withAlpha(0));
    if (t >= 1 && !b) return std::nullopt;
    return Color{lerp(from.red, to.red, t), lerp(from.green, to.green, t),
                 lerp(from.blue, to.blue, t), lerp(from.alpha, to.alpha, t)};
}

template <auto Member>
void interpolate(LayerState& out, const LayerState& from, const LayerState& to, double t) {
    out.*Member = lerp(from.*Member, to.*Member, t);
}

using Interpolator = void (*)(LayerState&, const LayerState&, const LayerState&, double);

// One row per LayerProperty, in its order.
constexpr std::array<Interpolator, 9> kInterpolators = {
    interpolate<&LayerState::position>,     interpolate<&LayerState::bounds>,
    interpolate<&LayerState::anchorPoint>,  interpolate<&LayerState::transform>,
    interpolate<&LayerState::opacity>,      interpolate<&LayerState::backgroundColor>,
    interpolate<&LayerState::borderColor>,  interpolate<&LayerState::borderWidth>,
    interpolate<&LayerState::cornerRadius>,
};

}  // namespace

void interpolateLayerProperty(LayerProperty property, LayerState& out, const LayerState& from,
                              const LayerState& to, double t) {
    // The enum value is the row index: opacity is 4, the fifth row. A value past the table makes
    // at() throw.
    kInterpolators.at(static_cast<std::size_t>(property))(out, from, to, t);
}

}  // namespace gm::platform
