// SPDX-License-Identifier: MIT
// The colours of a card in its states, and the flash that draws the eye to it.
#include <memory>

#include "platform/dispatch/timers.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"
#include "platform/layers/transaction.h"
#include "thumbnails/thumbnail_card.h"
#include "widgets/loading_manager.h"

namespace gm::thumbnails {

namespace {

// Colours a card from its current state and shows passing signs over it. updateStyle is the one
// place that turns selection and list mode into colours, so the flash only paints over them and
// calls it again to restore the card.
constexpr platform::Size spinnerSize{30, 30};

}  // namespace

platform::Color ThumbnailCard::selectedBackgroundColor() const {
    return platform::controlAccentColor();
}

platform::Color ThumbnailCard::titleColor() const {
    return platform::labelColor();
}

platform::Color ThumbnailCard::smallerTitleColor() const {
    return platform::labelColor();
}

platform::Color ThumbnailCard::selectedTitleColor() const {
    return platform::Color::gray(1);
}

void ThumbnailCard::updateStyle() {
    platform::TransactionScope transaction;
    platform::Transaction::setDisableActions(true);
    // Selection wins over list mode for the colours, while the alignment below follows list mode
    // alone, so a selected list card keeps its title at the left.
    if (_selected) {
        setBackgroundColor(selectedBackgroundColor());
        _titleLayer->setForegroundColor(selectedTitleColor());
    } else if (smaller()) {
        setBackgroundColor(smallerBackgroundColor());
        _titleLayer->setForegroundColor(smallerTitleColor());
    } else {
        setBackgroundColor(normalBackgroundColor());
        _titleLayer->setForegroundColor(titleColor());
    }
    _titleLayer->setAlignmentMode(smaller() ? platform::TextAlignment::left
                                            : platform::TextAlignment::center);
}

void ThumbnailCard::flash(double duration) {
    setBackgroundColor(selectedBackgroundColor());
    _titleLayer->setForegroundColor(selectedTitleColor());
    // The timer holds the card weakly, so a pending flash does not keep it alive. _selected is
    // untouched, and a card selected during the flash therefore stays in the selected colours when
    // it ends.
    std::weak_ptr<ThumbnailCard> weak = std::static_pointer_cast<ThumbnailCard>(shared_from_this());
    platform::TimerService::current().schedule(duration, false, [weak] {
        if (auto card = weak.lock()) card->updateStyle();
    });
}

void ThumbnailCard::showLoading(double delay) {
    if (smaller()) return;
    widgets::LoadingManager::show(shared_from_this(), delay, spinnerSize);
}

void ThumbnailCard::hideLoading() {
    // Unlike showLoading, this does not check smaller(), so a spinner started before a switch to
    // the list can still be hidden.
    widgets::LoadingManager::hide(widgets::LoadingTarget(shared_from_this()));
}

}  // namespace gm::thumbnails
