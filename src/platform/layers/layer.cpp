// SPDX-License-Identifier: MIT
#include "platform/layers/layer.h"

#include <algorithm>

#include "platform/layers/layer_animator.h"

namespace gm::platform {
namespace {

AffineTransform inverted(const AffineTransform& m) {
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0) return m;
    return {m.d / det,
            -m.b / det,
            -m.c / det,
            m.a / det,
            (m.c * m.ty - m.d * m.tx) / det,
            (m.b * m.tx - m.a * m.ty) / det};
}

// The layer-space point that sits at `position` in the superlayer.
Point anchorInBounds(const LayerState& s) {
    return {s.bounds.x() + s.anchorPoint.x * s.bounds.width(),
            s.bounds.y() + s.anchorPoint.y * s.bounds.height()};
}

}  // namespace

Layer::~Layer() {
    for (auto& sublayer : _sublayers) sublayer->_superlayer.reset();
    // A layer freed while animating still lets its transactions complete, at the next frame.
    if (_animations.empty()) return;
    std::vector<TransactionGroups> groups;
    for (const auto& animation : _animations) groups.push_back(animation.groups);
    LayerAnimator::shared().runAtNextFrame([groups = std::move(groups)] {
        for (const auto& g : groups) finishAnimationOf(g);
    });
}

// --- tree ---

void Layer::adopt(const std::shared_ptr<Layer>& layer) {
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    layer->_superlayer = weak_from_this();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertSublayer(layer, _sublayers.size() + 1);
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    adopt(layer);
    index = std::min(index, _sublayers.size());
    _sublayers.insert(_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    invalidate();
}

void Layer::removeFromSuperlayer() {
    auto parent = _superlayer.lock();
    _superlayer.reset();
    if (!parent) return;
    auto& siblings = parent->_sublayers;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), shared_from_this()),
                   siblings.end());
    parent->invalidate();
}

void Layer::removeAllSublayers() {
    for (auto& sublayer : _sublayers) sublayer->_superlayer.reset();
    _sublayers.clear();
    invalidate();
}

std::vector<Layer*> Layer::sublayersInDrawingOrder() const {
    std::vector<Layer*> order;
    order.reserve(_sublayers.size());
    for (const auto& sublayer : _sublayers) order.push_back(sublayer.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Layer* a, const Layer* b) { return a->_zPosition < b->_zPosition; });
    return order;
}

void Layer::setShadowColor(std::optional<Color> color) {
    _shadow.color = color;
    invalidate();
}
void Layer::setShadowOpacity(double opacity) {
    _shadow.opacity = std::clamp(opacity, 0.0, 1.0);
    invalidate();
}
void Layer::setShadowOffset(Size offset) {
    _shadow.offset = offset;
    invalidate();
}
void Layer::setShadowRadius(double radius) {
    _shadow.radius = std::max(0.0, radius);
    invalidate();
}

void Layer::setZPosition(double z) {
    _zPosition = z;
    invalidate();
}

bool Layer::isGeometryFlipped() const {
    std::shared_ptr<const Layer> keep;
    const Layer* layer = this;
    while (auto parent = layer->_superlayer.lock()) {
        keep = parent;
        layer = keep.get();
    }
    return layer->_geometryFlipped;
}

void Layer::setGeometryFlipped(bool flipped) {
    _geometryFlipped = flipped;
    invalidate();
}

// --- geometry ---

Rect Layer::frame() const {
    const Point anchor{_model.anchorPoint.x * _model.bounds.width(),
                       _model.anchorPoint.y * _model.bounds.height()};
    return {_model.position.x - anchor.x, _model.position.y - anchor.y, _model.bounds.width(),
            _model.bounds.height()};
}

void Layer::setFrame(const Rect& frame) {
    const Size old = _model.bounds.size;
    change({LayerProperty::position, LayerProperty::bounds}, [&](LayerState& s) {
        s.bounds.size = frame.size;
        s.position = {frame.x() + s.anchorPoint.x * frame.width(),
                      frame.y() + s.anchorPoint.y * frame.height()};
    });
    if (old != frame.size) resizeSublayers(old);
}

void Layer::setBounds(const Rect& bounds) {
    const Size old = _model.bounds.size;
    change({LayerProperty::bounds}, [&](LayerState& s) { s.bounds = bounds; });
    if (old != bounds.size) resizeSublayers(old);
}

void Layer::resizeSublayers(Size oldSize) {
    // A copy: a sublayer may rearrange its siblings while it follows the new size.
    for (const auto& sublayer : std::vector(_sublayers))
        sublayer->resizeWithOldSuperlayerSize(oldSize);
}

void Layer::resizeWithOldSuperlayerSize(Size) {}
void Layer::setPosition(Point position) {
    change({LayerProperty::position}, [&](LayerState& s) { s.position = position; });
}
void Layer::setAnchorPoint(Point anchor) {
    change({LayerProperty::anchorPoint}, [&](LayerState& s) { s.anchorPoint = anchor; });
}
void Layer::setTransform(const AffineTransform& transform) {
    change({LayerProperty::transform}, [&](LayerState& s) { s.transform = transform; });
}

// --- appearance ---

void Layer::setOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    change({LayerProperty::opacity}, [&](LayerState& s) { s.opacity = opacity; });
}
void Layer::setBackgroundColor(std::optional<Color> color) {
    change({LayerProperty::backgroundColor}, [&](LayerState& s) { s.backgroundColor = color; });
}
void Layer::setBorderColor(std::optional<Color> color) {
    change({LayerProperty::borderColor}, [&](LayerState& s) { s.borderColor = color; });
}
void Layer::setBorderWidth(double width) {
    change({LayerProperty::borderWidth}, [&](LayerState& s) { s.borderWidth = width; });
}
void Layer::setCornerRadius(double radius) {
    change({LayerProperty::cornerRadius}, [&](LayerState& s) { s.cornerRadius = radius; });
}

void Layer::setHidden(bool hidden) {
    _hidden = hidden;
    invalidate();
}
void Layer::setMasksToBounds(bool masks) {
    _masksToBounds = masks;
    invalidate();
}
void Layer::setContents(Image image) {
    _contents = std::move(image);
    invalidate();
}
void Layer::setContentsGravity(ContentsGravity gravity) {
    _contentsGravity = gravity;
    invalidate();
}
void Layer::setContentsScale(double scale) {
    _contentsScale = scale > 0 ? scale : 1;
    invalidate();
}

// --- display ---

void Layer::setNeedsDisplay() {
    _drawn.stale = true;
    invalidate();
}

void Layer::setDrawer(std::function<void(DrawingContext&)> drawer) {
    _drawer = std::move(drawer);
    _drawn = {};
    invalidate();
}

const Image& drawnContentOf(const Layer& layer, Size size, double scale, Orientation orientation) {
    auto& drawn = layer._drawn;
    if (!layer._drawer) {
        drawn.image = {};
        return drawn.image;
    }
    if (drawn.stale || drawn.size != size || drawn.scale != scale ||
        drawn.orientation != orientation) {
        drawn = {Image{}, size, scale, orientation, false};
        if (auto context = DrawingContext::create(size, scale, orientation, Opacity::withAlpha)) {
            const Rect bounds = layer.bounds();
            context->translate(-bounds.x(), -bounds.y());
            layer._drawer(*context);
            drawn.image = context->makeImage();
        }
    }
    return drawn.image;
}

void Layer::invalidate() const {
    // The observer sits on the root of the tree, set there by the hosting view.
    std::shared_ptr<const Layer> keep;
    const Layer* layer = this;
    while (!layer->_displayObserver) {
        keep = layer->_superlayer.lock();
        if (!keep) return;
        layer = keep.get();
    }
    layer->_displayObserver();
}

void Layer::setDisplayObserver(std::function<void()> observer) {
    _displayObserver = std::move(observer);
}

void Layer::paintOwnContent(PaintContext&) const {}

// --- queries ---

AffineTransform Layer::toSuperlayerTransform() const {
    const Point anchor = anchorInBounds(_model);
    return AffineTransform::translation(-anchor.x, -anchor.y)
        .concat(_model.transform)
        .concat(AffineTransform::translation(_model.position.x, _model.position.y));
}

Point Layer::convertToSuperlayer(Point point) const {
    return toSuperlayerTransform().apply(point);
}

Point Layer::convertFromSuperlayer(Point point) const {
    return inverted(toSuperlayerTransform()).apply(point);
}

std::shared_ptr<Layer> Layer::hitTest(Point point) {
    if (_hidden || _model.opacity <= 0) return nullptr;
    const Point local = convertFromSuperlayer(point);
    const bool inside = _model.bounds.contains(local);
    if (_masksToBounds && !inside) return nullptr;
    const auto order = sublayersInDrawingOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local)) return hit;
    }
    return inside ? shared_from_this() : nullptr;
}

}  // namespace gm::platform
