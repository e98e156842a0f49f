// SPDX-License-Identifier: MIT
#include "widgets/prompt_manager.h"

#include "foundation/colors.h"
#include "foundation/fonts.h"
#include "platform/application/beep.h"
#include "platform/graphics/system_colors.h"
#include "widgets/prompt_layer.h"

namespace gm::widgets {
namespace {

constexpr double kTextTop = 60;
constexpr Size kIconOnlySize{60, 60};

Style promptStyle(Style::Edge edge, Color background, double radius) {
    return Style(Style::Init{.color = Color{1, 1, 1, 1},
                             .font = foundation::systemFont14(),
                             .alignment = platform::TextAlignment::center,
                             .edge = edge,
                             .background = background,
                             .radius = radius});
}

}  // namespace

const Style& PromptManager::iconStyle() {
    static const Style style = promptStyle(Style::Edge::all(10), foundation::overlayColor(), 10);
    return style;
}

const Style& PromptManager::textStyle() {
    static const Style style =
        promptStyle(Style::Edge::symmetric(10, 5), platform::controlAccentColor(), 5);
    return style;
}

const Style& PromptManager::errorStyle() {
    static const Style style =
        promptStyle(Style::Edge::symmetric(10, 5), foundation::warningColor(), 5);
    return style;
}

void PromptManager::show(platform::View& view, const LabelIcon& icon,
                         std::optional<std::string> text, std::optional<double> duration,
                         const std::optional<Style>& style) {
    showOnLayer(view.layer(), icon, std::move(text), duration, style);
}

void PromptManager::showError(platform::View& view, const LabelIcon& icon,
                              std::optional<std::string> text, std::optional<double> duration) {
    show(view, icon, std::move(text), duration, errorStyle());
    platform::beep();
}

std::shared_ptr<PromptLayer> PromptManager::showOnLayer(
    const std::shared_ptr<platform::Layer>& layer, const LabelIcon& icon,
    std::optional<std::string> text, std::optional<double> duration,
    const std::optional<Style>& style) {
    if (!layer) return nullptr;
    hideAll(*layer);
    auto prompt = std::make_shared<PromptLayer>();
    prompt->setZPosition(10);
    prompt->setOpacity(0);
    const bool hasText = text.has_value();
    if (hasText) {
        prompt->setIconAndText(icon, std::move(text), style ? style : textStyle());
        prompt->setPositionStyle(PositionStyle{{}, {}, kTextTop, {}, true, false});
    } else {
        prompt->setIconAndSize(icon, kIconOnlySize, style ? style : iconStyle());
        prompt->setPositionStyle(PositionStyle::centered(true));
    }
    prompt->show(layer, duration.value_or(hasText ? 2.0 : 1.0));
    return prompt;
}

void PromptManager::hideAll(platform::Layer& layer) {
    for (const auto& sublayer : std::vector(layer.sublayers())) {
        if (auto prompt = std::dynamic_pointer_cast<PromptLayer>(sublayer)) prompt->hide();
    }
}

}  // namespace gm::widgets
