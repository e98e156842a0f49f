// SPDX-License-Identifier: MIT
// The window body's states and the moves between them: empty, grid, picture over grid and
// picture only, with the zooms between a card and the picture.

#include "app/picture_body.h"

#include "app/picture_window.h"
#include "commands/shortcuts.h"
#include "foundation/tween.h"
#include "imaging/image_zip_source.h"
#include "platform/dispatch/dispatch.h"
#include "platform/text/localized.h"
#include "widgets/cover_view.h"

namespace gm::app {

using foundation::AnimateFlags;
using foundation::DisplayMode;
using widgets::CoverView;

namespace {

constexpr double kGridTimeout = 2;      // seconds a grid display waits for its scanner
constexpr double kZoomDuration = 0.3;   // the zoom between a card and the picture
constexpr double kCoverDuration = 0.3;  // the grid's dimming fades in and out
constexpr double kZoomLoadingDelay = 0.1;

void complete(const Completion& completion, bool ok) {
    if (completion) completion(ok);
}

// A new list or order of the shown picture's scanner (a file added or removed, a sort) renews
// the title's position and count while the picture shows; the scanner's own index is not what
// the title reads.
class SoloListListener final : public sources::ScannerListener {
  public:
    explicit SoloListListener(std::weak_ptr<PictureBody> body) : _body(std::move(body)) {}
    void scannerChanged(const sources::ScannerPtr&, sources::ScannerChangeType type,
                        const std::any&) override {
        if (type == sources::ScannerChangeType::imageIndex) return;
        const auto body = _body.lock();
        if (!body || !body->soloView()) return;
        if (const auto window = body->picWindow()) window->updateTitle();
    }

  private:
    std::weak_ptr<PictureBody> _body;
};

}  // namespace

std::shared_ptr<PictureBody> PictureBody::make(const Rect& frame) {
    return std::make_shared<PictureBody>(frame);
}

PictureBody::PictureBody(const Rect& frame) : widgets::EventView(frame) {
    setAcceptsFileDrops(true);
    // Read once: a change of the setting applies to windows made afterwards.
    setDisableMomentumScroll(!commands::Shortcuts::scrollMomentum());
}

PictureBody::~PictureBody() {
    if (const auto list = _soloList.lock(); list && _soloListListener)
        list->removeListener(_soloListListener.get());
}

std::shared_ptr<PictureBody> PictureBody::self() {
    return std::static_pointer_cast<PictureBody>(shared_from_this());
}

WindowOwner* PictureBody::picController() const {
    auto window = picWindow();
    return window ? window->owner() : nullptr;
}

// --- the display fields ---

void PictureBody::setNeedsUpdateToolbar(bool needs) {
    _needsUpdateToolbar = needs;
    if (!needs || _layoutPending) return;
    // One chrome update per turn of the main queue, however many fields changed.
    _layoutPending = true;
    std::weak_ptr<PictureBody> weak = self();
    platform::DispatchQueue::main().async([weak] {
        if (auto body = weak.lock()) {
            body->_layoutPending = false;
            body->layout();
        }
    });
}

void PictureBody::setEmptyBg(std::shared_ptr<widgets::EmptyBackgroundLayer> background) {
    if (background == _emptyBg) return;
    if (_emptyBg) _emptyBg->removeFromSuperlayer();
    _emptyBg = std::move(background);
    if (!_emptyBg) return;
    layer()->addSublayer(_emptyBg);
    _emptyBg->layout();
    setNeedsUpdateToolbar(true);
}

void PictureBody::setSoloView(std::shared_ptr<solo::SoloView> view) {
    if (view == _soloView) return;
    if (_soloView) _soloView->removeFromSuperview();
    _soloView = std::move(view);
    if (_thumbView) _thumbView->setCovered(_soloView != nullptr);
    if (!_soloView) return;
    setEmptyBg(nullptr);
    _soloView->setSoloDelegate(self());
    if (_soloView->superview().get() != this) addSubview(_soloView);
    setNeedsUpdateToolbar(true);
    if (_soloView->isLoaded()) soloViewDidChangePicture(*_soloView);
}

void PictureBody::setThumbView(std::shared_ptr<BodyGrid> grid) {
    if (grid == _thumbView) return;
    if (_thumbView) _thumbView->view()->removeFromSuperview();
    _thumbView = std::move(grid);
    if (!_thumbView) return;
    setEmptyBg(nullptr);
    auto* controller = picController();
    _thumbView->setCardColumn(controller ? controller->config().thumbColumnNumber() : 2);
    // The title counts the grid's pictures: files added or removed change it with the grid.
    std::weak_ptr<PictureBody> weak = self();
    _thumbView->setItemsReloaded([weak] {
        const auto body = weak.lock();
        const auto window = body ? body->picWindow() : nullptr;
        if (window) window->updateTitle();
    });
    const auto& views = subviews();
    addSubviewBelow(_thumbView->view(), views.empty() ? nullptr : views.front().get());
    setNeedsUpdateToolbar(true);
}

sources::ScannerPtr PictureBody::scanner() const {
    if (_thumbView) {
        if (auto scanner = _thumbView->scanner()) return scanner;
    }
    return _soloView ? _soloView->scanner() : nullptr;
}

BodyState PictureBody::state() const {
    if (_thumbView) return _soloView ? BodyState::pictureOverGrid : BodyState::grid;
    return _soloView ? BodyState::pictureOnly : BodyState::empty;
}

DisplayMode PictureBody::displayMode() const {
    if (_emptyBg) return _emptyBg->displayMode;
    if (!_thumbView) return DisplayMode::solo;
    return _thumbView->layoutMode();
}

std::shared_ptr<solo::SoloView> PictureBody::makeSoloView(const Rect& frame) {
    auto view = solo::SoloView::make(frame);
    if (auto window = picWindow()) view->setHost(window);
    return view;
}

PictureBody::Rect PictureBody::soloFrameOverGrid() const {
    const Rect b = bounds();
    return {10, 10, b.width() - 20, b.height() - 50};
}

// --- show ---

void PictureBody::show(sources::ScannerPtr scanner, imaging::ImageRefPtr picture, DisplayMode mode,
                       Completion completion, AnimateFlags) {
    const DisplayMode previous = displayMode();
    const bool holdGrid = std::exchange(_holdNextGrid, false);
    if (!scanner && !picture) {
        setSoloView(nullptr);
        setThumbView(nullptr);
        complete(completion, false);
        return didShow(mode, previous);
    }
    const bool gridMode = mode != DisplayMode::solo && scanner && (_thumbView || gridMaker());
    if (gridMode) {
        showGrid(scanner, picture, mode, std::move(completion), holdGrid);
        return didShow(mode, previous);
    }
    if (!picture) picture = scanner->move(0);
    if (picture) {
        showImage(picture, scanner, std::nullopt, std::move(completion), true);
    } else {
        if (!isEmpty()) promptNoPicture("Load Picture Fail!");
        complete(completion, false);
    }
    didShow(mode, previous);
}

void PictureBody::showGrid(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& picture,
                           DisplayMode mode, Completion completion, bool holdDisplay) {
    if (!_thumbView) {
        setThumbView(gridMaker()(bounds()));
        backToThumbnails();
    } else if (picture && _soloView && _soloView->scanner() == scanner) {
        _soloView->show(picture, scanner);
    } else {
        backToThumbnails();
    }
    const auto layout =
        mode == DisplayMode::adaptive ? DisplayMode::adaptive : DisplayMode::masonry;
    std::weak_ptr<PictureBody> weak = self();
    auto done = [weak, completion = std::move(completion)](bool ok) {
        complete(completion, ok);
        if (auto body = weak.lock()) body->thumbnailsDidLoad();
    };
    // Before the display starts: its fill may end, and let the display go, at once.
    if (holdDisplay) _thumbView->holdDisplayUntilMeasured();
    _thumbView->display(scanner, picture, layout, std::move(done), kGridTimeout);
}

void PictureBody::didShow(DisplayMode mode, DisplayMode previous) {
    if (isEmpty()) {
        if (!_emptyBg) setEmptyBg(widgets::EmptyBackgroundLayer::make());
        _emptyBg->show(mode, false);
    }
    if (mode == previous) return;
    if (auto window = picWindow()) window->updateChrome();
}

// --- one picture ---

void PictureBody::showImage(const imaging::ImageRefPtr& picture, const sources::ScannerPtr& scanner,
                            std::optional<GridCard> fromCard, Completion completion,
                            bool closeThumbnails) {
    if (scanner) scanner->restoreCurrentImage(picture);
    if (_soloView) {
        _soloView->show(picture, scanner, std::move(completion));
        if (closeThumbnails) {
            CoverView::removeCover(*this);
            setThumbView(nullptr);
        }
        return;
    }
    if (!_thumbView) {
        setSoloView(makeSoloView(bounds()));
        _soloView->show(picture, scanner, std::move(completion));
        return;
    }
    const Rect to = soloFrameOverGrid();
    const Rect from = _thumbView->screenRectForItem(fromCard, picture).value_or(to);
    // Before the picture asks for its decode: the grid's waiting loads would run first.
    _thumbView->setCovered(true);
    auto view = makeSoloView(to);
    if (from == to) {
        if (closeThumbnails) {
            CoverView::removeCover(*this);
            setThumbView(nullptr);
        } else {
            CoverView::showCover(*this, {}, {}, kCoverDuration);
        }
        setSoloView(view);
        view->show(picture, scanner, std::move(completion));
        return;
    }
    zoomOpen(view, picture, scanner, from, to, std::move(completion), closeThumbnails);
}

void PictureBody::zoomOpen(const std::shared_ptr<solo::SoloView>& view,
                           const imaging::ImageRefPtr& picture, const sources::ScannerPtr& scanner,
                           Rect from, Rect to, Completion completion, bool closeThumbnails) {
    if (auto window = picWindow()) window->showLoading(kZoomLoadingDelay);
    std::weak_ptr<PictureBody> weak = self();
    // The zoom starts once the picture is decoded, so it never grows an empty frame.
    view->show(picture, scanner, [weak, view, from, to, completion, closeThumbnails](bool ok) {
        auto body = weak.lock();
        if (!body) return complete(completion, false);
        auto window = body->picWindow();
        // The spinner goes on every branch, the failed one included.
        if (window) window->hideLoading();
        if (!ok || body->_soloView) {
            // The grid shows again unless another picture covers it by now.
            if (!body->_soloView && body->_thumbView) body->_thumbView->setCovered(false);
            body->promptNoPicture("Load Picture Fail!");
            return complete(completion, false);
        }
        if (!closeThumbnails) CoverView::showCover(*body, {}, {}, kCoverDuration);
        view->setFrame(from);
        body->addSubview(view);
        auto tween = foundation::Tween::initWithView(view, to);
        tween->start(kZoomDuration, [weak, view, completion, closeThumbnails] {
            auto zoomed = weak.lock();
            if (!zoomed) return complete(completion, false);
            if (closeThumbnails) zoomed->setThumbView(nullptr);
            zoomed->setSoloView(view);
            complete(completion, true);
        });
    });
}

// --- back to the grid ---

void PictureBody::backToThumbnails(Completion completion) {
    CoverView::hideCover(*this, {}, kCoverDuration);
    if (_thumbView && _soloView)
        zoomBack(completion);
    else
        complete(completion, true);
    if (auto window = picWindow()) window->updateTitle();
}

void PictureBody::zoomBack(const Completion& completion) {
    auto old = _soloView;
    setSoloView(nullptr);
    old->setAutoPixelToFit(false);
    old->removeOverview();
    old->hideInspector();
    const auto card = old->imageRef() ? _thumbView->cardMatching(old->imageRef()) : std::nullopt;
    if (!card) return complete(completion, true);
    _thumbView->scrollCardIntoViewForReturn(*card);
    const auto target = _thumbView->screenRectOfCard(*card);
    if (!target) return complete(completion, true);
    addSubview(old);
    foundation::Tween::initWithView(old, *target)->start(kZoomDuration, [old, completion] {
        old->removeFromSuperview();
        complete(completion, true);
    });
}

// --- what the grid and the solo view report ---

void PictureBody::thumbnailsDidLoad() {
    auto window = picWindow();
    if (!window) return;
    if (window->picNav()) window->picNav()->setNeedsUpdateSelected();
    window->updateTitle();
    if (!window->isNavigationShown()) window->fitWindow(true, false);
}

void PictureBody::soloViewDidChangePicture(solo::SoloView& view) {
    const auto& picture = view.imageRef();
    // A picture that failed to open is gone only when its list no longer holds it: an archive's
    // entry cut short is still there, and the window, its title and its side bar follow it.
    if (view.isBad() && (!picture || !imaging::isStillListed(*picture))) {
        return pictureGone(view);
    }
    auto window = picWindow();
    if (!window) return;
    followSoloList(view.scanner());
    window->updateTitle();
    if (!_thumbView) window->fitWindow(true, false);
    auto* controller = picController();
    if (!view.picInspector() && controller && controller->displayInspector()) {
        view.showInspector();
    }
    if (window->picNav()) window->picNav()->setNeedsUpdateSelected();
}

void PictureBody::followSoloList(const sources::ScannerPtr& scanner) {
    const auto followed = _soloList.lock();
    if (followed == scanner) return;
    if (!_soloListListener) _soloListListener = std::make_shared<SoloListListener>(self());
    if (followed) followed->removeListener(_soloListListener.get());
    _soloList = scanner;
    if (scanner) scanner->addListener(_soloListListener);
}

void PictureBody::pictureGone(solo::SoloView& view) {
    if (_thumbView) return backToThumbnails();
    const auto scanner = view.scanner();
    const auto current = scanner ? scanner->move(0) : nullptr;
    // The scanner may not have heard of the removal yet: showing the same picture again would
    // only fail again, so it stays on screen as broken.
    if (current == view.imageRef() && current) return;
    if (current) return showImage(current, scanner, std::nullopt, {}, false);
    show(this->scanner(), nullptr, displayMode(), {}, AnimateFlags::none);
}

void PictureBody::soloViewDidZoom(solo::SoloView& view) {
    if (_thumbView || view.isHoldingZoom()) return;
    if (auto window = picWindow()) window->fitWindow(false, false);
}

void PictureBody::layout() {
    if (_thumbView) {
        _thumbView->view()->setFrame(bounds());
        if (_soloView) _soloView->setFrame(soloFrameOverGrid());
    } else if (_soloView) {
        _soloView->setFrame(bounds());
    }
    if (_emptyBg) _emptyBg->layout();
    if (!_needsUpdateToolbar) return;
    _needsUpdateToolbar = false;
    if (auto window = picWindow()) window->updateChrome();
}

void PictureBody::promptNoPicture(const char* text) {
    if (auto window = picWindow()) {
        window->promptError(icons::IconId::noPicture, platform::localizedString(text));
    }
}

}  // namespace gm::app
