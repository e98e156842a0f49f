// SPDX-License-Identifier: MIT
// The picture window's title bar and toolbar chrome, its title, and the feedback it forwards to
// the widget kit: prompts, the spinner and tool tips.

#include <filesystem>

#include "app/picture_body.h"
#include "app/picture_window.h"
#include "app/picture_window_content_view.h"
#include "app/title_bar_view.h"
#include "commands/workspace.h"
#include "foundation/tween.h"
#include "icons/icons.h"
#include "platform/views/pointer.h"
#include "platform/workspace/file_manager.h"
#include "widgets/loading_manager.h"
#include "widgets/prompt_manager.h"
#include "widgets/tip_layer.h"

namespace gm::app {

using Flag = PictureToolBar::Flag;

namespace {

constexpr double kBounceDistance = 30;
constexpr double kBounceDuration = 0.5;
constexpr platform::Size kSpinnerSize{30, 30};

widgets::LabelIcon labelIcon(std::optional<icons::IconId> icon) {
    if (!icon) return {};
    return widgets::LabelIcon(icons::Icons::named(*icon));
}

// "(count)  path": a title led by the position or the number of the window's pictures.
std::string countedTitle(const std::string& count, const std::string& path) {
    std::string title;
    title.reserve(count.size() + path.size() + 4);
    title.append("(").append(count).append(")  ").append(path);
    return title;
}

}  // namespace

// --- chrome ---

void PictureWindow::updateChrome() {
    struct Chrome {
        bool titleBarAutoHidden, toolBarAutoHidden, background;
        Flag flag;
    };
    Chrome chrome{false, false, false, Flag::empty};
    if (_picBody->thumbView()) {
        chrome = {false, false, true, Flag::thumb};
    } else if (_picBody->soloView()) {
        const bool nav = isNavigationShown();
        chrome = {!nav, nav, true, Flag::solo};
    }
    setTitleBarAutoHidden(chrome.titleBarAutoHidden);
    setToolBarAutoHidden(chrome.toolBarAutoHidden);
    setToolBarBackground(chrome.background);
    setToolBarFlag(chrome.flag);
    refreshToolBar();
}

void PictureWindow::setTitleBarAutoHidden(bool hidden) {
    _titleBarAutoHidden = hidden;
    updateTitleBarVisibility();
}

void PictureWindow::setToolBarAutoHidden(bool hidden) {
    _toolBarAutoHidden = hidden;
    updateToolBarVisibility();
}

void PictureWindow::setToolBarBackground(bool background) {
    _toolBarBackground = background;
    if (_toolBar) _toolBar->setBackground(background);
}

void PictureWindow::setToolBarFlag(Flag flag) {
    if (flag == _toolBarFlag) return;
    _toolBarFlag = flag;
    if (_toolBar) _toolBar->setItems(flag);
}

void PictureWindow::setToolBar(std::shared_ptr<PictureToolBar> toolBar) {
    if (toolBar == _toolBar) return;
    if (_toolBar) _toolBar->removeFromSuperview();
    _toolBar = std::move(toolBar);
    if (!_toolBar) return;
    _titleBarView->addToolBar(_toolBar);
    _toolBar->setBackground(_toolBarBackground);
    layoutToolBar();
    _toolBar->setItems(_toolBarFlag);
}

void PictureWindow::refreshToolBar() {
    if (_toolBar) _toolBar->refreshItems();
}

void PictureWindow::layoutToolBar() {
    if (_toolBar) {
        if (!_toolBar->superview()) _titleBarView->addToolBar(_toolBar);
        const Rect body = _picBody->frame();
        const double height = _titleBarView ? _titleBarView->frame().height() : kTitleBarHeight;
        _toolBar->setFrame({body.x(), 0, body.width(), height});
    }
    const Size size = frame().size;
    _titleBarTrackingRect = {0, size.height - kHoverStripHeight, size.width, kHoverStripHeight};
}

bool PictureWindow::isTitleBarHidden() const {
    return !_titleBarView || _titleBarView->isHidden();
}

bool PictureWindow::pointerInHoverStrip() const {
    const Point mouse = platform::mouseLocation();
    const Point local{mouse.x - frame().x(), mouse.y - frame().y()};
    return _titleBarTrackingRect.contains(local);
}

void PictureWindow::updateTitleBarVisibility() {
    const bool autoHidden = _titleBarAutoHidden || isFullScreen();
    setTitleBarViewHidden(autoHidden && !pointerInHoverStrip());
    updateToolBarVisibility();
}

void PictureWindow::setTitleBarHidden(bool hidden) {
    setTitleBarViewHidden(hidden);
    updateToolBarVisibility();
}

void PictureWindow::setTitleBarViewHidden(bool hidden) {
    if (!_titleBarView) return;
    const bool toolBarShown = !isTitleBarHidden() && _toolBar && !_toolBar->isHidden();
    _titleBarView->setHidden(hidden);
    // The content reaches under the title bar: while it shows it covers the content's top. The
    // strip revealed in full screen lies over the content and moves nothing.
    setTitleBarOverlap(hidden || isFullScreen() ? 0 : _titleBarView->frame().height());
    // The toolbar goes with the title bar: it forgets its hover and its tip.
    if (hidden && toolBarShown) _toolBar->viewDidHide();
}

void PictureWindow::setToolBarHidden(bool hidden) {
    if (!_toolBar) return;
    const bool wasShown = !_toolBar->isHidden();
    _toolBar->setHidden(hidden);
    if (hidden && wasShown) _toolBar->viewDidHide();
    // A hidden bar's title is left as it was (pictures may have been stepped through meanwhile):
    // it names what the window shows again as it comes back.
    if (!hidden && !wasShown) updateTitle();
}

void PictureWindow::updateToolBarVisibility() {
    if (isTitleBarHidden()) return;
    if (_toolBarAutoHidden && !pointerInHoverStrip()) return setToolBarHidden(true);
    if (!_toolBar) {
        setToolBar(PictureToolBar::init());
    } else {
        setToolBarHidden(false);
        layoutToolBar();
    }
    updateTitle();
}

void PictureWindow::pointerMoved() {
    // A window frozen for a swap takes no pointer moves: its title bar stays hidden.
    if (!isVisible() || isFrozenForSwap()) return;
    if (_titleBarAutoHidden || isFullScreen()) {
        const bool inside = pointerInHoverStrip();
        if (inside == isTitleBarHidden()) setTitleBarHidden(!inside);
    } else if (_toolBarAutoHidden && _toolBar) {
        const bool inside = pointerInHoverStrip();
        if (inside == _toolBar->isHidden()) setToolBarHidden(!inside);
    }
}

// --- title ---

std::pair<std::string, std::optional<std::string>> PictureWindow::titleText() const {
    std::pair<std::string, std::optional<std::string>> title{"Glintmosaic", std::nullopt};
    if (const auto& solo = _picBody->soloView()) {
        const auto& picture = solo->imageRef();
        if (!picture) return title;
        title = {picture->path(), picture->path()};
        const auto& scanner = solo->scanner();
        if (!scanner) return title;
        const auto index = scanner->indexOfImage(picture);
        const auto count = scanner->images()->size();
        if (index && count > 0) {
            title.first =
                countedTitle(std::to_string(*index + 1).append("/").append(std::to_string(count)),
                             picture->path());
        }
    } else if (const auto& grid = _picBody->thumbView()) {
        const auto scanner = grid->scanner();
        if (!scanner) return title;
        title.second = scanner->url();
        title.first =
            countedTitle(std::to_string(scanner->images()->size()), title.second.value_or(""));
    }
    return title;
}

void PictureWindow::updateTitle() {
    if (isTitleBarHidden() || !_toolBar || _toolBar->isHidden()) return;
    const auto [text, url] = titleText();
    _toolBar->setTitle(text, url);
}

// --- feedback ---

void PictureWindow::prompt(std::optional<icons::IconId> icon, std::optional<std::string> text,
                           std::optional<double> duration) {
    widgets::PromptManager::show(*_overlay, labelIcon(icon), std::move(text), duration);
}

void PictureWindow::promptError(std::optional<icons::IconId> icon, std::optional<std::string> text,
                                std::optional<double> duration) {
    widgets::PromptManager::showError(*_overlay, labelIcon(icon), std::move(text), duration);
}

void PictureWindow::promptErrorWithImage(const platform::Image& image, const std::string& text,
                                         std::optional<double> duration) {
    widgets::PromptManager::showError(*_overlay, widgets::LabelIcon::bitmap(image), text, duration);
}

void PictureWindow::promptErrorAndBounce(foundation::AnimateFlags flags,
                                         std::optional<icons::IconId> icon,
                                         std::optional<std::string> text,
                                         std::optional<double> duration) {
    if (icon || text) promptError(icon, std::move(text), duration);
    if (flags == foundation::AnimateFlags::none) return;
    foundation::Tween::bounceWindow(std::static_pointer_cast<platform::Window>(shared_from_this()),
                                    flags, {}, kBounceDistance, kBounceDuration);
}

// The spinner shows centred over the body but above the picture or grid the body holds.
void PictureWindow::showLoading(double delay) {
    widgets::LoadingManager::show(_loadingStage, delay, kSpinnerSize);
}

void PictureWindow::hideLoading() {
    widgets::LoadingManager::hide(widgets::LoadingTarget(_loadingStage));
}

void PictureWindow::showToolTip(const std::string& text, const platform::Layer& anchor) {
    // The anchor's origin in the content view's layer (the overlay's, which covers it exactly):
    // walk up through its superlayers.
    Point origin = anchor.frame().origin;
    auto layer = anchor.superlayer();
    while (layer && layer != _content->layer()) {
        origin = layer->convertToSuperlayer(origin);
        layer = layer->superlayer();
    }
    if (!layer) {
        // The anchor lies in a subview's tree (the toolbar's): add that view's place.
        if (_toolBar) origin = _toolBar->convertPointToView(origin, _content.get());
    }
    widgets::TipLayer::showShared(_overlay->layer(), text, {origin, anchor.frame().size});
}

void PictureWindow::hideToolTip() {
    widgets::TipLayer::hideShared();
}

// --- what the commands and the solo view ask ---

std::optional<foundation::ScannerSortKey> PictureWindow::shownSortKey() const {
    if (auto scanner = _picBody->scanner()) return scanner->sortKey();
    return std::nullopt;
}

std::optional<platform::Size> PictureWindow::screenSize() const {
    const Rect screen = screenFrame();
    if (screen.isEmpty()) return std::nullopt;
    return screen.size;
}

foundation::Config* PictureWindow::controllerConfig() {
    auto* controller = owner();
    return controller ? &controller->config() : nullptr;
}

void PictureWindow::toggleInspector() {
    if (auto* controller = owner()) controller->toggleInspector();
}

void PictureWindow::revealInFileManager(const std::string& path) {
    // A picture inside an archive is no file: the archive is shown in its place.
    std::filesystem::path shown = path;
    while (commands::isArchiveMember(shown.string()) && shown.has_parent_path()) {
        shown = shown.parent_path();
    }
    platform::revealInFileManager({shown.string()});
}

}  // namespace gm::app
