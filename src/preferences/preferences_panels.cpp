// SPDX-License-Identifier: MIT
// The preferences window's editor panels and prompts.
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
}

void PreferencesController::hidePanel() {
    if (const auto current = _panelHolder.lock()) current->removeFromSuperview();
    _panelHolder.reset();
    const auto content = _window ? _window->contentView() : nullptr;
    if (content) widgets::CoverView::hideCover(*content, nullptr, kCoverFade);
}

void PreferencesController::prompt(const icons::IconRef& icon, std::optional<std::string> text) {
    const auto content = _window ? _window->contentView() : nullptr;
    if (content) widgets::PromptManager::show(*content, icon, std::move(text));
}

void PreferencesController::promptError(const icons::IconRef& icon,
                                        std::optional<std::string> text) {
    const auto content = _window ? _window->contentView() : nullptr;
    if (content) widgets::PromptManager::showError(*content, icon, std::move(text));
}

}  // namespace gm::preferences
