// SPDX-License-Identifier: MIT
// The solo view's construction, zoom model, placement and pointer input.

#include "solo/solo_view.h"

#include "foundation/config.h"
#include "icons/icons.h"
#include "platform/layers/transaction.h"
#include "platform/views/scroll_metrics.h"
#include "solo/image_layer.h"
#include "solo/solo_placement.h"

namespace gm::solo {

namespace {

// The decode level of the layer's own sharper decodes as the picture is enlarged.
constexpr std::int64_t kAutoFitLevel = 3;
// The square a failed picture's face takes, in points.
constexpr double kBadFaceSide = 200;

}  // namespace

SoloView::SoloView(const platform::Rect& frame)
    : platform::View(frame), _imageLayer(ImageLayer::make()) {
    layer()->addSublayer(_imageLayer);
    _imageLayer->setTransparencyGrid(true);
    _imageLayer->setContentsFillMode(platform::ContentsGravity::resizeAspectFill);
    _imageLayer->setAutoPixelToFit(true);
    _imageLayer->setAutoFitLevel(kAutoFitLevel);
    _imageLayer->setTransparencyGrid(foundation::Config::transparencyGrid());
    // The cursor zones depend on this: updateCursor runs from mouseMoved.
    setAcceptsMouseMoved(true);
}

std::shared_ptr<SoloView> SoloView::make(const platform::Rect& frame) {
    return std::make_shared<SoloView>(frame);
}

// Needs a shared_ptr that already owns the view, as make() gives it, so it can't be used from the
// constructor.
std::shared_ptr<SoloView> SoloView::self() {
    return std::static_pointer_cast<SoloView>(shared_from_this());
}

imaging::AnyObject SoloView::holder() {
    return std::static_pointer_cast<void>(self());
}

std::shared_ptr<imaging::ImageRefListener> SoloView::asListener() {
    // The aliasing constructor points at the listener base but shares the view's ownership count,
    // so a holder of the result keeps the whole view alive.
    return std::shared_ptr<imaging::ImageRefListener>(self(), this);
}

// Without a picture this is empty, and clampRatio then turns a ratio below 1 into 0, which means
// fit.
std::optional<imaging::PixelSize> SoloView::pictureSize() const {
    if (!_imageRef) return std::nullopt;
    return _imageRef->pixelSize();
}

bool SoloView::isLoaded() const {
    return _imageLayer->isLoaded();
}
bool SoloView::isBad() const {
    return _imageLayer->isBad();
}
bool SoloView::autoPixelToFit() const {
    return _imageLayer->autoPixelToFit();
}
void SoloView::setAutoPixelToFit(bool on) {
    _imageLayer->setAutoPixelToFit(on);
}
bool SoloView::transparencyGrid() const {
    return _imageLayer->transparencyGrid();
}
void SoloView::setTransparencyGrid(bool on) {
    _imageLayer->setTransparencyGrid(on);
}

void SoloView::setImageFillMode(FillMode mode) {
    _imageFillMode = mode;
    // The frame is not recomputed here; imageFrame() runs the pending layout before it answers.
    _needsLayout = true;
}

platform::Rect SoloView::imageFrame() {
    if (_needsLayout) layout();
    return _imageLayer->frame();
}

void SoloView::setIsOverflow(bool overflow) {
    _isOverflow = overflow;
    if (overflow) {
        showOverview();
    } else {
        removeOverview();
    }
}

void SoloView::layout() {
    // Cleared first, so that an imageFrame() call made during the placement does not start another
    // layout.
    _needsLayout = false;
    if (!_imageRef) return;
    // The panel follows a broken picture too: the window shrinks to the face after the panel was
    // placed in the previous picture's size, and would leave it outside.
    placeImage(
        isBad() ? platform::Size{kBadFaceSide, kBadFaceSide}
                : displaySize(_imageRef->pixelSize(), _zoomRatio, _imageFillMode, bounds().size));
    placeInspector();
    placeOverview();
}

void SoloView::placeImage(platform::Size size) {
    setIsOverflow(overflows(size, bounds().size));
    // The anchor fixes the origin: a 1000 point wide picture in an 800 point view, with inner and
    // outer fractions of 0.5, starts at x = 400 - 500 = -100.
    moveImage(anchoredOrigin(size, bounds().size, _zoomAnchor), size);
}

// Shared by layout and panning; without a size the picture keeps its present one. A result equal
// to the current frame leaves both layer and anchor untouched.
void SoloView::moveImage(platform::Point origin, std::optional<platform::Size> size) {
    const platform::Size s = size.value_or(_imageLayer->frame().size);
    const auto placed = solo::moveImage(platform::Rect(origin, s), bounds().size,
                                        _imageLayer->frame(), _zoomAnchor);
    if (!placed.changed) return;
    {
        platform::TransactionScope scope;
        // Implicit animations are off so that the picture jumps to its frame and keeps up with a
        // drag.
        platform::Transaction::setDisableActions(true);
        _imageLayer->setFrame(placed.frame);
    }
    // Storing the recomputed anchor makes the next layout keep a pan. In an 800 point view, a 1000
    // point picture panned to x = -50 with outerX 0.5 gets innerX 450 / 1000 = 0.45, which leads
    // back to -50.
    _zoomAnchor = placed.anchor;
}

double SoloView::currentRatio() const {
    // Measured from the layer, so it also works for a fitted picture, whose _zoomRatio is 0: 4000
    // pixels shown 800 points wide give 0.2.
    return solo::currentRatio(_imageLayer->bounds().width(), pictureSize());
}

ZoomAnchor SoloView::anchorAt(platform::Point windowPoint) {
    const platform::Point p = convertPointFromView(windowPoint, nullptr);
    return solo::anchorAt(p, _imageLayer->frame(), bounds().size);
}

double SoloView::clampRatio(double ratio) const {
    return solo::clampRatio(ratio, pictureSize());
}

// A step starts from the ratio asked for, not from the size on screen: that size is rounded
// down, and a small picture's steps would be lost in the rounding. A fitted picture has no such
// ratio and starts from its size on screen.
void SoloView::zoomBy(std::optional<platform::Point> windowPoint, double delta) {
    const double from = _zoomRatio != 0 ? _zoomRatio : currentRatio();
    const double ratio = solo::steppedRatio(from, delta, pictureSize());
    // Exact comparison works because steppedRatio returns the very ratio it was given when a step
    // is refused. Leaving here also keeps the old anchor.
    if (ratio == from) return;
    zoomTo(windowPoint, ratio);
}

void SoloView::zoomTo(std::optional<platform::Point> windowPoint, double ratio) {
    std::optional<ZoomAnchor> anchor;
    // Taken from the frame as it is before the zoom, so the picture point under the pointer stays
    // there. Without a point the previous anchor stays in force.
    if (windowPoint) anchor = anchorAt(*windowPoint);
    setZoom(anchor, ratio);
}

void SoloView::setZoom(std::optional<ZoomAnchor> anchor, double ratio) {
    if (isBad() || !_imageRef || !(_imageRef->pixelSize().width() > 0)) return;
    // A 1000 x 500 picture asked for 0.001 gets 0.01, where its shorter side measures 5 points; 25
    // becomes 20, and 0 stays 0 for fit.
    const double clamped = clampRatio(ratio);
    bool changed = false;
    if (anchor) {
        _zoomAnchor = *anchor;
        // A given anchor counts as a change even at the same ratio, so the picture is placed again
        // and the delegate told.
        changed = true;
    }
    if (clamped != _zoomRatio) {
        _zoomRatio = clamped;
        changed = true;
    }
    if (!changed) return;
    // Layout comes before the notice, so the delegate finds the new frame. It may also adjust the
    // anchor just set, when the picture has to be centred or a gap closed.
    layout();
    notifyZoomChanged();
}

bool SoloView::holdZoom(platform::Point windowPoint) {
    if (!_imageRef) return false;
    // Saved before zoomTo replaces both values; releaseHoldZoom restores them. For a 4000 pixel
    // wide picture in an 800 point view, the hold goes from fit to 0.3, or from 0.5 to 0.6.
    _holdOldZoomRatio = std::pair(_zoomRatio, _zoomAnchor);
    zoomTo(windowPoint, holdRatio(_zoomRatio, frame().width(), _imageRef->pixelSize().width()));
    setCursor(platform::CursorShape::closedHand);
    return true;
}

void SoloView::releaseHoldZoom() {
    if (!_holdOldZoomRatio) return;
    setCursor(platform::CursorShape::arrow);
    const auto [ratio, anchor] = *_holdOldZoomRatio;
    setZoom(anchor, ratio);
    // Cleared last: while the saved pair exists, updateCursor leaves the cursor alone.
    _holdOldZoomRatio.reset();
}

void SoloView::notifyZoomChanged() {
    if (auto delegate = _soloDelegate.lock()) delegate->soloViewDidZoom(*this);
}

void SoloView::magnify(platform::Point windowPoint, double magnification) {
    if (isBad() || !_imageRef) return;
    // The magnification is added to the ratio, not multiplied: 0.1 at ratio 2 gives 2.1.
    zoomBy(windowPoint, magnification);
}

platform::Rect SoloView::dragHandleRect() const {
    // An 800 x 600 view gives a 60 point square at (370, 270).
    return solo::dragHandleRect(frame().size);
}
platform::Rect SoloView::leftZoneRect() {
    return solo::leftZoneRect(imageFrame());
}
platform::Rect SoloView::rightZoneRect() {
    return solo::rightZoneRect(imageFrame());
}

void SoloView::mouseDown(const platform::Event& event) {
    // Begun on each press, even when the picture fits, so that the deltas mouseDragged asks for
    // start from this event.
    _drag.begin(event);
    if (_isOverflow) {
        _closedHand = true;
        setCursor(platform::CursorShape::closedHand);
    }
    platform::View::mouseDown(event);
}

void SoloView::mouseUp(const platform::Event& event) {
    if (_isOverflow && _closedHand) {
        _closedHand = false;
        setCursor(platform::CursorShape::arrow);
    }
    platform::View::mouseUp(event);
}

void SoloView::mouseDragged(const platform::Event& event) {
    if (!_isOverflow) return platform::View::mouseDragged(event);
    const platform::Point delta = _drag.next(event);
    const platform::Rect f = _imageLayer->frame();
    // The drag's y grows downward and the view's upward, hence the minus: dragging 10 points down
    // lowers the origin by 10. moveImage then stops the picture at its edges.
    moveImage({f.minX() + delta.x, f.minY() - delta.y});
}

void SoloView::scrollWheel(const platform::Event& event) {
    const platform::Point pointer = convertPointFromView(event.locationInWindow, nullptr);
    const platform::Rect f = _imageLayer->frame();
    // Pans only an overflowing picture with no shift, command, option or control held. If the
    // picture leaves part of the view uncovered, the pointer must also be over it.
    if (wheelRoute(_isOverflow, event.modifierFlags, f, bounds().size, pointer) ==
        WheelRoute::passOn) {
        return platform::View::scrollWheel(event);
    }
    const platform::Point delta = platform::scrollingDeltaInPoints(event);
    moveImage({f.minX() + delta.x, f.minY() - delta.y});
}

void SoloView::mouseMoved(const platform::Event& event) {
    updateCursor(convertPointFromView(event.locationInWindow, nullptr));
    platform::View::mouseMoved(event);
}

// The cursor zones: the drag handle, then the previous and next zones of the picture.
void SoloView::updateCursor(platform::Point point) {
    // A press or a hold has set its own cursor, which must last until the button or the hold is
    // released.
    if (_closedHand || _holdOldZoomRatio) return;
    const icons::IconCursor* cursor = nullptr;
    // Tested first, so the handle wins where it overlaps a picture zone.
    if (dragHandleRect().contains(point)) return setCursor(platform::CursorShape::closedHand);
    if (_imageRef && leftZoneRect().contains(point)) cursor = &icons::Icons::leftCursor();
    if (_imageRef && rightZoneRect().contains(point)) cursor = &icons::Icons::rightCursor();
    // A zone cursor without an image falls through to the arrow.
    if (cursor && cursor->image) {
        return setCursor(cursor->image->image, cursor->image->scale, cursor->hotSpot);
    }
    setCursor(platform::CursorShape::arrow);
}

}  // namespace gm::solo
