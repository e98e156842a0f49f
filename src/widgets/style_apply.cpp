// SPDX-License-Identifier: MIT
// The appliers of a style to views: only present fields, and only where they differ, so that
// applying the same style again writes nothing.

#include "platform/views/view.h"
#include "widgets/style.h"

namespace gm::widgets {

bool Style::applyToView(platform::View& view) const {
    bool changed = false;
    if (auto* field = dynamic_cast<StyledTextField*>(&view)) changed = applyToTextField(*field);
    return applyToViewBox(view) || changed;
}

bool Style::applyToTextField(StyledTextField& field) const {
    bool changed = false;
    const TextAlignment wanted = alignment.value_or(TextAlignment::left);
    if (field.alignment() != wanted) {
        field.setAlignment(wanted);
        changed = true;
    }
    if (field.textColor() != color) {
        field.setTextColor(color);
        changed = true;
    }
    if (font && !(field.font() == *font)) {
        field.setFont(*font);
        changed = true;
    }
    field.setSelectable(selectable);
    return changed;
}

bool Style::applyToViewBox(platform::View& view) const {
    bool changed = false;
    const auto& layer = view.layer();
    if (background && layer->backgroundColor() != background) {
        changed = true;
        // A view without a layer backing reads as having no background: a clear background
        // takes the backing (and so the colour) away rather than painting a clear fill.
        const bool clear = *background == Color::clear();
        layer->setBackgroundColor(clear ? std::nullopt : background);
    }
    if (radius && *radius > 0) {
        layer->setCornerRadius(*radius);
        layer->setMasksToBounds(true);
    }
    if (opacity) view.setAlphaValue(*opacity);
    const Rect clamped = clampRect(view.frame());
    if (clamped != view.frame()) {
        view.setFrame(clamped);
        changed = true;
    }
    return changed;
}

}  // namespace gm::widgets
