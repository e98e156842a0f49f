// SPDX-License-Identifier: MIT
#include "thumbnails/layout_pass.h"

#include <algorithm>

namespace gm::thumbnails {

namespace {

// Runs one layout: sorts out the cards, lays out those with an aspect, and moves the scroll offset
// along with the first listed card that was on screen. The anchor keeps that card's y from before
// the layout, which overwrites the frames.
struct Anchor {
    const CardGeometry* card = nullptr;
    double y = 0;
};

// Splits the cards into the dropped, the hidden (no aspect yet) and the layout list.
std::vector<CardGeometry*> sweep(std::vector<LayoutPassCard>& cards, Rect visible,
                                 LayoutPassResult& result, Anchor& anchor) {
    std::vector<CardGeometry*> list;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        CardGeometry* card = cards[i].geometry;
        if (cards[i].invalid) {
            result.dropped.push_back(i);
        } else if (!card->thumbAspect()) {
            card->frame = Rect();
            card->hidden = true;
        } else {
            list.push_back(card);
            // Stays parallel to the list: laidOut[k] is the position in cards of list[k].
            result.laidOut.push_back(i);
            if (!anchor.card && card->isLaidOut() && card->frame.intersects(visible))
                anchor = {card, card->frame.y()};
        }
    }
    return list;
}

}  // namespace

LayoutPassResult runLayoutPass(const LayoutSettings& settings, std::vector<LayoutPassCard> cards,
                               double w, Rect visible) {
    LayoutPassResult result;
    if (w <= 0) {
        result.outcome = LayoutPassResult::Outcome::zeroWidth;
        return result;
    }
    if (cards.empty()) return result;
    result.outcome = LayoutPassResult::Outcome::laidOut;
    Anchor anchor;
    const std::vector<CardGeometry*> list = sweep(cards, visible, result, anchor);
    const ThumbnailLayout layout(settings);
    result.content = layout.resumable()
                         ? layout.layoutFrom(list, w, layout.firstGroup(), result.groups)
                         : layout.layout(list, w);
    if (anchor.card) {
        const double d = anchor.card->frame.y() - anchor.y;
        // Content shorter than the view gives 0, which keeps the clamp's bounds in order.
        const double bottom = std::max(0.0, result.content.height - visible.height());
        // A card moved from 480 to 620 shifts a view at 500 to 640, or only to 600 when content of
        // 1000 is seen through a height of 400.
        result.scrollY = std::clamp(visible.minY() + d, 0.0, bottom);
    }
    return result;
}

}  // namespace gm::thumbnails
