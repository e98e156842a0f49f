// SPDX-License-Identifier: MIT
#pragma once

// The illustration of an empty window: three instant-photo cards in translucent gray, laid on
// each other in an arrangement that hints at the display mode. The layer animates by drawing
// again: a tween moves `progress` between the `starts` (0) and the `ends` (1) arrangement.
// Tween callbacks hold the layer weakly, except the fade-out's end, which removes it.
// Main thread only; make it with EmptyBackgroundLayer::make.

#include <array>
#include <memory>

#include "foundation/shared_enums.h"
#include "foundation/tween.h"
#include "platform/graphics/drawing_context.h"
#include "platform/layers/layer.h"

namespace gm::widgets {

class EmptyBackgroundLayer : public platform::Layer {
  public:
    // One card's offset in points from the centred place and its turn in degrees.
    struct Card {
        double x = 0;
        double y = 0;
        double r = 0;
        friend bool operator==(const Card&, const Card&) = default;
    };
    using Arrangement = std::array<Card, 3>;

    static constexpr platform::Size cardSize{93, 106};
    static const platform::Color& cardColor();
    static const Arrangement& neutral();
    static const Arrangement& soloRest();
    static const Arrangement& adaptiveRest();
    static const Arrangement& masonryRest();
    static const Arrangement& adaptiveSpread();
    static const Arrangement& masonrySpread();
    static const Arrangement& scattered();
    static const Arrangement& flyAway();

    // A 1000 x 1000 point layer at the main screen's scale.
    static std::shared_ptr<EmptyBackgroundLayer> make();

    bool isFlipped = false;
    double progress = 0;
    Arrangement starts{};
    Arrangement ends{};
    double endAlpha = 1;
    foundation::DisplayMode displayMode = foundation::DisplayMode::solo;
    const std::shared_ptr<foundation::Tween>& tween() const { return _tween; }

    // Centres the layer on its superlayer, without animation.
    void layout();
    void draw(platform::DrawingContext& context) const;
    void drawCard(platform::DrawingContext& context, bool last, double x, double y, double r) const;

    // From what is shown to the mode's rest arrangement (neutral with reset), in 0.3 s.
    void show(foundation::DisplayMode mode, bool reset);
    void expand();    // progress up to 1 in 0.2 s
    void collapse();  // progress down to 0 in 0.2 s
    // To the fly-away arrangement while fading out in 0.2 s, then leaves the superlayer.
    void fadeOut();

    void resizeWithOldSuperlayerSize(platform::Size oldSize) override;

  private:
    // Ticks that move progress by less than 0.01 are skipped, except the last.
    void setRisingTick();
    void setFallingTick();
    void apply(double value);

    std::shared_ptr<foundation::Tween> _tween = foundation::Tween::init();
};

}  // namespace gm::widgets
