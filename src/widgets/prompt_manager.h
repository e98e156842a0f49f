// SPDX-License-Identifier: MIT
#pragma once

// Shows prompts (PromptLayer) over a view: one at a time per host, the newest sending the
// others into their hide animation. Texts are shown as plain text. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/views/view.h"
#include "widgets/label_icon.h"
#include "widgets/style.h"

namespace gm::widgets {

class PromptLayer;

struct PromptManager {
    PromptManager() = delete;

    // The three looks: an icon alone, a text (with or without an icon), and an error.
    static const Style& iconStyle();
    static const Style& textStyle();
    static const Style& errorStyle();

    // Shows a prompt over the view; the style, when given, is used instead of the default.
    // The shown time defaults to 2 s with a text and 1 s without.
    static void show(platform::View& view, const LabelIcon& icon, std::optional<std::string> text,
                     std::optional<double> duration = {}, const std::optional<Style>& style = {});
    // A prompt in the error style, then the alert sound.
    static void showError(platform::View& view, const LabelIcon& icon,
                          std::optional<std::string> text, std::optional<double> duration = {});
    static std::shared_ptr<PromptLayer> showOnLayer(const std::shared_ptr<platform::Layer>& layer,
                                                    const LabelIcon& icon,
                                                    std::optional<std::string> text,
                                                    std::optional<double> duration,
                                                    const std::optional<Style>& style);
    // Sends every prompt on the host layer into its hide animation.
    static void hideAll(platform::Layer& layer);
};

}  // namespace gm::widgets
