// SPDX-License-Identifier: MIT
#include "platform/layers/layer.h"

#include <algorithm>

#include "platform/layers/layer_animator.h"
#include "platform/layers/layer_painter.h"

namespace gm::platform {
namespace {

// Keeps a tree of layers and works out which areas to paint again when one changes. Setters write
// either the state that change() can animate or plain fields that switch at once; both lead to
// invalidate(), which climbs to the root, has collectAreas() compare where the subtree was with
// where it is now, and passes the areas to the root's observer. Links down own the sublayers,
// links up are weak, so a layer must be marked while still linked to its root. Areas follow
// presentation values; hit tests and point conversions follow the model.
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
    // Bounds (10, 20, 100, 50) with anchor point (0.5, 0.5) give (60, 45): the bounds origin
    // counts, unlike in frame().
    return {s.bounds.x() + s.anchorPoint.x * s.bounds.width(),
            s.bounds.y() + s.anchorPoint.y * s.bounds.height()};
}

// The anchor goes to the origin first, so that the transform turns and scales about it, and only
// then to `position`; another order would shift a rotated layer.
AffineTransform toSuperlayerOf(const LayerState& s) {
    const Point anchor = anchorInBounds(s);
    return AffineTransform::translation(-anchor.x, -anchor.y)
        .concat(s.transform)
        .concat(AffineTransform::translation(s.position.x, s.position.y));
}

// All four corners are mapped because a rotation can make any of them the outermost; the result is
// the upright rect around them.
Rect mapRect(const AffineTransform& t, const Rect& r) {
    const Point corners[] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                             t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest rect holding both; an empty rect adds nothing.
Rect united(const Rect& a, const Rect& b) {
    // Without these two checks the origin of an empty rect would still stretch the result towards
    // it.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

Rect intersected(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rects that merely touch share no area and give an empty rect, which united() then ignores.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Layer::~Layer() {
    for (auto& sublayer : _sublayers) sublayer->_superlayer.reset();
    // A layer freed while animating still lets its transactions complete, at the next frame.
    if (_animations.empty()) return;
    // The groups are copied out because the layer is gone by the time the callback runs; it must
    // not capture `this`.
    std::vector<TransactionGroups> groups;
    for (const auto& animation : _animations) groups.push_back(animation.groups);
    LayerAnimator::shared().runAtNextFrame([groups = std::move(groups)] {
        for (const auto& g : groups) finishAnimationOf(g);
    });
}

// --- tree ---

void Layer::adopt(const std::shared_ptr<Layer>& layer) {
    // Detaching comes first: removeFromSuperlayer() needs the old link to find the old parent, and
    // clears it, so the new link has to be set afterwards.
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
    // Clamped only after adopt(), which shortens this list when the layer is already in it. With
    // sublayers A, B, C, inserting A at 3 leaves B, C; the index becomes 2 and the order B, C, A.
    index = std::min(index, _sublayers.size());
    _sublayers.insert(_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->invalidate();
}

void Layer::removeFromSuperlayer() {
    auto parent = _superlayer.lock();
    if (!parent) return;
    invalidate();  // the area it leaves, while it can still be placed in the view
    _superlayer.reset();
    auto& siblings = parent->_sublayers;
    // The pointer from shared_from_this() lives until the erase is over, so the layer is not freed
    // while the list is being changed, even if the parent held the last reference.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), shared_from_this()),
                   siblings.end());
}

void Layer::removeAllSublayers() {
    // Two passes: each sublayer reports its area while the whole list is still linked to the root,
    // and only then are the links cut. Sublayers that others still hold are left without a
    // superlayer.
    for (auto& sublayer : _sublayers) sublayer->invalidate();
    for (auto& sublayer : _sublayers) sublayer->_superlayer.reset();
    _sublayers.clear();
    invalidate();
}

std::vector<Layer*> Layer::sublayersInDrawingOrder() const {
    std::vector<Layer*> order;
    order.reserve(_sublayers.size());
    for (const auto& sublayer : _sublayers) order.push_back(sublayer.get());
    // The sort must be stable so that siblings of equal zPosition keep their list order: A, B, C
    // at 0, 1, 0 are drawn A, C, B. hitTest() walks the same order backwards.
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
    // Asked of every view's root layer on each use: a root needs no walk.
    if (_superlayer.expired()) return _geometryFlipped;
    // Holds the current ancestor alive while its own superlayer is looked up, since links up the
    // tree are weak.
    std::shared_ptr<const Layer> keep;
    const Layer* layer = this;
    while (auto parent = layer->_superlayer.lock()) {
        keep = std::move(parent);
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
    // Leaves out the transform and the bounds origin. Position (60, 45), size 100 by 50 and anchor
    // point (0.5, 0.5) give the frame (10, 20, 100, 50); setFrame() does the reverse.
    const Point anchor{_model.anchorPoint.x * _model.bounds.width(),
                       _model.anchorPoint.y * _model.bounds.height()};
    return {_model.position.x - anchor.x, _model.position.y - anchor.y, _model.bounds.width(),
            _model.bounds.height()};
}

void Layer::setFrame(const Rect& frame) {
    const Size old = _model.bounds.size;
    // Position and bounds go through one change() so that both animate from the same starting
    // state. The bounds origin stays as it was.
    change({LayerProperty::position, LayerProperty::bounds}, [&](LayerState& s) {
        s.bounds.size = frame.size;
        s.position = {frame.x() + s.anchorPoint.x * frame.width(),
                      frame.y() + s.anchorPoint.y * frame.height()};
    });
    // A mere move does not reach the sublayers; their coordinates are relative to this layer.
    if (old != frame.size) resizeSublayers(old);
}

void Layer::setBounds(const Rect& bounds) {
    const Size old = _model.bounds.size;
    // The position stays, so a new size grows or shrinks the layer around its anchor point.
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
    // The position stays, so the layer itself moves: 100 points wide at x 60, going from anchor x
    // 0.5 to 0 moves its frame from x 10 to 60.
    change({LayerProperty::anchorPoint}, [&](LayerState& s) { s.anchorPoint = anchor; });
}
void Layer::setTransform(const AffineTransform& transform) {
    change({LayerProperty::transform}, [&](LayerState& s) { s.transform = transform; });
}

// --- appearance ---

void Layer::setOpacity(double opacity) {
    // Clamped before change(), which compares states: setting 1.5 on a layer shown at 1 starts no
    // animation.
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
    // Not part of LayerState, so it takes effect at once even inside a timed transaction.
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
void Layer::setContentsPatternArea(std::optional<Size> area) {
    _contentsPatternArea = area;
    invalidate();
}

// --- display ---

void Layer::setNeedsDisplay() {
    _drawn.stale = true;
    invalidate();
}

void Layer::setDrawer(std::function<void(DrawingContext&)> drawer) {
    _drawer = std::move(drawer);
    // A fresh DrawnContent starts out stale, so the old image is dropped and the new drawer runs
    // at the next drawnContentOf().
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
        // The entry is stored and marked fresh before the drawer runs, so a setNeedsDisplay() made
        // from inside the drawer still holds for the next call.
        drawn = {Image{}, size, scale, orientation, false};
        if (auto context = DrawingContext::create(size, scale, orientation, Opacity::withAlpha)) {
            const Rect bounds = layer.bounds();
            // Moves the bounds origin to the context's origin, so the drawer can work in bounds
            // coordinates.
            context->translate(-bounds.x(), -bounds.y());
            layer._drawer(*context);
            drawn.image = context->makeImage();
        }
    }
    return drawn.image;
}

void Layer::invalidate() const {
    std::shared_ptr<const Layer> keep;
    const Layer* top = this;
    while (auto parent = top->_superlayer.lock()) {
        keep = std::move(parent);
        top = keep.get();
    }
    AffineTransform superToView;
    auto root = rootObserver(superToView);
    if (!root) return;
    Rect old, now;
    // The areas are taken even while the gate holds the marks back (a window not shown yet,
    // which paints whole once shown): the next change must know where the layer was drawn, or
    // what it leaves stays on screen.
    collectAreas(superToView, old, now);
    if (top->_displayGate && !top->_displayGate()) return;
    // A layer that moved far is two small areas, not the large one holding both.
    if (!old.isEmpty() && !now.contains(old)) root->_displayObserver(old);
    if (!now.isEmpty()) root->_displayObserver(now);
}

std::shared_ptr<const Layer> Layer::rootObserver(AffineTransform& superToView) const {
    // The observer sits on the root of the tree, set there by the hosting view.
    std::shared_ptr<const Layer> keep;
    const Layer* layer = this;
    superToView = AffineTransform::identity();
    while (auto parent = layer->_superlayer.lock()) {
        // Starts with the superlayer, not this layer: the result maps superlayer coordinates to
        // the view, and collectAreas() puts the layer's own step in front. Nearest ancestors are
        // applied first.
        superToView = superToView.concat(toSuperlayerOf(parent->presentation()));
        keep = parent;
        layer = keep.get();
    }
    if (!layer->_displayObserver) return nullptr;
    // `keep` is null when this layer is itself the root.
    return keep ? keep : shared_from_this();
}

void Layer::collectAreas(const AffineTransform& superToView, Rect& old, Rect& now) const {
    const LayerState s = presentation();
    const AffineTransform toView = toSuperlayerOf(s).concat(superToView);
    const Rect own = mapRect(toView, united(paintBounds(s.bounds), shadowBounds(*this, s)));
    // The remembered area has to go into `old` before the next line overwrites it.
    old = united(old, _shownArea);
    _shownArea = own;
    // Gathered apart from `now` so that masking can cut it. With own area (0, 0, 100, 100) and a
    // sublayer at (50, 50, 100, 100), masking leaves (50, 50, 50, 50); without it the union grows
    // to (0, 0, 150, 150).
    Rect below;
    for (const auto& sublayer : _sublayers) sublayer->collectAreas(toView, old, below);
    if (_masksToBounds) below = intersected(below, own);
    now = united(now, united(own, below));
}

void Layer::setDisplayObserver(std::function<void(const Rect&)> observer) {
    _displayObserver = std::move(observer);
}

void Layer::setDisplayGate(std::function<bool()> gate) {
    _displayGate = std::move(gate);
}

void Layer::paintOwnContent(PaintContext&) const {}

// --- queries ---

AffineTransform Layer::toSuperlayerTransform() const {
    // Takes the model, not the presentation, so during an animation points convert as if it had
    // already ended.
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
    // In this layer's coordinates, which are the superlayer coordinates its sublayers expect. For
    // a frame of (10, 20, 100, 50), zero bounds origin and no transform, (15, 30) becomes (5, 10).
    const Point local = convertFromSuperlayer(point);
    const bool inside = _model.bounds.contains(local);
    // Without masking the search goes on, since sublayers may reach outside these bounds and still
    // be hit.
    if (_masksToBounds && !inside) return nullptr;
    const auto order = sublayersInDrawingOrder();
    // Topmost first, so of overlapping siblings the one drawn last wins; the layer itself answers
    // only when no sublayer does.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local)) return hit;
    }
    return inside ? shared_from_this() : nullptr;
}

}  // namespace gm::platform
