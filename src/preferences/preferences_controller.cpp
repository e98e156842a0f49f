// SPDX-License-Identifier: MIT
#include "preferences/preferences_controller.h"

#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "icons/icons.h"
#include "platform/application/application_icon.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"
#include "platform/views/text_editor_view.h"
#include "platform/windows/keyboard_return.h"
#include "preferences/checkbox.h"
#include "preferences/general_preferences_view.h"
#include "preferences/mouse_preferences_view.h"
#include "preferences/shortcut_preferences_view.h"
#include "widgets/cover_view.h"
#include "widgets/label_view.h"

#ifndef GM_VERSION
#define GM_VERSION ""
#endif

namespace gm::preferences {
namespace {

using foundation::localized;
using platform::Rect;

constexpr double kHeaderHeight = 32;
constexpr double kIconSize = 120;

// The side bar is a plain panel a shade darker than the window.
platform::Color sideBarColor() {
    // Each colour channel is scaled by 0.94, so a channel of 1.0 becomes 0.94. Alpha is fixed at
    // 1, which keeps the bar opaque whatever alpha the window colour has.
    const platform::Color base = platform::windowBackgroundColor();
    constexpr double kShade = 0.94;
    return {base.red * kShade, base.green * kShade, base.blue * kShade, 1};
}

platform::Image iconImage() {
    const double scale = icons::Icons::screenScale();
    // The size asked for is in pixels, so a scale of 2 asks for 240. If no image comes back, the
    // drawn picture stands in, and failing that a null image.
    platform::Image image = platform::applicationIconImage(int(kIconSize * scale));
    if (!image.isNull()) return image;
    const auto drawn = icons::Icons::picture()->image(platform::Size{kIconSize, kIconSize});
    return drawn ? drawn->image : platform::Image();
}

}  // namespace

std::shared_ptr<PreferencesController> PreferencesController::make(Page page,
                                                                   std::uint64_t physicalMemory) {
    // Building is a step of its own because weak_from_this() is empty until a shared_ptr owns the
    // controller. It must precede show(), which uses the switcher and the page rect.
    auto controller = std::make_shared<PreferencesController>(physicalMemory);
    controller->build();
    controller->show(page);
    return controller;
}

PreferencesController::PreferencesController(std::uint64_t physicalMemory)
    : _physicalMemory(physicalMemory) {}

PreferencesController::~PreferencesController() {
    // The monitor and the window may outlast this object, so both are cut off from it here. The
    // window is null if build() never ran.
    platform::EventMonitors::remove(_escMonitor);
    if (_window) _window->setDelegate({});
}

std::string PreferencesController::versionText() {
    const std::string version = GM_VERSION;
    return "Version: " + (version.empty() ? std::string("1.0.0") : version);
}

void PreferencesController::build() {
    _window = std::make_shared<platform::Window>(Rect{0, 0, kWindowSize.width, kWindowSize.height});
    _window->setResizable(false);
    _window->setMinSize(kWindowSize);
    _window->setMaxSize(kWindowSize);
    _window->setTitleBarHeight(kHeaderHeight);
    _window->setTitle(localized("Preferences"));
    _window->setDelegate(weak_from_this());
    auto content =
        std::make_shared<platform::View>(Rect{0, 0, kWindowSize.width, kWindowSize.height});
    content->layer()->setBackgroundColor(platform::windowBackgroundColor());
    _window->setContentView(content);
    buildSideBar(*content);
    // The page rect is x 160, y 5, 440 wide and 450 high, so it ends at 455, below the header
    // strip that starts at 468. It must be set before buildSwitcher(), which centres the switcher
    // in it.
    _rightRect = {kSideBarWidth, 5, kWindowSize.width - kSideBarWidth, kWindowSize.height - 50};
    buildSwitcher(*content);
    buildTitleBar(*content);
    const Rect screen = platform::Window::mainScreenVisibleFrame();
    _window->setFrameOrigin(
        {screen.midX() - kWindowSize.width / 2, screen.midY() - kWindowSize.height / 2});
}

void PreferencesController::buildSideBar(platform::View& content) {
    // The bar takes the full height, header strip included; the title bar is added later and so
    // lies over its top. Here y grows upwards: the version sits at the bottom, the icon above the
    // name.
    auto side = std::make_shared<platform::View>(Rect{0, 0, kSideBarWidth, kWindowSize.height});
    side->layer()->setBackgroundColor(sideBarColor());
    auto icon = std::make_shared<platform::View>(Rect{20, 290, kIconSize, kIconSize});
    icon->layer()->setContents(iconImage());
    icon->layer()->setContentsGravity(platform::ContentsGravity::resizeAspect);
    side->addSubview(icon);
    side->addSubview(widgets::LabelView::make(
        "Glintmosaic", platform::Font::system(22), platform::labelColor(),
        platform::TextAlignment::center, {0, 255}, platform::Size{kSideBarWidth, 30}));
    side->addSubview(widgets::LabelView::make(
        versionText(), foundation::systemFont12(), platform::Color::gray(0.5),
        platform::TextAlignment::center, {0, 10}, platform::Size{kSideBarWidth, 20}));
    content.addSubview(side);
}

void PreferencesController::buildSwitcher(platform::View& content) {
    _navButton = std::make_shared<widgets::ButtonGroup>(Rect{250, 468, 240, 26});
    // The order of the items is a contract: their indexes 0, 1 and 2 are the ones clickNav() reads
    // and the show methods select.
    _navButton->addItem(icons::Icons::general(), localized("General"));
    _navButton->addItem(icons::Icons::shortcut(), localized("Shortcut"));
    _navButton->addItem(icons::Icons::mouse(), localized("Mouse"));
    _navButton->target = weak_from_this();
    _navButton->selector = widgets::Selector{"clickNav:"};
    _navButton->sizeToFit();
    Rect frame = _navButton->frame();
    // Centred over the page area once the localized titles have set the width: a group 240 wide
    // starts at 160 + (440 - 240) / 2 = 260.
    frame.origin.x = kSideBarWidth + (_rightRect.width() - frame.width()) * 0.5;
    _navButton->setFrame(frame);
    content.addSubview(_navButton);
}

void PreferencesController::buildTitleBar(platform::View& content) {
    // Only as wide as its close button: the switcher beside it keeps its presses.
    _titleBar = std::make_shared<app::TitleBarView>(
        Rect{0, kWindowSize.height - kHeaderHeight, 0, kHeaderHeight}, 1);
    // The bar is made with no width, because the place of its button can be asked only once it
    // exists.
    _titleBar->setFrameSize(
        {_titleBar->buttonRect(0).maxX() + app::TitleBarView::kButtonsInset, kHeaderHeight});
    std::weak_ptr<PreferencesController> weak = weak_from_this();
    _titleBar->onClose = [weak] {
        // The controller owns the bar, so a strong capture would be a cycle. The locked pointer
        // keeps the controller alive through the close, whose callback may drop its last other
        // owner.
        if (const auto self = weak.lock()) self->_window->performClose();
    };
    content.addSubview(_titleBar);
    _escMonitor = platform::EventMonitors::addLocal(
        platform::maskOf(platform::EventType::keyDown),
        [weak](const platform::Event& event) -> std::optional<platform::Event> {
            const auto self = weak.lock();
            // Returning no event swallows the key; other events go on unchanged.
            if (self && self->handleEsc(event)) return std::nullopt;
            return event;
        });
}

bool PreferencesController::handleEsc(const platform::Event& event) {
    constexpr int kEscapeKeyCode = 0x35;
    using platform::ModifierFlags;
    // Only these four modifiers count, so Esc still works with Caps Lock on, while Shift+Esc is
    // passed on.
    const auto held = event.modifierFlags & (ModifierFlags::command | ModifierFlags::shift |
                                             ModifierFlags::option | ModifierFlags::control);
    if (event.keyCode != kEscapeKeyCode || held != ModifierFlags::none) return false;
    if (platform::Window::keyWindow() != _window || keyFieldCapturing()) return false;
    // An open panel goes first, so with one showing it takes two presses to close the window.
    if (_panelHolder.lock()) {
        hidePanel();
    } else {
        _window->performClose();
    }
    return true;
}

bool PreferencesController::keyFieldCapturing() const {
    const auto editor =
        std::dynamic_pointer_cast<platform::TextEditorView>(_window->firstResponder());
    return editor && editor->takesEveryKey();
}

void PreferencesController::setRightView(std::shared_ptr<platform::View> view) {
    // The member changes at once, so isShowing() answers for the chosen page even before it is on
    // screen. The block adds whatever page is current when it runs: after two switches in one
    // turn, the first block already adds the last page. Capturing the replaced view keeps it alive
    // until then, even if one of its own controls asked for the switch.
    std::shared_ptr<platform::View> replaced = std::move(_rightView);
    _rightView = std::move(view);
    // The swap shows one turn of the main queue later, as the page's own setup has finished.
    std::weak_ptr<PreferencesController> weak = weak_from_this();
    platform::mainAsync([weak, replaced] {
        const auto self = weak.lock();
        if (!self) return;
        if (replaced) replaced->removeFromSuperview();
        const auto& content = self->_window ? self->_window->contentView() : nullptr;
        if (!self->_rightView || !content) return;
        // Under an open panel's cover, so the panel keeps the input.
        const auto cover = widgets::CoverView::coverView(*content);
        content->addSubviewBelow(self->_rightView, cover.get());
    });
}

template <class PageView>
bool PreferencesController::isShowing() const {
    // The cast of a null pointer is null, so this is false before the first page is set.
    return dynamic_cast<PageView*>(_rightView.get()) != nullptr;
}

void PreferencesController::show(Page page) {
    switch (page) {
        case Page::General:
            return showGeneral();
        case Page::Shortcut:
            return showShortcut();
        case Page::Mouse:
            return showMouse();
    }
}

void PreferencesController::showGeneral() {
    // The index is set before the early return, so the switcher is right even when the page stays.
    // That return keeps the existing page instead of building another.
    _navButton->setSelectedIndex(0);
    if (isShowing<GeneralPreferencesView>()) return;
    setRightView(GeneralPreferencesView::make(_rightRect, weak_from_this(), _physicalMemory));
}

void PreferencesController::showShortcut() {
    _navButton->setSelectedIndex(1);
    if (isShowing<ShortcutPreferencesView>()) return;
    setRightView(ShortcutPreferencesView::make(_rightRect, weak_from_this()));
}

void PreferencesController::showMouse() {
    _navButton->setSelectedIndex(2);
    if (isShowing<MousePreferencesView>()) return;
    setRightView(MousePreferencesView::make(_rightRect));
}

void PreferencesController::clickNav(widgets::ButtonGroup& sender) {
    switch (sender.selectedIndex()) {
        case 0:
            return showGeneral();
        case 1:
            return showShortcut();
        case 2:
            return showMouse();
        default:
            return;
    }
}

void PreferencesController::showWindow() {
    const auto holder = platform::Window::keyWindow();
    // This must be read before the window takes the keyboard. When this window already has it, the
    // earlier holder is kept, so showing it again doesn't lose the way back.
    if (holder && holder != _window) _cameFrom = holder;
    _window->makeKeyAndOrderFront();
}

void PreferencesController::performAction(const widgets::Selector& selector,
                                          platform::View& sender) {
    if (selector.name != "clickNav:") return;
    if (auto* group = dynamic_cast<widgets::ButtonGroup*>(&sender)) clickNav(*group);
}

void PreferencesController::windowWillClose(platform::Window&) {
    // The callback may release the last owner, as the one set by openPreferences() does with its
    // instance, so the controller holds itself until the end. The callback is copied for the same
    // reason: it may replace or clear the member while running.
    const auto keep = shared_from_this();
    platform::returnKeyboard(_cameFrom);
    const auto callback = onClose;
    if (callback) callback();
}

std::shared_ptr<platform::ButtonControl> PreferencesController::makeCheckbox(
    std::int64_t tag, const std::string& title, bool state,
    platform::ButtonControl::Action action) {
    // The namespace must be spelled out: unqualified, the name would find this member and call
    // itself.
    return preferences::makeCheckbox(tag, title, state, std::move(action));
}

}  // namespace gm::preferences
