// SPDX-License-Identifier: MIT
#include "preferences/panel_look.h"

#include "foundation/geometry_helpers.h"
#include "platform/graphics/system_colors.h"

namespace gm::preferences {

void applyPanelLook(platform::View& panel) {
    const auto& layer = panel.layer();
    layer->setBackgroundColor(platform::windowBackgroundColor());
    layer->setBorderColor(platform::separatorColor());
    layer->setBorderWidth(1);
    layer->setCornerRadius(10);
    // No shadow: a view paints only inside its own rect, where a shadow would show as grey
    // corners outside the rounded border and nowhere else.
    panel.setAutoresizingMask(platform::AutoresizingMask::minXMargin);
}

void centreInSuperview(platform::View& panel) {
    const auto superview = panel.superview();
    if (!superview) return;
    const platform::Size own = panel.frame().size;
    panel.setFrame(foundation::centeredRect(own, superview->bounds().size));
}

}  // namespace gm::preferences
