// SPDX-License-Identifier: MIT
#pragma once

// A toast inside a window: a rounded label that places itself in its host layer by a position
// style, pops in, stays for its time and fades away, and keeps its place while the host is
// resized. It is never wider than its host less a margin on each side: a longer text is cut.
// Its timer holds it weakly: a prompt that has gone gets no callback. Main thread only.

#include <memory>
#include <optional>

#include "widgets/label_layer.h"
#include "widgets/position_style.h"

namespace gm::widgets {

class PromptLayer : public LabelLayer {
  public:
    const std::optional<PositionStyle>& positionStyle() const { return _positionStyle; }
    // Places the layer by the style at once (nothing while it has no superlayer).
    void setPositionStyle(std::optional<PositionStyle> style);
    // Fits the width to the host, then places the layer by the style.
    void layoutPosition();

    // Adds itself to `parent`, pops in over 0.2 s, and starts hiding `shownTime` seconds later.
    PromptLayer& show(const std::shared_ptr<platform::Layer>& parent, double shownTime);
    // Swells a little, then shrinks to half size while fading out over 0.3 s, and leaves its
    // superlayer.
    void hide();

    void resizeWithOldSuperlayerSize(Size oldSize) override;

    // The room kept free between a prompt and each side of its host.
    static constexpr double kHostMargin = 10;

  private:
    // Sized to its content when that fits beside the margins, else laid out that wide.
    void fitWidthToHost();

    std::optional<PositionStyle> _positionStyle;
};

}  // namespace gm::widgets
