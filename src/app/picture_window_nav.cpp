// SPDX-License-Identifier: MIT
// The navigation side bar's hosting: made on demand at the left of the content, the window
// growing to the left by its width so that the body stays where it was on screen.

#include <algorithm>

#include "app/picture_body.h"
#include "app/picture_window.h"
#include "app/picture_window_content_view.h"

namespace gm::app {

namespace {

constexpr double kDefaultNavWidth = 200;

}  // namespace

void PictureWindow::showNavigation(sources::ScannerPtr scanner) {
    if (!_picNav) {
        const auto& maker = navigationMaker();
        if (!maker) return;
        auto* controller = owner();
        // A width stored on a larger screen still leaves this one room for the body.
        const double stored = controller ? controller->config().navbarWidth() : kDefaultNavWidth;
        const double width = sizing::sideBarWidth(stored, screenFrame());
        _picNav = maker(Rect{0, 0, width, frame().height()}, *this);
        if (!_picNav) return;
        const auto& below = _content->subviews();
        _content->addSubviewBelow(_picNav->view(), below.empty() ? nullptr : below.front().get());
        updateChrome();
        layoutContent();
        const double w = _picNav->view()->frame().width();
        resizeBy(true, false, -w, 0, w, 0);
        _picNav->setStyleFlag(controller ? controller->config().navbarStyleFlag() : 0);
    }
    if (!scanner) scanner = _picNav->scanner();
    if (!scanner) scanner = _picBody->scanner();
    if (scanner) return _picNav->show(scanner);
    _picNav->setShowedFavorite(true);
}

void PictureWindow::hideNavigation() {
    if (!_picNav) return;
    const Rect navFrame = _picNav->view()->frame();
    _picNav->view()->removeFromSuperview();
    _picNav.reset();
    updateChrome();
    layoutContent();
    resizeBy(false, false, navFrame.width(), 0, -navFrame.width(), 0);
}

void PictureWindow::navigationDidResize(bool finished, Size size) {
    if (!_picNav) return;
    const auto view = _picNav->view();
    if (!finished) {
        const Size old = view->frame().size;
        size.width = sizing::sideBarDragWidth(size.width, old.width, frame(), screenFrame());
        view->setFrame({view->frame().origin, size});
        layoutContent();
        resizeBy(false, false, 0, 0, size.width - old.width, size.height - old.height);
        return;
    }
    auto* controller = owner();
    if (controller) {
        controller->config().setNavbarWidth(std::max(kDefaultNavWidth, view->frame().width()));
    }
    if (view->frame().width() != 0) return;
    if (controller) return controller->hideNavigation();
    hideNavigation();
}

void PictureWindow::resizeBy(bool constrain, bool animate, double dx, double dy, double dw,
                             double dh) {
    setProgramFrame(sizing::resizedBy(frame(), screenFrame(), constrain, dx, dy, dw, dh), animate);
    updateMinSize();
}

}  // namespace gm::app
