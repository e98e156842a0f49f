// SPDX-License-Identifier: MIT
#include "widgets/prompt_manager.h"

#include "foundation/colors.h"
#include "foundation/fonts.h"
#include "platform/application/beep.h"
#include "platform/graphics/system_colors.h"
#include "widgets/prompt_layer.h"

namespace gm::widgets {
namespace {

// Builds prompts for a host layer and hands each one to its own show animation. show and showError
// both end in showOnLayer, which first sends the host's current prompts away, then prepares the
// new one while it is still transparent, and shows it last. Whether a text is present decides the
// default style, the placement and the default time. No list of prompts is kept here: hideAll
// finds them among the host's sublayers.
constexpr double kTextTop = 60;
constexpr Size kIconOnlySize{60, 60};
// Bytes kept of each end of a longer line: more than any window shows of either half once the
// line is cut in the middle, and little enough to lay out at once (a script may print
// megabytes on one line).
constexpr std::size_t kLineEndBytes = 2048;

// UTF-8 marks every byte after the first of a sequence with the top bits 10. In E2 80 A6 the last
// two bytes match, while E2 & C0 gives C0 and does not.
bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text with the middle of every very long line left out, cut between UTF-8 sequences.
std::string withoutLongMiddles(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    // The bound includes text.size() so that an empty text, or the empty line after a final
    // newline, gets its own pass, which appends nothing and breaks.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The 3 is the length of the ellipsis in UTF-8, so a cut never makes a line longer: 4099
        // bytes stay whole, and 4100 become at most 2048 + 3 + 2048.
        if (end - start <= 2 * kLineEndBytes + 3) {
            out.append(text, start, end - start);
        } else {
            // Both cuts move outwards, away from the middle, so a character lying across one is
            // dropped whole. If a three-byte character starts at byte 2047 of the line, head steps
            // from 2048 back to 2047.
            std::size_t head = start + kLineEndBytes;
            while (head > start && continuationByte(text[head])) --head;
            std::size_t tail = end - kLineEndBytes;
            while (tail < end && continuationByte(text[tail])) ++tail;
            out.append(text, start, head - start);
            out += "\u2026";
            out.append(text, tail, end - tail);
        }
        if (end == text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

Style promptStyle(Style::Edge edge, Color background, double radius) {
    return Style(Style::Init{.color = Color{1, 1, 1, 1},
                             .font = foundation::systemFont14(),
                             .alignment = platform::TextAlignment::center,
                             .edge = edge,
                             .background = background,
                             .radius = radius});
}

}  // namespace

// Built on the first call and shared from then on, so the returned reference stays valid between
// calls.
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
    // The style is passed explicitly because showOnLayer would otherwise pick the text or icon
    // look; an error with only an icon gets the error colours too.
    show(view, icon, std::move(text), duration, errorStyle());
    platform::beep();
}

std::shared_ptr<PromptLayer> PromptManager::showOnLayer(
    const std::shared_ptr<platform::Layer>& layer, const LabelIcon& icon,
    std::optional<std::string> text, std::optional<double> duration,
    const std::optional<Style>& style) {
    if (!layer) return nullptr;
    // Must come before the new prompt joins the layer, or hideAll would find that one as well and
    // hide it at once.
    hideAll(*layer);
    auto prompt = std::make_shared<PromptLayer>();
    prompt->setZPosition(10);
    prompt->setOpacity(0);
    // Presence counts, not length: an empty string still takes the text branch and its 2 s
    // default.
    const bool hasText = text.has_value();
    if (hasText) {
        prompt->setIconAndText(icon, withoutLongMiddles(*text), style ? style : textStyle());
        // Its own lines, each cut in the middle when the prompt meets the sides of its host.
        prompt->textLayer()->setWrapped(false);
        prompt->textLayer()->setTruncationMode(platform::TextTruncation::middle);
        prompt->setPositionStyle(PositionStyle{{}, {}, kTextTop, {}, true, false});
    } else {
        prompt->setIconAndSize(icon, kIconOnlySize, style ? style : iconStyle());
        prompt->setPositionStyle(PositionStyle::centered(true));
    }
    prompt->show(layer, duration.value_or(hasText ? 2.0 : 1.0));
    return prompt;
}

void PromptManager::hideAll(platform::Layer& layer) {
    // Walks a copy of the list: a hidden prompt leaves its superlayer, and a change to the live
    // list would upset the loop.
    for (const auto& sublayer : std::vector(layer.sublayers())) {
        if (auto prompt = std::dynamic_pointer_cast<PromptLayer>(sublayer)) prompt->hide();
    }
}

}  // namespace gm::widgets
