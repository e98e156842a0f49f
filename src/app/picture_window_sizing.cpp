// SPDX-License-Identifier: MIT
// The picture window's fitting, size commands, placement, live resizes and swap support.

#include "app/picture_body.h"
#include "app/picture_window.h"
#include "app/picture_window_content_view.h"
#include "foundation/geometry_helpers.h"
#include "foundation/tween.h"
#include "icons/icons.h"
#include "platform/views/view_snapshot.h"
#include "solo/image_layer.h"

namespace gm::app {

namespace {

// Decides the window's frame for fits, size commands, placement and user drags, and freezes the
// window for a swap. Methods gather the present state with geometry(), have the sizing functions
// compute a frame from it, and apply the result through setProgramFrame. That marks the resize as
// the program's, so that windowDidResize can tell it from the user's, whose size it stores in the
// controller. frameForSize hands the stored size back to later fits, and the size commands clear
// it before they compute a frame.
constexpr double kShakeAmplitude = 20;
constexpr double kShakeDuration = 0.5;
// How far the frame may be from the fitted one and still count as fitted when toggleActualSize
// picks its next step.
constexpr double kPictureSwitchTolerance = 10;
// Seconds a new grid window waits, hidden, for the sizes its first fit reads; a disk that slow
// would hold the window back longer than a fit taken too low costs.
constexpr double kFitSizesTimeout = 1;

// One pixel counts as one point: an 800 by 600 picture asks for 800 by 600 points, with no screen
// scale applied. The picture must not be null.
platform::Size pixelSizeAsPoints(const imaging::ImageRefPtr& picture) {
    return picture->pixelSize().size();
}

}  // namespace

// The ratio the window has to keep, or none when its shape is free: a fixed window size, a grid,
// no picture, or a zoom ratio other than 0.
std::optional<double> PictureWindow::pictureAspectRatio() const {
    auto* controller = owner();
    if (controller && controller->config().fixedWindowSize()) return std::nullopt;
    const auto& solo = _picBody->soloView();
    if (_picBody->thumbView() || !solo || !solo->imageRef() || solo->zoomRatio() != 0) {
        return std::nullopt;
    }
    const double ratio = solo->imageRef()->pixelSize().ratio();
    // Written as a negation so that NaN, which compares false with everything, is refused along
    // with zero and negative ratios.
    if (!(ratio > 0)) return std::nullopt;
    return ratio;
}

// A snapshot taken afresh at each call. Take it after any change of zoom or frame that the
// computation should see, because it does not follow later ones.
sizing::WindowGeometry PictureWindow::geometry() const {
    sizing::WindowGeometry g;
    g.frame = frame();
    g.screen = screenFrame();
    g.minSize = minSize();
    if (_picNav) g.navMaxX = _picNav->view()->frame().maxX();
    g.aspectRatio = pictureAspectRatio();
    return g;
}

platform::Size PictureWindow::bodySizeForWindowSize(Size size) const {
    return sizing::bodySizeForWindowSize(geometry(), size);
}

platform::Size PictureWindow::windowSizeForBodySize(Size size) const {
    return sizing::windowSizeForBodySize(geometry(), size);
}

bool PictureWindow::isWithinDefaultFrame() const {
    return sizing::isWithinDefaultFrame(geometry());
}

platform::Rect PictureWindow::fittedFrame(std::optional<Point> centre, std::optional<Size> live,
                                          Size bodySize, const Rect& bounds) const {
    return sizing::fittedFrame(geometry(), centre, live, bodySize, bounds);
}

platform::Rect PictureWindow::frameForSize(std::optional<Point> centre, bool inPlace, bool smaller,
                                           Size bodySize, const Rect& bounds) const {
    auto* controller = owner();
    // The size the user last dragged the window to, as stored by windowDidResize or
    // liveResizeEnded; none without a controller or after a size command cleared it.
    const auto live = controller ? controller->liveWindowResize() : std::nullopt;
    return sizing::frameForSize(geometry(), centre, inPlace, smaller, bodySize, bounds, live);
}

void PictureWindow::setProgramFrame(const Rect& target, bool animate) {
    if (!animate) {
        // The flag spans just this call, so a resize notice arriving during it is not stored as
        // the user's size.
        _programResize = true;
        setFrame(target, true);
        _programResize = false;
        return;
    }
    // Starting this animation ends the one before, whose completion must not clear the flag
    // that now belongs to this one.
    const auto serial = ++_animateResizeSerial;
    _isAnimateResize = true;
    // Held weakly, so that a pending animation does not keep a closed window alive through its
    // completion.
    std::weak_ptr<PictureWindow> weak = std::static_pointer_cast<PictureWindow>(shared_from_this());
    setFrame(target, true, true, [weak, serial] {
        auto window = weak.lock();
        if (window && window->_animateResizeSerial == serial) window->_isAnimateResize = false;
    });
}

void PictureWindow::windowDidResize(platform::Window&) {
    // A size change the program did not ask for is the user's: later in-place fits keep to it.
    if (_isAnimateResize || _programResize || isFullScreen() || isZoomed()) return;
    if (auto* controller = owner()) controller->setLiveWindowResize(frame().size);
}

void PictureWindow::resizeToSize(bool inPlace, bool smaller, bool animate, Size bodySize) {
    if (isFullScreen() || frame().size == bodySize) return;
    const Rect bounds = sizing::insetScreen(screenFrame());
    setProgramFrame(frameForSize(std::nullopt, inPlace, smaller, bodySize, bounds), animate);
}

void PictureWindow::fitWindow(bool inPlace, bool force) {
    if (isFullScreen()) return;
    auto* controller = owner();
    // A fixed window size blocks ordinary fits; force overrides it.
    if (!force && controller && controller->config().fixedWindowSize()) return;
    const bool smallerSetting = foundation::Config::windowSmaller();
    if (_picBody->isEmpty()) return resizeToSize(inPlace, smallerSetting, false, defaultWindowSize);
    if (const auto& grid = _picBody->thumbView()) {
        const Rect bounds = sizing::insetScreen(screenFrame());
        const Size size =
            sizing::gridFitSize(grid->idealContentSize(), grid->view()->frame().size, bounds);
        // The setting alone is not enough: a window that has outgrown the default frame is fitted
        // without the smaller option. The picture branch below applies the same rule.
        const bool smaller = smallerSetting && isWithinDefaultFrame();
        return setProgramFrame(frameForSize(std::nullopt, inPlace, smaller, size, bounds), true);
    }
    // Neither empty nor a grid, so the body is taken to hold a solo view, which is used below
    // without a null test.
    const auto& solo = _picBody->soloView();
    // A zoomed picture is fitted at the size it is drawn, not at its pixel size, and the smaller
    // setting is passed over.
    if (solo->zoomRatio() != 0) return resizeToSize(inPlace, false, true, solo->imageFrame().size);
    if (const auto& picture = solo->imageRef()) {
        const bool smaller = smallerSetting && isWithinDefaultFrame();
        resizeToSize(inPlace, smaller, false, pixelSizeAsPoints(picture));
    }
}

void PictureWindow::waitUntilFitKnown(std::function<void()> then) {
    const auto& grid = _picBody->thumbView();
    if (!grid) return then();
    // The fit takes the grid at most as tall as the inset screen.
    const double height = sizing::insetScreen(screenFrame()).height();
    grid->waitUntilMeasured(height, std::move(then), kFitSizesTimeout);
}

void PictureWindow::holdGridUntilFitKnown() {
    _picBody->holdNextGridUntilMeasured();
}

void PictureWindow::fitForPicture(std::optional<Point> point) {
    // Forgets the size the user dragged to, so that it no longer steers later fits.
    if (auto* controller = owner()) controller->setLiveWindowResize(std::nullopt);
    auto self = std::static_pointer_cast<platform::Window>(shared_from_this());
    if (_picBody->isEmpty()) {
        return foundation::Tween::shakeWindow(self, {}, kShakeAmplitude, kShakeDuration);
    }
    const auto& solo = _picBody->soloView();
    if (!solo || !solo->imageRef()) return;
    // Comes before the full-screen test on purpose of order: in full screen the picture still
    // zooms to 1 while the frame stays put.
    solo->zoomTo(point, 1);
    if (isFullScreen()) return;
    const Size size = pixelSizeAsPoints(solo->imageRef());
    // The bounds are the whole screen frame here, whereas the other fits stay within the inset
    // screen.
    setProgramFrame(fittedFrame(std::nullopt, std::nullopt, size, screenFrame()), true);
}

void PictureWindow::fitForScreen() {
    if (auto* controller = owner()) controller->setLiveWindowResize(std::nullopt);
    if (isFullScreen()) return;
    if (_picBody->isEmpty()) {
        auto self = std::static_pointer_cast<platform::Window>(shared_from_this());
        return foundation::Tween::shakeWindow(self, {}, kShakeAmplitude, kShakeDuration);
    }
    const Rect bounds = sizing::insetScreen(screenFrame());
    // Asks for a body the size of the whole screen, so the picture's pixel size plays no part; its
    // aspect ratio still does, through geometry().
    setProgramFrame(fittedFrame(std::nullopt, std::nullopt, screenFrame().size, bounds), true);
}

// Each call takes one step, chosen from the present zoom and frame, so repeated calls walk through
// the states. The branches return as soon as they have acted.
void PictureWindow::toggleActualSize(std::optional<Point> point) {
    if (isFullScreen()) return;
    if (auto* controller = owner()) controller->setLiveWindowResize(std::nullopt);
    if (_picBody->isEmpty()) {
        auto self = std::static_pointer_cast<platform::Window>(shared_from_this());
        return foundation::Tween::shakeWindow(self, {}, kShakeAmplitude, kShakeDuration);
    }
    const auto& solo = _picBody->soloView();
    if (_picBody->thumbView()) {
        // A solo view held together with a grid toggles between zoom 1 and 0. Going to 1 leaves
        // the frame alone; going back also applies the grid's frame.
        if (solo && solo->zoomRatio() == 0) return solo->zoomTo(point, 1);
        if (solo) solo->zoomTo(point, 0);
        return setProgramFrame(sizing::gridSwitchFrame(geometry()), true);
    }
    if (!solo || !solo->imageRef()) return;
    const Size pixels = pixelSizeAsPoints(solo->imageRef());
    if (solo->zoomRatio() != 0) {
        // Has to precede the frame computed below: pictureAspectRatio gives no ratio while the
        // zoom is not 0. This path also skips the comparison with the fitted frame.
        solo->setZoom(solo::ZoomAnchor::center, 0);
    } else {
        const Rect bounds = sizing::insetScreen(screenFrame());
        const Rect fitted = fittedFrame(std::nullopt, std::nullopt, pixels, bounds);
        // With a fitted frame of 800 by 600, a window of 830 by 600 is outside the tolerance of 10
        // and is moved to the fit; one of 806 by 600 counts as fitted and goes on to the next
        // step.
        if (!foundation::pointsAreNear(fitted.width(), fitted.height(), frame().width(),
                                       frame().height(), kPictureSwitchTolerance)) {
            return setProgramFrame(fitted, true);
        }
        // The fitted frame cannot hold all the pixels: a 4000 by 3000 picture fitted at 1200 by
        // 900 is zoomed to 1 inside the unchanged window.
        if (fitted.width() < pixels.width || fitted.height() < pixels.height) {
            return solo->zoomTo(point, 1);
        }
    }
    const Rect before = frame();
    const Rect bounds = sizing::insetScreen(screenFrame());
    const Rect target = frameForSize(std::nullopt, false, true, pixels, bounds);
    // The animation has not ended when this returns: compare with where it goes.
    if (before.size == pixels || target.size == before.size) {
        return prompt(icons::IconId::sizeToFit, "100%", 1.0);
    }
    setProgramFrame(target, true);
}

void PictureWindow::moveTo(foundation::WindowPosition position, bool fitColumn, bool smaller) {
    if (isFullScreen()) return;
    if (auto* controller = owner()) controller->setLiveWindowResize(std::nullopt);
    // Placement is on the main screen, so a window standing on another one is brought over. An
    // empty frame means there is no screen to place on, and nothing moves.
    const Rect main = platform::Window::mainScreenVisibleFrame();
    if (main.isEmpty()) return;
    // Zero tells movePlace that there is no ratio to keep.
    const double ratio = pictureAspectRatio().value_or(0);
    // A fit still animating has not reached its size yet: place the size it goes to.
    const auto place = sizing::movePlace(main, position, fitColumn, targetFrame().size, ratio);
    const Rect bounds = sizing::insetScreen(main);
    setProgramFrame(frameForSize(place.centre, false, smaller, place.bodySize, bounds), true);
}

// --- live resizes ---

void PictureWindow::liveResizeStarted(Point mouse) {
    // A resize that begins during the program's own animation is not taken for the user's, so
    // liveResizeEnded stores no size for it.
    if (_isAnimateResize) return;
    _isUserResize = true;
    // Settled once, from where the drag began, and kept for the whole drag, as the frame changes
    // under the pointer.
    _isUserResizeByDiagonal = sizing::isDiagonalResize(frame(), mouse);
}

platform::Size PictureWindow::liveResizeSize(Size proposed) const {
    if (isFullScreen()) return proposed;
    auto g = geometry();
    // Needed for live resizes alone, so geometry() leaves it unset and it is added to this copy.
    g.liveResizeRoom = liveResizeRoom();
    return sizing::liveResizeSize(g, _isUserResize, _isUserResizeByDiagonal, proposed);
}

void PictureWindow::windowWillStartLiveResize(platform::Window&, Point mouse) {
    liveResizeStarted(mouse);
}

platform::Size PictureWindow::windowWillResize(platform::Window&, Size proposed) {
    return liveResizeSize(proposed);
}

void PictureWindow::windowDidEndLiveResize(platform::Window&) {
    liveResizeEnded();
}

void PictureWindow::liveResizeEnded() {
    auto* controller = owner();
    if (_isUserResize && controller) controller->setLiveWindowResize(frame().size);
    // Cleared whether or not the size was stored, so the next drag starts from a clean state.
    _isAnimateResize = _isUserResize = _isUserResizeByDiagonal = false;
}

// --- window swap support ---

void PictureWindow::prepareSwapSnapshot() {
    // A second call would render a content view whose body has already been taken out, replacing
    // the still picture.
    if (isFrozenForSwap()) return;
    // The title bar, with its buttons and toolbar, is the window's frame and not its content:
    // the still picture leaves it out, and it stays hidden for the flight.
    setTitleBarHidden(true);
    platform::Image image = platform::renderView(*_content, 2);
    // Nothing has been removed yet, so undoing the hidden title bar is enough to restore the
    // window.
    if (image.isNull()) return updateTitleBarVisibility();
    _content->layer()->setContents(std::move(image));
    // The picture is rendered before this, while the views are still in place. They leave the view
    // tree, but _picBody and _picNav still own them and can be queried.
    _picBody->removeFromSuperview();
    if (_picNav) _picNav->view()->removeFromSuperview();
    updateMinSize();
}

bool PictureWindow::isFrozenForSwap() const {
    // There is no separate flag: an image in the content layer is the frozen state. Giving that
    // layer contents for another purpose would also make pointerMoved ignore the pointer.
    return !_content->layer()->contents().isNull();
}

std::optional<platform::Rect> PictureWindow::screenRectOfCard(const GridCard& card) const {
    if (!card.thumbRect) return std::nullopt;
    // The card's rect is taken in the body's coordinates; converting to a null view gives window
    // coordinates, which screenRect then shifts.
    return screenRect(_picBody->convertRectToView(*card.thumbRect, nullptr));
}

std::optional<platform::Rect> PictureWindow::screenRectOfSolo() const {
    const auto& solo = _picBody->soloView();
    if (!solo) return std::nullopt;
    // Without an image layer the whole solo view stands in for the picture.
    const Rect inSolo = solo->imageLayer() ? solo->imageLayer()->frame() : solo->bounds();
    return screenRect(solo->convertRectToView(inSolo, nullptr));
}

platform::Rect PictureWindow::screenRect(const Rect& windowRect) const {
    // With the window at (100, 50), a rect at (10, 20) lands at (110, 70), its size unchanged.
    return windowRect.offsetBy(frame().x(), frame().y());
}

}  // namespace gm::app
