// SPDX-License-Identifier: MIT
#include "platform/graphics/drawing_context.h"

#include <cmath>
#include <limits>

#include "platform/graphics/drawing_context_qt.h"
#include "platform/graphics/path_qt.h"

namespace gm::platform {
namespace {

// A side of `points * scale` truncated toward zero, or -1 when it is not a usable pixel count.
long long pixelCount(double points, double scale) {
    const double pixels = points * scale;
    // Converting a double beyond the range of long long is undefined, so the bounds sit just
    // inside 2^63 and are checked before the cast. A size of 10.9 pixels gives 10.
    if (!std::isfinite(pixels) || pixels >= 9.2e18 || pixels <= -9.2e18) return -1;
    return static_cast<long long>(pixels);
}

}  // namespace

QTransform DrawingContext::Impl::userToQt() const {
    // Qt applies the left factor first: user space goes through the current matrix to y-up device
    // pixels, then through the flip to Qt's y-down rows.
    return toQTransform(state.ctm) * deviceToQt;
}

DrawingContext::DrawingContext(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
DrawingContext::~DrawingContext() {
    // Ended here, while the image it paints on still exists.
    if (_impl->painter.isActive()) _impl->painter.end();
}

std::unique_ptr<DrawingContext> DrawingContext::create(int pixelWidth, int pixelHeight,
                                                       Opacity opacity) {
    if (pixelWidth < 1 || pixelHeight < 1) return nullptr;
    auto impl = std::make_unique<Impl>();
    const bool opaque = opacity == Opacity::opaque;
    impl->image = QImage(pixelWidth, pixelHeight,
                         opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (impl->image.isNull()) return nullptr;
    // A new QImage holds uninitialised pixels, so it starts as opaque black or as fully
    // transparent.
    impl->image.fill(opaque ? 0xff000000u : 0u);
    // Puts the origin at the bottom left: in an image 100 pixels high, y = 0 maps to Qt's 100 and
    // y = 100 to 0.
    impl->deviceToQt = QTransform(1, 0, 0, -1, 0, pixelHeight);
    if (!impl->painter.begin(&impl->image)) return nullptr;
    impl->painter.setRenderHint(QPainter::Antialiasing);
    impl->painter.setRenderHint(QPainter::SmoothPixmapTransform);
    impl->painter.setRenderHint(QPainter::TextAntialiasing);
    return std::unique_ptr<DrawingContext>(new DrawingContext(std::move(impl)));
}

std::unique_ptr<DrawingContext> DrawingContext::create(Size size, double scale,
                                                       Orientation orientation, Opacity opacity) {
    const long long w = pixelCount(size.width, scale), h = pixelCount(size.height, scale);
    // Both formats take four bytes a pixel, so a quarter of the int range keeps the bytes of a row
    // within an int.
    if (w < 1 || h < 1 || w > std::numeric_limits<int>::max() / 4 ||
        h > std::numeric_limits<int>::max()) {
        return nullptr;
    }
    auto context = create(static_cast<int>(w), static_cast<int>(h), opacity);
    if (!context) return nullptr;
    if (orientation == Orientation::flipped) {
        // The flip is in pixels, so it must come before the scale, which then acts on points
        // first. At scale 2 and 200 pixels high, y = 10 becomes 20, then 180 from the bottom,
        // which is Qt's 20 from the top.
        context->concat({1, 0, 0, -1, 0, static_cast<double>(h)});
    }
    if (scale != 1) context->scale(scale, scale);
    return context;
}

int DrawingContext::pixelWidth() const {
    return _impl->image.width();
}
int DrawingContext::pixelHeight() const {
    return _impl->image.height();
}
bool DrawingContext::isOpaque() const {
    return !_impl->image.hasAlphaChannel();
}

void DrawingContext::saveGState() {
    // The state and the painter keep separate stacks, which have to be pushed and popped together.
    _impl->saved.push_back(_impl->state);
    _impl->painter.save();
}

void DrawingContext::restoreGState() {
    // A restore without a save does nothing, and leaves the painter alone too, so the two stacks
    // stay equally deep.
    if (_impl->saved.empty()) return;
    _impl->state = std::move(_impl->saved.back());
    _impl->saved.pop_back();
    _impl->painter.restore();
}

AffineTransform DrawingContext::ctm() const {
    return _impl->state.ctm;
}
void DrawingContext::concat(const AffineTransform& t) {
    // Only the recorded matrix changes; the painter's own transform is not touched here, and
    // userToQt combines the matrix with the flip when asked. The new transform acts before those
    // already there.
    _impl->state.ctm = _impl->state.ctm.prepend(t);
}
void DrawingContext::translate(double x, double y) {
    concat(AffineTransform::translation(x, y));
}
void DrawingContext::scale(double sx, double sy) {
    concat(AffineTransform::scaling(sx, sy));
}
void DrawingContext::rotate(double radians) {
    concat(AffineTransform::rotation(radians));
}

// This setter and those after it only record values in the state, so saveGState and restoreGState
// cover them all.
void DrawingContext::setFillColor(Color color) {
    _impl->state.fill = color;
}
void DrawingContext::setStrokeColor(Color color) {
    _impl->state.stroke = color;
}
Color DrawingContext::fillColor() const {
    return _impl->state.fill;
}
Color DrawingContext::strokeColor() const {
    return _impl->state.stroke;
}
void DrawingContext::setLineWidth(double width) {
    _impl->state.lineWidth = width;
}
void DrawingContext::setLineCap(LineCap cap) {
    _impl->state.cap = cap;
}
void DrawingContext::setLineJoin(LineJoin join) {
    _impl->state.join = join;
}
void DrawingContext::setMiterLimit(double limit) {
    _impl->state.miterLimit = limit;
}
void DrawingContext::setLineDash(double phase, std::vector<double> lengths) {
    _impl->state.dashPhase = phase;
    _impl->state.dash = std::move(lengths);
}
void DrawingContext::setAlpha(double alpha) {
    // Replaces the earlier alpha rather than multiplying it: setting 0.5 twice leaves 0.5, and 1.5
    // is held at 1.
    _impl->state.alpha = std::clamp(alpha, 0.0, 1.0);
}
void DrawingContext::setSmoothImages(bool smooth) {
    _impl->state.smoothImages = smooth;
}
void DrawingContext::setBlendMode(BlendMode mode) {
    _impl->state.blend = mode;
}

}  // namespace gm::platform
