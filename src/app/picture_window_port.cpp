// SPDX-License-Identifier: MIT
#include "app/picture_window_port.h"

#include "app/picture_body.h"
#include "app/picture_controller.h"
#include "app/picture_window.h"
#include "foundation/tween.h"

namespace gm::app {
namespace {

// Adapts a picture window to the port interface, so that a controller drives it without naming the
// window's class. Calls about frame, level, prompts and navigation go straight to the window,
// while those about pictures and grids go through body() to the solo or thumb view. The has...
// queries guard the rest: many body, solo and thumb calls dereference their view untested, so ask
// hasBody, hasSoloView or hasThumbView first. The port shares ownership of the window, and the
// factory at the end builds the two together.
class PictureWindowPort final : public WindowPort {
  public:
    // The window must not be null, since the methods dereference _w without a test.
    explicit PictureWindowPort(std::shared_ptr<PictureWindow> window) : _w(std::move(window)) {}
    ~PictureWindowPort() override = default;

    // A borrowed pointer: it stays good while the port or another owner holds the window, so don't
    // store it beyond that.
    commands::PictureWindowInterface* commandsWindow() override { return _w.get(); }
    std::shared_ptr<platform::Window> platformWindow() override { return _w; }
    // Once the owner is null the window's sizing code goes on without a controller: it stores no
    // user size and reads no fixed-size setting.
    void clearController() override { _w->setOwner(nullptr); }

    void prompt(std::optional<IconId> icon, std::optional<std::string> text) override {
        _w->prompt(icon, std::move(text));
    }
    void promptError(std::optional<IconId> icon, std::optional<std::string> text) override {
        _w->promptError(icon, std::move(text));
    }
    // With neither icon nor text the window shows no prompt and just bounces; with
    // AnimateFlags::none it prompts and stays still.
    void promptErrorAndBounce(AnimateFlags flags, std::optional<IconId> icon,
                              std::optional<std::string> text) override {
        _w->promptErrorAndBounce(flags, icon, std::move(text));
    }
    void showLoading(double delay) override { _w->showLoading(delay); }
    void hideLoading() override { _w->hideLoading(); }

    void show(const ScannerPtr& scanner, const ImageRefPtr& picture, DisplayMode mode,
              Completion completion, AnimateFlags animate) override {
        _w->show(scanner, picture, mode, std::move(completion), animate);
    }
    void fitWindow(bool inPlace, bool force) override { _w->fitWindow(inPlace, force); }
    // With no grid in the body, the callback runs before this call returns, so the caller must be
    // ready for it at once.
    void waitUntilFitKnown(std::function<void()> then) override {
        _w->waitUntilFitKnown(std::move(then));
    }
    void holdGridUntilFitKnown() override { _w->holdGridUntilFitKnown(); }
    void moveTo(WindowPosition position, bool fitColumn, bool smaller) override {
        _w->moveTo(position, fitColumn, smaller);
    }
    bool isFullScreen() override { return _w->isFullScreen(); }
    bool isNavigationShown() override { return _w->isNavigationShown(); }
    // Given no scanner, the window tries the side bar's own, then the body's, and with neither
    // calls setShowedFavorite(true).
    void showNavigation() override { _w->showNavigation(nullptr); }
    void hideNavigation() override { _w->hideNavigation(); }
    void refreshToolBar() override { _w->refreshToolBar(); }
    void prepareSwapSnapshot() override { _w->prepareSwapSnapshot(); }
    std::optional<Rect> screenRectOfCardFor(const ImageRefPtr& picture) override {
        // Because the other arm is nullptr, the conditional yields a temporary, which the const
        // reference keeps alive to the end of the method.
        const auto& grid = body() ? body()->thumbView() : nullptr;
        if (!grid || !picture) return std::nullopt;
        const auto card = grid->cardMatching(picture);
        // Two steps can come out empty: the grid may have no card for the picture, and a card
        // found may have no thumbRect yet.
        return card ? _w->screenRectOfCard(*card) : std::nullopt;
    }
    std::optional<Rect> screenRectOfSolo() override { return _w->screenRectOfSolo(); }

    // Where the window goes: a fit still animating counts with the frame it ends at.
    Rect frame() override { return _w->targetFrame(); }
    void setFrame(const Rect& frame, bool display) override { _w->setFrame(frame, display); }
    void setAlphaValue(double alpha) override { _w->setAlphaValue(alpha); }
    platform::WindowLevel level() override { return _w->level(); }
    void setLevel(platform::WindowLevel level) override { _w->setLevel(level); }
    void setFrameAutosaveName(const std::string& name) override { _w->setFrameAutosaveName(name); }
    void makeKeyAndOrderFront() override { _w->makeKeyAndOrderFront(); }
    void prepareToShow() override { _w->prepareToShow(); }
    void orderFront() override { _w->orderFront(); }
    bool isVisible() override { return _w->isVisible(); }
    // The platform cannot tell a minimised window; a hidden one counts as closed.
    bool isMiniaturized() override { return false; }
    void close() override { _w->close(); }
    void keepAbove() override { _w->keepAbove(); }
    // The tween takes the completion ahead of the frame, unlike this method, so keep the order in
    // mind when changing either signature.
    void animateTo(const Rect& frame, double alpha, double duration,
                   std::function<void()> end) override {
        foundation::Tween::animateWindow(_w, std::move(end), frame, alpha, duration);
    }

    bool hasBody() override { return body() != nullptr; }
    // Needs a body, as do the two calls below: hasBody() must be true before they are made.
    bool isEmpty() override { return body()->isEmpty(); }
    DisplayMode bodyDisplayMode() override { return body()->displayMode(); }
    ScannerPtr bodyScanner() override { return body()->scanner(); }

    bool hasSoloView() override { return body() && body()->soloView(); }
    // This and the other solo calls dereference both the body and its solo view; hasSoloView()
    // tests the two together.
    ScannerPtr soloScanner() override { return body()->soloView()->scanner(); }
    ImageRefPtr soloPicture() override { return body()->soloView()->imageRef(); }
    void showImage(const ImageRefPtr& picture, const ScannerPtr& scanner,
                   Completion completion) override {
        body()->showImage(picture, scanner, std::nullopt, std::move(completion), false);
    }
    void zoomSolo(std::optional<Point> point, double delta) override {
        body()->soloView()->zoomBy(point, delta);
    }
    void showInspector() override { body()->soloView()->showInspector(); }
    void hideInspector() override { body()->soloView()->hideInspector(); }

    bool hasThumbView() override { return body() && body()->thumbView(); }
    // The grid calls from here on need hasThumbView() to be true, except setTransparencyGrid and
    // relayoutThumbnails, which test it themselves.
    ScannerPtr thumbScanner() override { return body()->thumbView()->scanner(); }
    void reveal(const ImageRefPtr& picture, Completion completion) override {
        body()->thumbView()->reveal(picture, std::move(completion));
    }
    bool gridShows(const ImageRefPtr& picture) override {
        return body()->thumbView()->cardMatching(picture).has_value();
    }
    void scrollToEnd(bool toBottom, Completion completion) override {
        body()->thumbView()->scrollToEnd(toBottom, std::move(completion));
    }
    std::int64_t cardColumn() override { return body()->thumbView()->cardColumn(); }
    void setCardColumn(std::int64_t columns) override {
        body()->thumbView()->setCardColumn(columns);
    }
    std::optional<std::vector<std::string>> selectedURLs() override {
        return body()->thumbView()->selectedURLs(false);
    }
    void setTransparencyGrid(bool on) override {
        // Two separate tests rather than an else: a body holding both a solo view and a grid has
        // both set, and one holding neither is left alone.
        if (hasSoloView()) body()->soloView()->setTransparencyGrid(on);
        if (hasThumbView()) body()->thumbView()->setTransparencyGrid(on);
    }
    void relayoutThumbnails() override {
        if (hasThumbView()) body()->thumbView()->relayout();
    }

  private:
    // Null when the window has no body. It is fetched anew for each call and not kept, so the port
    // follows whichever body the window has at the time.
    PictureBody* body() const { return _w->picBody().get(); }

    std::shared_ptr<PictureWindow> _w;
};

}  // namespace

WindowPortPtr makePictureWindowPort(std::shared_ptr<PictureWindow> window) {
    return std::make_shared<PictureWindowPort>(std::move(window));
}

WindowFactory pictureWindowFactory() {
    // The lambda captures nothing, so the factory can be copied and kept freely; each call makes a
    // new window with its own port.
    return [](const std::shared_ptr<PictureController>& controller,
              std::optional<Rect> frame) -> WindowPortPtr {
        auto window = PictureWindow::make(controller, frame);
        // The name task lists and window managers show; the toolbar carries the shown path.
        window->setTitle("Glintmosaic");
        // The move empties the local pointer, so whatever is to be set on the window has to be set
        // before this line.
        return makePictureWindowPort(std::move(window));
    };
}

}  // namespace gm::app
