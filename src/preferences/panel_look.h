// SPDX-License-Identifier: MIT
#pragma once

// The look and placement shared by the editor panels shown over the preferences window: a
// rounded, bordered card kept centred in the view it is added to. Main thread only.

#include "platform/views/view.h"

namespace gm::preferences {

void applyPanelLook(platform::View& panel);
// The panel's own size centred in its superview's bounds; nothing without a superview.
void centreInSuperview(platform::View& panel);

// The base of the panels: centred when added and whenever the superview resizes.
class PanelView : public platform::View {
  public:
    using View::View;
    void resizeWithOldSuperviewSize(platform::Size) override { centreInSuperview(*this); }
    // Call after adding the panel to a superview.
    void viewDidMoveToSuperview() { centreInSuperview(*this); }
};

}  // namespace gm::preferences
