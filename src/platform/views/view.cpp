// SPDX-License-Identifier: MIT
#include "platform/views/view.h"

#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/layers/transaction.h"
#include "platform/views/view_host.h"
#include "platform/windows/window.h"

namespace gm::platform {
namespace {

// Views that added subviews while they were being made, before anything shared them: those
// subviews could not be told their superview then. They are told once the view is placed.
std::unordered_set<const View*>& earlyParents() {
    static std::unordered_set<const View*> parents;
    return parents;
}

}  // namespace

void linkEarlySubviews(View& view) {
    auto& early = earlyParents();
    if (early.empty()) return;
    if (early.erase(&view) == 0) {
        for (const auto& subview : view.subviews()) linkEarlySubviews(*subview);
        return;
    }
    // Added again in their order, each subview learns its superview and links its own.
    const std::vector<std::shared_ptr<View>> subviews = view.subviews();
    view.removeAllSubviews();
    for (const auto& subview : subviews) view.addSubview(subview);
}

View::View() : View(Rect{}) {}

View::View(const Rect& frame) : View(frame, Hosting::own) {}

View::View(const Rect& frame, Hosting hosting) : _frame(frame), _layer(std::make_shared<Layer>()) {
    if (hosting == Hosting::own) makeHost();
    _layer->setFrame(bounds());
    _layer->setDisplayObserver([this](const Rect& area) { updateArea(area); });
    // Qt paints a widget whole when it is shown: nothing need be marked before.
    _layer->setDisplayGate([this] {
        const View* drawing = nearestHosted();
        return drawing && drawing->_host->isVisible();
    });
}

View::~View() {
    // Subviews kept alive elsewhere must not be deleted with this widget, so they are detached.
    // The others go first, each deleting its own widget: detaching costs a walk over the whole
    // window's focus chain in Qt, which a tree of thousands of views cannot pay per view.
    for (auto& subview : _subviews) {
        subview->_superview.reset();
        if (subview.use_count() > 1) subview->detachHost();
    }
    _subviews.clear();
    earlyParents().erase(this);
    _layer->setDisplayObserver(nullptr);
    _layer->setDisplayGate(nullptr);
    delete _host;
}

// --- tree ---

View::Host* View::host() const {
    if (!_host) const_cast<View*>(this)->makeHost();
    return _host;
}

void View::makeHost() {
    _host = new Host(*this);
    _host->resize(pixelRect(0, 0, _frame.width(), _frame.height()).size());
    // Subviews made before have no widgets: this one draws them now.
    if (!_subviews.empty()) _host->setTracksForSubviews(true);
    if (_superview.lock()) attachToSuperviewHost();
}

void View::attachToSuperviewHost() {
    auto parent = _superview.lock();
    parent->host();
    attachHost(*parent, hostedSiblingAbove(*parent));
}

// The first sibling after this one that has a widget: this view's widget goes beneath it.
// (The superview is passed: a view adding subviews in its constructor is not shared yet.)
const View* View::hostedSiblingAbove(const View& parent) const {
    const auto& siblings = parent._subviews;
    auto at = std::find_if(siblings.rbegin(), siblings.rend(),
                           [this](const auto& v) { return v.get() == this; });
    const View* above = nullptr;
    for (auto it = siblings.rbegin(); it != at; ++it) {
        if ((*it)->_host) above = it->get();
    }
    return above;
}

const View* View::nearestHosted() const {
    const View* v = this;
    while (v && !v->_host) v = v->_superview.lock().get();
    return v;
}

void View::showWithoutHost(const View& parent) {
    // The widget that draws this view now hears of the pointer over it.
    if (const View* drawing = parent.nearestHosted()) drawing->_host->setTracksForSubviews(true);
    updateArea(bounds());
}

View* View::hostlessViewAt(Point point) {
    for (auto it = _subviews.rbegin(); it != _subviews.rend(); ++it) {
        View& subview = **it;
        if (subview._host || subview._hidden || !subview._frame.contains(point)) continue;
        return subview.hostlessViewAt(subview.fromSuperview(point));
    }
    return this;
}

void View::attachHost(View& parent, const View* below) {
    _host->setParent(parent._host);
    if (below != nullptr) _host->stackUnder(below->_host);
    // A widget that lends its focus to another (a text editor's) lets that one keep its own
    // policy: Qt passes a policy set here on to the proxy.
    if (_host->focusProxy() == nullptr) {
        _host->setFocusPolicy(acceptsFirstResponder() ? Qt::ClickFocus : Qt::NoFocus);
    }
    placeHost();
    _host->setVisible(!_hidden);
}

void View::detachHost() {
    if (!_host) return;
    _host->hide();
    _host->setParent(nullptr);
}

void View::addSubview(const std::shared_ptr<View>& view) {
    addSubviewBelow(view, nullptr);
}

void View::addSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    view->removeFromSuperview();
    // On top needs no search: a table adds its rows one by one on top of thousands.
    auto at = sibling == nullptr ? _subviews.end()
                                 : std::find_if(_subviews.begin(), _subviews.end(),
                                                [&](const auto& v) { return v.get() == sibling; });
    const View* below = at == _subviews.end() ? nullptr : sibling;
    _subviews.insert(at, view);
    view->_superview = weak_from_this();
    if (view->_superview.expired()) earlyParents().insert(this);
    if (view->_host) {
        host();
        view->attachHost(*this, below && below->_host ? below : view->hostedSiblingAbove(*this));
    } else if (view->acceptsFirstResponder()) {
        view->makeHost();  // the keyboard focus goes to widgets
    } else {
        view->showWithoutHost(*this);
    }
    linkEarlySubviews(*view);
    if (window()) view->tellContentLayoutChanged();
}

void View::tellContentLayoutChanged() {
    windowContentLayoutChanged();
    // By index: a view may change its own subviews when told.
    for (std::size_t i = 0; i < _subviews.size(); ++i) {
        const std::shared_ptr<View> subview = _subviews[i];
        subview->tellContentLayoutChanged();
    }
}

void View::removeFromSuperview() {
    auto parent = _superview.lock();
    if (!parent) return;
    auto keep = shared_from_this();
    if (!_host) parent->updateArea(_frame);
    _superview.reset();
    detachHost();
    auto& siblings = parent->_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
}

void View::removeAllSubviews() {
    std::vector<std::shared_ptr<View>> gone;
    gone.swap(_subviews);
    bool drawnHere = false;
    for (auto& subview : gone) {
        subview->_superview.reset();
        drawnHere = drawnHere || !subview->_host;
        if (subview.use_count() > 1) subview->detachHost();
    }
    if (drawnHere) setNeedsDisplay();
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v != nullptr; v = v->_superview.lock().get()) {
        if (v == view) return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const {
    const View* top = this;
    while (auto parent = top->_superview.lock()) top = parent.get();
    return top->_window.lock();
}

// --- geometry ---

void View::setFrame(const Rect& frame) {
    const Rect old = _frame;
    _frame = frame;
    placeHost();
    if (!_host && old != frame) {
        // The widget drawing this view repaints where it was and where it is.
        if (auto parent = _superview.lock()) {
            parent->updateArea(old);
            parent->updateArea(frame);
        }
    }
    if (old.size != frame.size) sizeChanged(old.size);
    if (old == frame) return;
    // Observers may add or remove observers: tell the ones present now.
    for (const auto& [owner, observer] : std::vector(_frameObservers)) observer(old);
}

void View::addFrameObserver(const void* owner, FrameObserver observer) {
    _frameObservers.emplace_back(owner, std::move(observer));
}

void View::removeFrameObservers(const void* owner) {
    std::erase_if(_frameObservers, [owner](const auto& entry) { return entry.first == owner; });
}

void View::setFrameOrigin(Point origin) {
    setFrame({origin, _frame.size});
}

void View::setFrameSize(Size size) {
    setFrame({_frame.origin, size});
}

void View::placeHost() {
    if (!_host) return;
    auto parent = _superview.lock();
    if (!parent) {
        _host->resize(pixelRect(0, 0, _frame.width(), _frame.height()).size());
        return;
    }
    const double top =
        parent->isFlipped() ? _frame.minY() : parent->_frame.height() - _frame.maxY();
    _host->setGeometry(pixelRect(_frame.minX(), top, _frame.width(), _frame.height()));
}

void View::placeSubviewHosts() {
    for (auto& subview : _subviews) subview->placeHost();
}

void View::sizeChanged(Size oldSize) {
    Transaction::begin();
    Transaction::setDisableActions(true);
    _layer->setFrame(bounds());
    Transaction::commit();
    if (_autoresizesSubviews) {
        // By index, each subview kept alive while it moves: a subview may add or remove views,
        // and copying the whole list on every size change made growing a view of many
        // subviews quadratic.
        for (std::size_t i = 0; i < _subviews.size(); ++i) {
            const std::shared_ptr<View> subview = _subviews[i];
            subview->resizeWithOldSuperviewSize(oldSize);
        }
    }
    // A y-up view's subviews keep their frames but move on Qt's y-down grid; a flipped view's
    // stay where they are (a table growing by a row would otherwise move every row it has).
    if (!isFlipped()) placeSubviewHosts();
    updateTrackingAreas();
    layout();
}

void View::resizeWithOldSuperviewSize(Size oldSize) {
    auto parent = _superview.lock();
    if (!parent || _autoresizingMask == AutoresizingMask::none) return;
    const Size now = parent->_frame.size;
    // The change is shared evenly by the flexible parts; a flexible far margin takes its share
    // by not moving anything.
    auto share = [&](double delta, AutoresizingMask low, AutoresizingMask size,
                     AutoresizingMask high, double& origin, double& length) {
        const int parts = has(_autoresizingMask, low) + has(_autoresizingMask, size) +
                          has(_autoresizingMask, high);
        if (parts == 0) return;
        const double each = delta / parts;
        if (has(_autoresizingMask, low)) origin += each;
        if (has(_autoresizingMask, size)) length = std::max(0.0, length + each);
    };
    Rect f = _frame;
    share(now.width - oldSize.width, AutoresizingMask::minXMargin, AutoresizingMask::widthSizable,
          AutoresizingMask::maxXMargin, f.origin.x, f.size.width);
    share(now.height - oldSize.height, AutoresizingMask::minYMargin,
          AutoresizingMask::heightSizable, AutoresizingMask::maxYMargin, f.origin.y, f.size.height);
    setFrame(f);
}

void View::setHidden(bool hidden) {
    if (hidden == _hidden && !_host) return;
    _hidden = hidden;
    auto parent = _superview.lock();
    if (!parent) return;
    if (_host) return _host->setVisible(!hidden);
    parent->updateArea(_frame);
}

void View::setAlphaValue(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == _alphaValue) return;
    _alphaValue = alpha;
    // The effect fades the hosting widget together with its child widgets, as one picture.
    if (alpha >= 1) {
        if (_host) _host->setGraphicsEffect(nullptr);
        return;
    }
    host();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_host->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(_host);
        _host->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

// --- coordinates ---

Point View::fromSuperview(Point p) const {
    auto parent = _superview.lock();
    const bool parentFlipped = parent ? parent->isFlipped() : false;
    double y = p.y - _frame.minY();
    if (isFlipped() != parentFlipped) y = _frame.height() - y;
    return {p.x - _frame.minX(), y};
}

Point View::toSuperview(Point p) const {
    auto parent = _superview.lock();
    const bool parentFlipped = parent ? parent->isFlipped() : false;
    const double y = isFlipped() != parentFlipped ? _frame.height() - p.y : p.y;
    return {p.x + _frame.minX(), y + _frame.minY()};
}

Point View::convertPointToView(Point point, const View* view) const {
    for (const View* v = this; v != nullptr; v = v->_superview.lock().get()) {
        point = v->toSuperview(point);
    }
    return view ? view->convertPointFromView(point, nullptr) : point;
}

Point View::convertPointFromView(Point point, const View* view) const {
    if (view) point = view->convertPointToView(point, nullptr);
    std::vector<const View*> chain;
    for (const View* v = this; v != nullptr; v = v->_superview.lock().get()) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromSuperview(point);
    return point;
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    const Point a = convertPointToView(rect.origin, view);
    const Point b = convertPointToView({rect.maxX(), rect.maxY()}, view);
    return Rect{a, Size{b.x - a.x, b.y - a.y}}.standardized();
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    const Point a = convertPointFromView(rect.origin, view);
    const Point b = convertPointFromView({rect.maxX(), rect.maxY()}, view);
    return Rect{a, Size{b.x - a.x, b.y - a.y}}.standardized();
}

std::shared_ptr<View> View::hitTest(Point point) {
    if (_hidden || !_frame.contains(point)) return nullptr;
    const Point local = fromSuperview(point);
    for (auto it = _subviews.rbegin(); it != _subviews.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local)) return hit;
    }
    return shared_from_this();
}

// --- display ---

const std::shared_ptr<Layer>& View::layer() const {
    // isFlipped is fixed per class, but cannot be asked while the base is being constructed.
    if (_layer->isGeometryFlipped() != isFlipped()) _layer->setGeometryFlipped(isFlipped());
    return _layer;
}

void View::updateArea(const Rect& area) {
    if (!_host) {
        // The area in the superview's coordinates, cut to this view as its widget would be.
        auto parent = _superview.lock();
        if (!parent || _hidden) return;
        const double x0 = std::max(area.minX(), 0.0), y0 = std::max(area.minY(), 0.0);
        const double x1 = std::min(area.maxX(), _frame.width());
        const double y1 = std::min(area.maxY(), _frame.height());
        if (x1 <= x0 || y1 <= y0) return;
        const Point a = toSuperview({x0, y0}), b = toSuperview({x1, y1});
        return parent->updateArea(Rect{a, Size{b.x - a.x, b.y - a.y}}.standardized());
    }
    const double top = isFlipped() ? area.minY() : _frame.height() - area.maxY();
    // Whole pixels, rounded outwards: antialiased edges stay inside the geometry they cover.
    const QRect pixels = QRectF(area.minX(), top, area.width(), area.height()).toAlignedRect();
    _host->update(pixels & _host->rect());
}

double View::lastPaintArea() const {
    return _host ? _host->lastPaintArea : 0;
}

void View::resetPaintArea() {
    if (_host) _host->lastPaintArea = 0;
}

void View::setNeedsDisplay() {
    if (!_host) return updateArea(bounds());
    _host->update();
}

double View::backingScaleFactor() const {
    if (_host) return _host->devicePixelRatioF();
    if (auto parent = _superview.lock()) return parent->backingScaleFactor();
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1;
}

}  // namespace gm::platform
