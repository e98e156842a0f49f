// SPDX-License-Identifier: MIT
#include "widgets/empty_background_layer.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "icons/cg_path_maker.h"
#include "icons/path_program.h"
#include "platform/graphics/appearance.h"
#include "platform/layers/transaction.h"

namespace gm::widgets {
namespace {

using foundation::AnimationCurve;
using foundation::DisplayMode;
using Arrangement = EmptyBackgroundLayer::Arrangement;

// Draws a stack of three translucent cards and moves them by blending between two arrangements.
// The animation methods set the start and end arrangements and the direction of travel, then start
// the one tween they share. Its ticks write the progress through apply, which asks for a redraw,
// and draw blends every card's offset and turn by that progress before drawCard paints it. The
// tick handler is assigned before the tween starts, because the same tween serves both rising and
// falling progress.
constexpr double kSide = 1000;

// The card, its picture window, the landscape, the clearance around the card and the face,
// in card coordinates (origin at the top left, y down).
constexpr const char* kCardPaths[] = {
    "RR(0.5,0.5,92,105,3,3)",
    "R(8.486,8.817,77,69)",
    "M(58.379,43.458) C(54.965,43.456,57.438,41.953,55.901,41.953) L(46.206,57.47) "
    "C(42.215,57.911,45.268,58.965,43.47,59.168) L(39.606,55.311) "
    "C(35.047,55.311,38.348,54.055,36.299,54.054) L(19.09,71.161) "
    "C(20.029,73.325,17.832,72.411,18.259,73.321) L(38.278,73.326) L(39.382,73.329) "
    "L(61.071,73.321) L(73.97,73.323) C(75.486,70.702,75.745,73.327,76.427,72.207) "
    "L(58.379,43.458) Z M(29.951,42.036) C(35.771,36.217,33.166,42.036,35.771,39.431) "
    "C(29.951,30.398,35.771,33.003,33.166,30.398) C(24.132,36.217,26.737,30.398,24.132,33.004) "
    "C(29.951,42.036,24.132,39.431,26.737,42.036) Z",
    "RR(-2,-2,97,110,4.5,4.5)",
    "M(9.86,0) C(13.82,1.17,11.02,0,12.41,0.26) C(16.69,3.78,14.44,1.58,15.4,2.45) "
    "L(15.71,4.38) C(9.86,1.73,14.23,1.96,12.49,1.73) C(2.82,4.43,7.1,1.73,4.5,2.31) "
    "C(2.29,14.07,0.21,7.74,0.07,11.28) C(4.84,16.2,3.91,15.44,4.76,16.15) "
    "C(16.81,8.14,13.35,20.95,17.42,16.57) L(16.64,6.62) L(17.77,6.46) "
    "C(17.94,8.01,17.8,6.67,17.86,7.19) C(3.21,16.81,18.62,17.31,12.61,22.07) "
    "C(2.29,15.75,2.86,16.62,2.59,16.28) L(1.45,14.81) C(0.25,12.06,1.44,14.79,0.59,13.47) "
    "C(1.93,3.73,-0.32,9.63,0.02,6.14) C(9.86,0,3.83,1.32,6.76,0) Z "
    "M(4.8,10.79) C(7.84,13.53,5.5,12.69,6.86,13.22) C(11.75,13.05,8.49,13.74,9.79,13.58) "
    "L(11.95,14.17) C(9.58,15.02,10.91,14.69,10.12,14.97) C(6.8,14.61,8.31,15.13,6.82,14.62) "
    "C(4,11.85,5.66,14.2,4.78,13.84) L(4,11.24) L(4.8,10.79) Z "
    "M(11.61,7.61) L(12.78,8.52) L(11.61,10.79) L(10.31,10.22) L(11.61,7.61) Z "
    "M(6.75,5.38) L(7.84,6.01) L(6.79,8.99) L(5.75,8.34) C(6.01,6.95,5.81,7.77,5.89,7.31) "
    "C(6.75,5.38,6.13,6.6,6.38,6.07) Z",
};

// The values index kCardPaths, so both lists must keep the same order and length.
enum CardPath { kCard, kWindow, kLandscape, kClearance, kFace };

// The path texts are parsed once, on the first call, and the result is kept for the life of the
// program, so redrawing on every tick costs no parsing.
const std::vector<platform::Path>& cardPaths() {
    static const std::vector<platform::Path> paths = [] {
        std::vector<platform::Path> made;
        for (const char* text : kCardPaths) {
            made.push_back(icons::CGPathMaker::make(icons::parsePathProgram(text).assets));
        }
        return made;
    }();
    return paths;
}

}  // namespace

const platform::Color& EmptyBackgroundLayer::cardColor() {
    static const platform::Color color{0.5, 0.5, 0.5, 0.3};
    return color;
}

// clang-format off
const Arrangement& EmptyBackgroundLayer::neutral() { static const Arrangement a{}; return a; }
// Each triple is x, y and degrees in y-down space: the first card sits 4 points right and 15 up,
// turned by -10 degrees.
const Arrangement& EmptyBackgroundLayer::soloRest() {
    static const Arrangement a{{{4, -15, -10}, {-8, 0, -20}, {24, 13, 8}}}; return a; }
const Arrangement& EmptyBackgroundLayer::adaptiveRest() {
    static const Arrangement a{{{-20, 0, 0}, {0, 0, 0}, {20, 0, 0}}}; return a; }
const Arrangement& EmptyBackgroundLayer::masonryRest() {
    static const Arrangement a{{{0, -20, 0}, {0, 0, 0}, {0, 20, 0}}}; return a; }
// Steps of 80 points are less than the card width of 93, so neighbours still overlap by 13 points
// when spread.
const Arrangement& EmptyBackgroundLayer::adaptiveSpread() {
    static const Arrangement a{{{-80, 0, 0}, {0, 0, 0}, {80, 0, 0}}}; return a; }
// Cards 106 points tall at steps of 40 keep 66 points of overlap.
const Arrangement& EmptyBackgroundLayer::masonrySpread() {
    static const Arrangement a{{{0, -40, 0}, {0, 0, 0}, {0, 40, 0}}}; return a; }
const Arrangement& EmptyBackgroundLayer::scattered() {
    static const Arrangement a{{{-13, -32, -23}, {43, 56, 13}, {100, 343, -24}}}; return a; }
const Arrangement& EmptyBackgroundLayer::flyAway() {
    static const Arrangement a{{{-40, 54, 10}, {43, 40, 3}, {-43, -43, -4}}}; return a; }
// clang-format on

std::shared_ptr<EmptyBackgroundLayer> EmptyBackgroundLayer::make() {
    auto layer = std::make_shared<EmptyBackgroundLayer>();
    layer->setContentsScale(platform::mainScreenScale());
    layer->setFrame({layer->frame().origin, {kSide, kSide}});
    std::weak_ptr<EmptyBackgroundLayer> weak = layer;
    // The layer keeps this drawer, so a strong capture would make the layer own itself and never
    // be freed.
    layer->setDrawer([weak](platform::DrawingContext& context) {
        if (auto self = weak.lock()) self->draw(context);
    });
    return layer;
}

void EmptyBackgroundLayer::layout() {
    auto parent = superlayer();
    // Without a superlayer there is nothing to centre in, and the frame stays as it is.
    if (!parent) return;
    const platform::Rect host = parent->bounds();
    const platform::Rect own = bounds();
    platform::TransactionScope transaction;
    // Actions are disabled inside this scope only, so the move is immediate while changes made
    // elsewhere can still animate.
    platform::Transaction::setDisableActions(true);
    // The origin may be negative: in a host 600 points wide a layer of 1000 starts at -200 and
    // overhangs both sides equally.
    setFrame({(host.width() - own.width()) / 2, (host.height() - own.height()) / 2, own.width(),
              own.height()});
}

void EmptyBackgroundLayer::resizeWithOldSuperlayerSize(platform::Size oldSize) {
    // The base call goes first so that the centring has the last word on the frame.
    Layer::resizeWithOldSuperlayerSize(oldSize);
    layout();
}

void EmptyBackgroundLayer::draw(platform::DrawingContext& c) const {
    const platform::Rect b = bounds();
    // Maps y to height - y, since the card paths and offsets are written with y growing downwards.
    if (!isFlipped) c.concat({1, 0, 0, -1, 0, b.height()});
    // Alpha runs from 1 at progress 0 to endAlpha at progress 1: with endAlpha 0, progress 0.25
    // gives 0.75.
    if (endAlpha != 1) c.setAlpha(1 + (endAlpha - 1) * progress);
    // The top left corner of an unshifted card: in a layer of 1000 x 1000 this is (453.5, 447).
    const double ox = b.midX() - cardSize.width / 2;
    const double oy = b.midY() - cardSize.height / 2;
    const double p = progress;
    // Index order is painting order, so the third card lies on top and is the one flagged to carry
    // the face.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const Card& s = starts[i];
        const Card& e = ends[i];
        // Plain linear blending: x from -20 to -80 at progress 0.5 gives -50. Degrees are blended
        // the same way, without wrapping round a full turn.
        drawCard(c, i == 2, ox + s.x + p * (e.x - s.x), oy + s.y + p * (e.y - s.y),
                 s.r + p * (e.r - s.r));
    }
}

void EmptyBackgroundLayer::drawCard(platform::DrawingContext& c, bool last, double x, double y,
                                    double r) const {
    const auto& paths = cardPaths();
    c.saveGState();
    // Moves the origin to the card's centre, turns, and moves it back, so that the card spins
    // about its centre and not about its top left corner.
    c.translate(x + cardSize.width / 2, y + cardSize.height / 2);
    c.rotate(r * std::numbers::pi / 180);
    c.translate(-cardSize.width / 2, -cardSize.height / 2);
    // The clearance erases what lies under the card and a thin margin around it.
    c.setBlendMode(platform::BlendMode::clear);
    c.fill(paths[kClearance]);
    c.setBlendMode(platform::BlendMode::normal);
    c.setFillColor(cardColor());
    c.fill(paths[kCard]);
    // Cuts the picture window out of the card just painted; without this the landscape would merge
    // into the card's own gray.
    c.setBlendMode(platform::BlendMode::clear);
    c.fill(paths[kWindow]);
    c.setBlendMode(platform::BlendMode::normal);
    // The card's fill colour is still current here, so the landscape gets the same translucent
    // gray.
    c.fill(paths[kLandscape]);
    if (last) {
        // The offset is in the card's own turned space, so the face follows the card as it moves
        // and rotates.
        c.translate(65, 85);
        c.setFillColor({0, 0, 0, 1});
        c.fill(paths[kFace]);
    }
    // Drops this card's transform, blend mode and colour so that they do not carry over to the
    // next card.
    c.restoreGState();
}

void EmptyBackgroundLayer::apply(double value) {
    progress = value;
    setNeedsDisplay();
}

void EmptyBackgroundLayer::setRisingTick() {
    std::weak_ptr<EmptyBackgroundLayer> weak =
        std::static_pointer_cast<EmptyBackgroundLayer>(shared_from_this());
    _tween->onTick = [weak](float t) {
        auto self = weak.lock();
        // Progress only climbs here. Starting from 0.5, ticks are ignored until t reaches about
        // 0.51, so reversing a half-finished collapse does not jump back to 0. The last tick
        // passes whatever its step, leaving progress at exactly 1, which other methods test for.
        if (self && (t == 1 || t - self->progress >= 0.01)) self->apply(t);
    };
}

void EmptyBackgroundLayer::setFallingTick() {
    std::weak_ptr<EmptyBackgroundLayer> weak =
        std::static_pointer_cast<EmptyBackgroundLayer>(shared_from_this());
    _tween->onTick = [weak](float t) {
        auto self = weak.lock();
        const double v = 1.0 - t;
        // The mirror of the rising case: from progress 0.4 nothing changes until v has fallen to
        // about 0.39, and the last tick lands on exactly 0.
        if (self && (v == 0 || self->progress - v >= 0.01)) self->apply(v);
    };
}

void EmptyBackgroundLayer::show(DisplayMode mode, bool reset) {
    // Copied by value, because both starts and ends are overwritten below.
    const Arrangement current = progress == 1 ? ends : starts;
    progress = 1;
    // The old arrangement becomes the end at progress 1 and the new rest the start, so the falling
    // tick carries the cards from old to new.
    ends = current;
    displayMode = mode;
    const Arrangement& rest = mode == DisplayMode::adaptive  ? adaptiveRest()
                              : mode == DisplayMode::masonry ? masonryRest()
                                                             : soloRest();
    starts = reset ? neutral() : rest;
    setFallingTick();
    std::weak_ptr<EmptyBackgroundLayer> weak =
        std::static_pointer_cast<EmptyBackgroundLayer>(shared_from_this());
    const Arrangement& spread = reset                           ? scattered()
                                : mode == DisplayMode::adaptive ? adaptiveSpread()
                                : mode == DisplayMode::masonry  ? masonrySpread()
                                                                : neutral();
    _tween->start(
        0.3,
        [weak, spread] {
            if (auto self = weak.lock()) {
                // At progress 0 only the starts are visible, so the ends can be swapped for the
                // spread unseen. A later expand then moves from the rest arrangement to that
                // spread.
                self->progress = 0;
                self->ends = spread;
            }
        },
        AnimationCurve::easeIn);
}

void EmptyBackgroundLayer::expand() {
    // At 1 the ends are already shown, and the rising tick would have nothing to add.
    if (progress == 1) return;
    setRisingTick();
    _tween->start(0.2, {}, AnimationCurve::easeIn);
}

void EmptyBackgroundLayer::collapse() {
    if (progress == 0) return;
    setFallingTick();
    _tween->start(0.2, {}, AnimationCurve::easeOut);
}

void EmptyBackgroundLayer::fadeOut() {
    starts = progress == 1 ? ends : starts;
    ends = flyAway();
    // Makes draw lower the opacity along with the progress of the flight.
    endAlpha = 0;
    setRisingTick();
    // The host holds the layer until it leaves; the end must not hold it too, or the layer and
    // its tween would keep each other whenever the tween never ends (its clock went).
    std::weak_ptr<EmptyBackgroundLayer> weak =
        std::static_pointer_cast<EmptyBackgroundLayer>(shared_from_this());
    _tween->start(
        0.2,
        [weak] {
            if (auto self = weak.lock()) self->removeFromSuperlayer();
        },
        AnimationCurve::easeIn);
}

}  // namespace gm::widgets
