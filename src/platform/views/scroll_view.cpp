// SPDX-License-Identifier: MIT
#include "platform/views/scroll_view.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/geometry/pixels.h"
#include "platform/views/scroll_metrics.h"
#include "platform/views/scroller_look.h"
#include "platform/views/view_host.h"

namespace gm::platform {
namespace {

// The clip view is flipped so that the document hangs from its top edge.
class ClipView : public View {
  public:
    using View::View;
    bool isFlipped() const override { return true; }
};

}  // namespace

// Holds pointers only: the hosting widget owns the bars as their parent, so deleting this struct
// leaves them alone.
struct ScrollView::Scrollers {
    QScrollBar* horizontal;
    QScrollBar* vertical;
};

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    _clip = std::make_shared<ClipView>(bounds());
    _clip->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::heightSizable);
    addSubview(_clip);
    auto* owner = static_cast<QWidget*>(host());
    _scrollers =
        new Scrollers{new QScrollBar(Qt::Horizontal, owner), new QScrollBar(Qt::Vertical, owner)};
    applyScrollerLook(_scrollers->horizontal);
    applyScrollerLook(_scrollers->vertical);
    // A wheel over a scroller itself turns Qt's lines per notch of this step.
    _scrollers->horizontal->setSingleStep(static_cast<int>(kWheelLineHeight));
    _scrollers->vertical->setSingleStep(static_cast<int>(kWheelLineHeight));
    QObject::connect(_scrollers->horizontal, &QScrollBar::valueChanged, [this](int value) {
        scrollTo({double(value), _offset.y});
    });
    QObject::connect(_scrollers->vertical, &QScrollBar::valueChanged, [this](int value) {
        scrollTo({_offset.x, double(value)});
    });
    tile();
}

ScrollView::~ScrollView() {
    // The document is shared and may outlive this view, while its observer captures this view's
    // pointer, so the observer has to go.
    if (_document) _document->removeFrameObservers(_clip.get());
    // The scroll bars are children of the hosting widget and go with it; their signals
    // must not reach this half-destroyed view.
    QObject::disconnect(_scrollers->horizontal, nullptr, nullptr, nullptr);
    QObject::disconnect(_scrollers->vertical, nullptr, nullptr, nullptr);
    delete _scrollers;
}

void ScrollView::setDocumentView(std::shared_ptr<View> view) {
    if (view == _document) return;
    if (_document) {
        _document->removeFrameObservers(_clip.get());
        _document->removeFromSuperview();
    }
    _document = std::move(view);
    _offset = {};
    if (_document) {
        _clip->addSubview(_document);
        placeDocument();
        // The clip view's address is the key that removes this observer later. A document that
        // changes size gets its scroll ranges worked out again.
        _document->addFrameObserver(_clip.get(), [this](const Rect&) { tile(); });
    }
    tile();
}

void ScrollView::setHasHorizontalScroller(bool has) {
    _horizontal = has;
    tile();
}

// The flag governs the bar's display and the corner left by the other bar; the wheel scrolls this
// axis either way.
void ScrollView::setHasVerticalScroller(bool has) {
    _vertical = has;
    tile();
}

// A document 500 high in a clip of 200 allows offsets from 0 to 300. One smaller than the clip
// allows only 0: the inner max keeps the upper bound from going negative, which std::clamp does
// not permit.
Point ScrollView::clampedOffset(Point offset) const {
    if (!_document) return {};
    const Size doc = _document->frame().size;
    const Size clip = _clip->frame().size;
    return {std::clamp(offset.x, 0.0, std::max(0.0, doc.width - clip.width)),
            std::clamp(offset.y, 0.0, std::max(0.0, doc.height - clip.height))};
}

void ScrollView::scrollTo(Point offset) {
    const Point clamped = clampedOffset(offset);
    if (clamped == _offset) return;
    _offset = clamped;
    placeDocument();
    tile();
}

void ScrollView::placeDocument() {
    if (!_document) return;
    // An offset of 100 down puts the document's origin at -100 in the flipped clip view, which
    // then shows what lies 100 below its top.
    _document->setFrameOrigin({-_offset.x, -_offset.y});
}

void ScrollView::scrollWheel(const Event& event) {
    // Positive deltas move the content down (and right): toward the document's start.
    const auto [dx, dy] = scrollingDeltaInPoints(event);
    scrollTo({_offset.x - dx, _offset.y - dy});
}

void ScrollView::layout() {
    tile();
}

void ScrollView::tile() {
    // Moving the scroll bars reports their values back; those reports change nothing.
    if (_tiling) return;
    _tiling = true;
    // A grown view or shrunk document lowers the limit: with a document of 500, a clip going from
    // 200 to 400 pulls an offset of 300 back to 100.
    _offset = clampedOffset(_offset);
    const Size clip = _clip->frame().size;
    const Size doc = _document ? _document->frame().size : Size{};
    const int w = toPixel(bounds().width());
    const int h = toPixel(bounds().height());
    auto* horizontal = _scrollers->horizontal;
    auto* vertical = _scrollers->vertical;
    // At 200 by 100 with both bars shown, this one is 190 wide at y 90 and the other 90 high at x
    // 190, leaving the corner free.
    horizontal->setGeometry(0, h - kScrollerThickness, w - (_vertical ? kScrollerThickness : 0),
                            kScrollerThickness);
    vertical->setGeometry(w - kScrollerThickness, 0, kScrollerThickness,
                          h - (_horizontal ? kScrollerThickness : 0));
    // Rounded up so that a fraction stays reachable: 300.5 in 200 gives a range to 101, and
    // clampedOffset cuts that back to 100.5.
    horizontal->setRange(0, std::max(0, toPixel(std::ceil(doc.width - clip.width), kScrollLimit)));
    horizontal->setPageStep(std::max(1, toPixelFloor(clip.width)));
    horizontal->setValue(toPixel(_offset.x, kScrollLimit));
    vertical->setRange(0, std::max(0, toPixel(std::ceil(doc.height - clip.height), kScrollLimit)));
    vertical->setPageStep(std::max(1, toPixelFloor(clip.height)));
    vertical->setValue(toPixel(_offset.y, kScrollLimit));
    horizontal->setVisible(_horizontal);
    vertical->setVisible(_vertical);
    // The clip view fills the same host, so the bars have to stay above it to be seen and take the
    // mouse.
    horizontal->raise();
    vertical->raise();
    placeDocument();
    _tiling = false;
}

}  // namespace gm::platform
