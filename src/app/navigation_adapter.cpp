// SPDX-License-Identifier: MIT
// The picture window's side bar and what the bar asks of the window.

#include "app/navigation_adapter.h"

#include "app/picture_body.h"
#include "app/picture_window.h"

namespace gm::app {

// Connects the side bar to its picture window by passing the bar's requests to the window, its
// owner or its body. The window is locked afresh for each request, and once it has gone the
// answers are null, false or solo mode and the actions do nothing. The exception is config(),
// which needs a live window with an owner. The window must already be held by a shared_ptr at
// construction, since shared_from_this() is called on it.
NavigationAdapter::NavigationAdapter(const platform::Rect& frame, PictureWindow& window)
    : _bar(thumbnails::PictureNavigation::make(frame)),
      _window(std::static_pointer_cast<PictureWindow>(window.shared_from_this())) {}

std::shared_ptr<NavigationBar> NavigationAdapter::make(const platform::Rect& frame,
                                                       PictureWindow& window) {
    // The host is set here and not in the constructor, because a shared_ptr to the adapter exists
    // only once make_shared has returned.
    auto adapter = std::make_shared<NavigationAdapter>(frame, window);
    // The bar holds its host weakly: the window keeps the adapter while the bar is shown.
    adapter->_bar->setHost(adapter);
    return adapter;
}

// A window without an owner counts as having no controller, so a non-null answer is what makes
// config() valid to call.
thumbnails::NavigationController* NavigationAdapter::navigationController() {
    auto w = window();
    return w && w->owner() ? this : nullptr;
}

thumbnails::NavigationBody* NavigationAdapter::navigationBody() {
    return window() ? this : nullptr;
}

void NavigationAdapter::show(const sources::ScannerPtr& scanner,
                             const imaging::ImageRefPtr& picture, foundation::DisplayMode mode,
                             std::function<void(bool)> completion,
                             foundation::AnimateFlags animate) {
    auto w = window();
    if (!w) {
        // A caller waiting on the completion still gets an answer when the window has gone.
        if (completion) completion(false);
        return;
    }
    w->show(scanner, picture, mode, std::move(completion), animate);
}

void NavigationAdapter::promptError(icons::IconId icon, const std::string& message) {
    if (auto w = window()) w->promptError(icon, message);
}

void NavigationAdapter::navigationDidResize(bool final, double width, double height) {
    if (auto w = window()) w->navigationDidResize(final, {width, height});
}

void NavigationAdapter::activate() {
    if (auto w = window()) w->makeKeyAndOrderFront();
}

foundation::Config& NavigationAdapter::config() {
    // Asked only through navigationController(), which answers only with a controller.
    return window()->owner()->config();
}

foundation::DisplayMode NavigationAdapter::displayMode() {
    auto w = window();
    return w ? w->picBody()->displayMode() : foundation::DisplayMode::solo;
}

void NavigationAdapter::hideNavigation() {
    auto w = window();
    if (!w) return;
    // The owner, when there is one, handles the hiding; the window is asked directly only without
    // it.
    if (auto* owner = w->owner()) return owner->hideNavigation();
    w->hideNavigation();
}

commands::PictureControllerInterfacePtr NavigationAdapter::commandController() {
    auto w = window();
    return w ? w->ownerPtr() : nullptr;
}

// The constness of the object it is called through picks the overload: this one gives the body's
// scanner, the const one the bar's.
sources::ScannerPtr NavigationAdapter::scanner() {
    auto w = window();
    return w ? w->picBody()->scanner() : nullptr;
}

bool NavigationAdapter::hasSoloView() {
    auto w = window();
    return w && w->picBody()->soloView();
}

imaging::ImageRefPtr NavigationAdapter::soloImageRef() {
    auto w = window();
    if (!w || !w->picBody()->soloView()) return nullptr;
    return w->picBody()->soloView()->imageRef();
}

bool NavigationAdapter::hasThumbView() {
    auto w = window();
    return w && w->picBody()->thumbView();
}

// Asks the grid itself, because the body's scanner() falls back to the solo view's when the grid
// has none.
sources::ScannerPtr NavigationAdapter::thumbViewScanner() {
    auto w = window();
    if (!w || !w->picBody()->thumbView()) return nullptr;
    return w->picBody()->thumbView()->scanner();
}

void NavigationAdapter::showImage(const imaging::ImageRefPtr& picture,
                                  const sources::ScannerPtr& scanner) {
    if (auto w = window()) w->picBody()->showImage(picture, scanner);
}

}  // namespace gm::app
