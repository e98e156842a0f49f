// SPDX-License-Identifier: MIT
// The display road: show in the current window, or build a new window, let it load hidden and
// swap it in with an animation of both windows.

#include "app/display_rules.h"
#include "app/picture_controller.h"
#include "platform/dispatch/timers.h"

namespace gm::app {
namespace {

constexpr double kSwapDelay = 0.05;
constexpr double kOldDuration = 0.3;
constexpr double kNewDuration = 0.36;
const char* const kAutosaveName = "PictureWindow";

std::int64_t identityOf(const WindowPort* window) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(window));
}

bool rectsDiffer(const Rect& a, const Rect& b) {
    return a.origin.x != b.origin.x || a.origin.y != b.origin.y || a.size.width != b.size.width ||
           a.size.height != b.size.height;
}

ReuseFacts reuseFacts(PictureController& controller, WindowPort& window, const ScannerPtr& scanner,
                      const ImageRefPtr& picture, DisplayMode mode, AnimateFlags animate) {
    ReuseFacts facts;
    facts.fixedSize = controller.config().fixedWindowSize();
    facts.hasScanner = scanner != nullptr;
    facts.animated = animate != AnimateFlags::none;
    facts.fullScreen = window.isFullScreen();
    facts.navigationShown = window.isNavigationShown();
    facts.requested = mode;
    facts.bodyMode = window.hasBody() ? window.bodyDisplayMode() : DisplayMode::solo;
    facts.sameScanner = window.hasBody() && window.bodyScanner() == scanner;
    if (scanner && window.hasSoloView()) {
        const ImageRefPtr shown = picture ? picture : scanner->move(0);
        facts.samePicture = shown && shown == window.soloPicture();
    }
    return facts;
}

PopFacts popFacts(WindowPort& oldWindow, WindowPort& newWindow) {
    PopFacts pop;
    pop.oldSolo = oldWindow.hasBody() && oldWindow.bodyDisplayMode() == DisplayMode::solo;
    pop.newSolo = newWindow.hasBody() && newWindow.bodyDisplayMode() == DisplayMode::solo;
    pop.oldHasSoloView = oldWindow.hasSoloView();
    if (pop.oldSolo && !pop.newSolo && oldWindow.soloPicture()) {
        pop.cardOfOldPictureInNew = newWindow.screenRectOfCardFor(oldWindow.soloPicture());
    }
    if (!pop.oldSolo && pop.newSolo) {
        if (pop.oldHasSoloView) pop.oldSoloRect = oldWindow.screenRectOfSolo();
        if (newWindow.hasSoloView() && newWindow.soloPicture()) {
            pop.cardOfNewPictureInOld = oldWindow.screenRectOfCardFor(newWindow.soloPicture());
        }
    }
    return pop;
}

}  // namespace

void PictureController::displayOnMain(const ScannerPtr& scanner, const ImageRefPtr& picture,
                                      DisplayMode mode, Completion completion,
                                      AnimateFlags animate) {
    _topScanner = scanner ? scanner->root() : nullptr;
    // A scanner shared with other windows follows the order of the window that shows it last.
    if (scanner) scanner->setSortKey(_config.scannerSortKey());
    auto weak = weakSelf();
    if (_window && reusesWindow(reuseFacts(*this, *_window, scanner, picture, mode, animate))) {
        _window->show(
            scanner, picture, mode,
            [weak, completion = std::move(completion)](bool result) {
                auto self = weak.lock();
                if (result && self && self->port()) self->port()->fitWindow(true, false);
                if (completion) completion(result);
            },
            animate);
        return;
    }
    if (_window) _window->showLoading(0);
    std::optional<Rect> frame;
    if (_window) frame = _window->frame();
    WindowPortPtr window = makeWindow(self(), frame);
    if (!window) {
        if (completion) completion(false);
        return;
    }
    _windowHashValue = identityOf(window.get());
    // Read once: a window whose grid is held for its fit must take that fit.
    const bool fits = !_config.fixedWindowSize();
    // The body's result travels to the completion: a picture that could not be shown is no
    // success, even though the window it fails in is placed.
    auto onLoaded = [weak, window, completion, animate, fits](bool shown) mutable {
        auto self = weak.lock();
        if (!self || self->_windowHashValue != identityOf(window.get())) {
            if (self && self->port()) self->port()->hideLoading();
            if (completion) completion(false);
            window->close();
            return;
        }
        auto swapped = [completion, shown](bool ok) {
            if (completion) completion(ok && shown);
        };
        // The window does not wait for its thumbnails: its cards fill in as they decode.
        auto present = [weak, window, swapped, animate] {
            platform::TimerService::current().schedule(
                kSwapDelay, false, [weak, window, swapped, animate] {
                    auto controller = weak.lock();
                    if (!controller) return;
                    if (controller->_windowHashValue != identityOf(window.get())) {
                        swapped(false);
                        window->close();
                        return;
                    }
                    controller->swapWindow(window, swapped, animate);
                });
            // The window stays hidden until the timer fires; meanwhile it readies what its
            // showing would otherwise do before anything reaches the screen.
            window->prepareToShow();
        };
        if (fits) {
            // A grid's first fit reads the sizes of the cards that fill the screen, not only
            // those of the first rows that filled the hidden window.
            window->waitUntilFitKnown([window, present] {
                window->fitWindow(true, true);
                present();
            });
            return;
        }
        // Naming the window restores the saved frame; a window that replaces another keeps
        // the frame of the one it replaces.
        const Rect kept = window->frame();
        window->setFrameAutosaveName(kAutosaveName);
        if (self->port()) window->setFrame(kept, false);
        present();
    };
    // From the start: the grid may be filled, and its display go on, while its focus card
    // still waits for its size and the window for its load.
    if (fits) window->holdGridUntilFitKnown();
    window->show(scanner, picture, mode, std::move(onLoaded), AnimateFlags::none);
}

void PictureController::swapWindow(const WindowPortPtr& newWindow, Completion completion,
                                   AnimateFlags animate) {
    WindowPortPtr old = _window;
    if (!old || old == newWindow) {
        _window = newWindow;
        const WindowPosition position = foundation::Config::windowPosition();
        if (!_config.fixedWindowSize()) {
            newWindow->moveTo(position, false, foundation::Config::windowSmaller());
        } else if (position != WindowPosition::center) {
            newWindow->moveTo(position, false, false);
        }
        newWindow->makeKeyAndOrderFront();
        bringToFront();
        if (completion) completion(true);
        return;
    }
    _window = newWindow;
    old->clearController();
    old->hideLoading();
    newWindow->setLevel(old->level());
    newWindow->makeKeyAndOrderFront();
    bringToFront();
    const Rect oldFrame = old->frame();
    const Rect newFrame = newWindow->frame();
    const SwapFrames frames = swapFrames(oldFrame, newFrame, animate, popFacts(*old, *newWindow));
    if (frames.oldAbove) {
        // A window manager raises the window it makes active after this: the old window must
        // stay above the new one for its whole flight all the same.
        old->orderFront();
        old->keepAbove();
    }
    if (rectsDiffer(frames.oldTarget, oldFrame)) old->prepareSwapSnapshot();
    old->animateTo(frames.oldTarget, frames.oldTargetAlpha, kOldDuration, [old] { old->close(); });
    if (rectsDiffer(frames.newStart, newFrame)) newWindow->setFrame(frames.newStart, true);
    if (frames.newStartAlpha != 1) newWindow->setAlphaValue(frames.newStartAlpha);
    newWindow->animateTo(newFrame, 1, kNewDuration, [completion] {
        if (completion) completion(true);
    });
}

}  // namespace gm::app
