// SPDX-License-Identifier: MIT
// The title-bar toolbar's layout pass and its highlight.

#include "app/picture_tool_bar.h"
#include "app/tool_bar_layout.h"
#include "platform/graphics/system_colors.h"
#include "platform/layers/transaction.h"

namespace gm::app {

using platform::Rect;

namespace {

// Animations stay off for layout and highlight changes.
struct StillTransaction {
    // As a member, the scope is constructed before the constructor body runs, so the setting
    // applies to the transaction it opened and lasts until this object is destroyed.
    platform::TransactionScope scope;
    StillTransaction() { platform::Transaction::setDisableActions(true); }
};

bool takesRoom(const PictureToolItemPtr& item) {
    return !item->isDisabled() && item->layer();
}

// Keeps the face's size and centres it vertically: a face 14 high in a bar 38 high gets y = 12.
void moveFace(PictureToolItem& item, double x, double barHeight) {
    const auto size = item.layer()->frame().size;
    item.layer()->setFrame({x, (barHeight - size.height) / 2, size.width, size.height});
}

}  // namespace

void PictureToolBar::layout() {
    // The faces are about to move, so the remembered frame no longer tells what lies under the
    // pointer.
    _trackingEntered = {};
    const auto bounds = this->bounds();
    _borderLayer->setFrame({0, 0, bounds.width(), 1});
    auto superview = this->superview();
    const bool spans = superview && frame().width() == superview->frame().width();
    // row, widths and plan.itemX share one index. Items that take no room are skipped, so that
    // index is not a position in _items.
    std::vector<PictureToolItem*> row;
    std::vector<double> widths;
    for (const auto& item : _items) {
        if (!takesRoom(item)) continue;
        row.push_back(item.get());
        widths.push_back(item->layer()->frame().width());
    }
    const auto plan = layoutToolBar(bounds.width(), spans, _titleSize.width, widths);
    StillTransaction still;
    const double h = bounds.height();
    if (plan.showsTitle()) {
        _titleLayer->setFrame(
            {plan.left, (h - _titleSize.height) / 2, plan.title, _titleSize.height});
        _titleLayer->setHidden(false);
    } else {
        _titleLayer->setHidden(true);
    }
    if (plan.moreX) {
        // The item is created and attached only when a layout first needs it. Later layouts reuse
        // it and undo the disabling done below.
        auto& more = *moreBtn();
        if (!more.layer()) more.attach(*this);
        more.setDisabled(false);
        more.setVisible(true);
        moveFace(more, *plan.moreX, h);
    } else if (_moreBtn) {
        _moreBtn->setDisabled(true);
        _moreBtn->setVisible(false);
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
        // An item without a position is hidden but stays in _items, so buildMoreMenu() still lists
        // it.
        row[i]->setVisible(plan.itemX[i].has_value());
        if (plan.itemX[i]) moveFace(*row[i], *plan.itemX[i], h);
    }
}

const std::shared_ptr<platform::Layer>& PictureToolBar::ensurePointerLayer() {
    if (!_pointerLayer) {
        _pointerLayer = std::make_shared<platform::Layer>();
        _pointerLayer->setCornerRadius(5);
        // Index 0 puts the highlight beneath the title and the faces, which would otherwise be
        // covered by it.
        layer()->insertSublayer(_pointerLayer, 0);
    }
    return _pointerLayer;
}

void PictureToolBar::showPointer(const std::shared_ptr<platform::Layer>& face, bool active) {
    const auto& pointer = ensurePointerLayer();
    // Measuring the highlight against itself would make it grow by 10 with each call.
    if (face == pointer) return;
    const auto f = face->frame();
    // The highlight reaches 5 points past the face on each side but is never taller than the bar:
    // a 14 by 14 face gets 24 by 24, or 24 by 20 in a bar 20 high.
    const double w = f.width() + 10;
    const double h = std::min(f.height() + 10, bounds().height());
    StillTransaction still;
    pointer->setHidden(false);
    pointer->setBackgroundColor(active ? platform::controlAccentColor()
                                       : platform::separatorColor());
    pointer->setFrame({f.midX() - w / 2, f.midY() - h / 2, w, h});
}

void PictureToolBar::hidePointer() {
    ensurePointerLayer()->setHidden(true);
}

}  // namespace gm::app
