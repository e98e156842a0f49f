// SPDX-License-Identifier: MIT
// The preferences window's editor panels and prompts.
#include "platform/views/mouse_transparency.h"
#include "preferences/panel_look.h"
#include "preferences/preferences_controller.h"
#include "widgets/cover_view.h"
#include "widgets/prompt_manager.h"

namespace gm::preferences {
namespace {

constexpr double kCoverFade = 0.2;

}  // namespace

void PreferencesController::showPanel(const std::shared_ptr<platform::View>& view) {
    const auto content = _window ? _window->contentView() : nullptr;
    if (!content) return;
    const auto current = _panelHolder.lock();
    if (current == view) return;
    if (current) current->removeFromSuperview();
    _panelHolder = view;
    widgets::CoverView::showCover(*content, nullptr, nullptr, kCoverFade);
    content->addSubview(view);
    if (auto* panel = dynamic_cast<PanelView*>(view.get())) panel->viewDidMoveToSuperview();
    // The cover takes the pointer; the keyboard goes to the panel and stays there.
    _window->setKeyboardScope(view);
}

void PreferencesController::hidePanel() {
    // The page's control that had the keyboard takes it back before the panel goes.
    if (_window) _window->setKeyboardScope(nullptr);
    if (const auto current = _panelHolder.lock()) current->removeFromSuperview();
    _panelHolder.reset();
    const auto content = _window ? _window->contentView() : nullptr;
    if (content) widgets::CoverView::hideCover(*content, nullptr, kCoverFade);
}

platform::View& PreferencesController::promptView(platform::View& content) {
    if (!_promptView) {
        _promptView = std::make_shared<platform::View>(content.bounds());
        _promptView->setAutoresizingMask(platform::AutoresizingMask::widthSizable |
                                         platform::AutoresizingMask::heightSizable);
        platform::setIgnoresMouseEvents(*_promptView, true);
    }
    _promptView->setFrame(content.bounds());
    // Panels and covers come and go above it: it goes back on top for every prompt.
    const auto& subviews = content.subviews();
    if (subviews.empty() || subviews.back() != _promptView) content.addSubview(_promptView);
    return *_promptView;
}

void PreferencesController::prompt(const icons::IconRef& icon, std::optional<std::string> text) {
    const auto content = _window ? _window->contentView() : nullptr;
    if (content) widgets::PromptManager::show(promptView(*content), icon, std::move(text));
}

void PreferencesController::promptError(const icons::IconRef& icon,
                                        std::optional<std::string> text) {
    const auto content = _window ? _window->contentView() : nullptr;
    if (content) widgets::PromptManager::showError(promptView(*content), icon, std::move(text));
}

}  // namespace gm::preferences
