// SPDX-License-Identifier: MIT
// The side bar's input: the width drag on its right edge, clicks and double clicks on its
// cards, the right-click menu, and files dropped on it as favourites.

#include "commands/context_menu.h"
#include "commands/user_info.h"
#include "platform/text/localized.h"
#include "sources/favorite_data.h"
#include "thumbnails/navigation_style.h"
#include "thumbnails/picture_navigation.h"
#include "thumbnails/thumbnail_scroll_view.h"

namespace gm::thumbnails {

using platform::Event;
using sources::ScannerPtr;

namespace {

// Turns mouse and drop events on the side bar into calls on its host, its list and the favourites.
// A press on the right-edge strip sets a flag that claims the following drags and the release for
// resizing; other presses go to EventView, and the click handlers look up the card under the
// pointer. Folders are loaded before they are opened, with a spinner meanwhile, and the outcome is
// handled in a callback that holds the bar weakly.
constexpr double kFolderSpinnerDelay = 0.02;

}  // namespace

// Event locations are in window coordinates, which the null source view stands for; the result is
// null where there is no card.
std::shared_ptr<ThumbnailCard> PictureNavigation::cardAt(const Event& event) const {
    const platform::Point point =
        _thumbScroll->convertPointFromView(event.locationInWindow, nullptr);
    return _thumbScroll->cardAt(point, false, false);
}

void PictureNavigation::updateTrackingAreas() {
    // The old area goes first, so repeated calls leave a single area that fits the current bounds.
    removeTrackingAreasOwnedBy(this);
    addTrackingArea(
        navigation::resizeStrip(bounds().size),
        platform::TrackingOptions::mouseEnteredAndExited | platform::TrackingOptions::activeAlways,
        this);
}

void PictureNavigation::mouseEntered(const Event&) {
    setCursor(platform::CursorShape::resizeLeftRight);
}

void PictureNavigation::mouseExited(const Event&) {
    // During a drag the pointer may run ahead of the strip; the resize cursor must stay until the
    // drag ends.
    if (!_dragResizing) setCursor(platform::CursorShape::arrow);
}

void PictureNavigation::mouseDown(const Event& event) {
    const platform::Point point = convertPointFromView(event.locationInWindow, nullptr);
    // Returning before EventView sees the press keeps a resize from also being handled as a press
    // on the list.
    if (navigation::resizeStrip(bounds().size).contains(point)) {
        _dragResizing = true;
        return;
    }
    if (const auto card = cardAt(event)) card->flash();
    EventView::mouseDown(event);
}

void PictureNavigation::mouseDragged(const Event& event) {
    if (!_dragResizing) return EventView::mouseDragged(event);
    // The bar's left edge is x 0, so the pointer's x is itself the wanted width. Without a
    // superview the content width is 0 and proposedWidth() falls back to the minimum, or to 0 when
    // x is below half of it.
    const double x = convertPointFromView(event.locationInWindow, nullptr).x;
    const auto super = superview();
    const double contentWidth = super ? super->bounds().width() : 0;
    const double width = navigation::proposedWidth(x, _minWidth, contentWidth);
    // Many drag events propose the same width, for instance while it is held at the minimum; the
    // host hears only of changes.
    if (width == frame().width()) return;
    if (const auto h = host()) h->navigationDidResize(false, width, frame().height());
}

void PictureNavigation::mouseUp(const Event& event) {
    if (!_dragResizing) return EventView::mouseUp(event);
    // The flag is cleared before the host is called, so the bar no longer counts as resizing when
    // the host hides it or lays it out. The width sent is the one the drag left, 0 included.
    _dragResizing = false;
    if (const auto h = host()) h->navigationDidResize(true, frame().width(), frame().height());
}

void PictureNavigation::onClick(const Event& event) {
    const auto card = cardAt(event);
    if (!card) return;
    const auto& document = _thumbScroll->document();
    // A Command click works on the selection only and opens nothing.
    if (has(event.modifierFlags, platform::ModifierFlags::command)) {
        document->select(card, true, true);
        return;
    }
    if (document->selecteds()) document->clearSelection();
    card->flash();
    if (card->isFolder()) return openFolderCard(card->scanner(), false);
    const auto h = host();
    if (!h) return;
    auto* c = controller();
    // The scanner passed is that of the current mode, so a picture clicked among the favourites
    // opens with the favourites as its list.
    h->show(listScanner(), card->imageRef(), c ? c->displayMode() : DisplayMode::solo, nullptr,
            AnimateFlags::none);
}

void PictureNavigation::onDoubleClick(const Event& event) {
    const auto& document = _thumbScroll->document();
    // The selection is cleared before the card lookup, so a double click on empty space clears it
    // as well, whereas a single click there leaves it alone.
    if (document->selecteds()) document->clearSelection();
    const auto card = cardAt(event);
    if (!card) return;
    card->flash();
    if (card->isFolder()) return openFolderCard(card->scanner(), true);
    openImageCard(card);
}

// A single click shows the folder in the window; a double click (`enter`) enters it in the bar.
void PictureNavigation::openFolderCard(const ScannerPtr& folder, bool enter) {
    const auto promptEmpty = [enter](NavigationHost& h) {
        if (enter) {
            h.promptError(icons::IconId::folder, "Empty Folder");
        } else {
            h.promptError(icons::IconId::noPicture, platform::localizedString("No picture found!"));
        }
    };
    // A folder card without a scanner is reported like an empty folder.
    if (!folder) {
        if (const auto h = host()) promptEmpty(*h);
        return;
    }
    showLoading(kFolderSpinnerDelay);
    std::weak_ptr<PictureNavigation> weak = self();
    // The callback holds the folder strongly, so it lives until loading ends, but the bar weakly,
    // so a closed bar is not kept alive. The spinner is hidden before the outcomes branch, so an
    // empty folder removes it too.
    folder->loadIfNeeded([weak, folder, enter, promptEmpty](bool isEmpty) {
        const auto bar = weak.lock();
        if (!bar) return;
        bar->hideLoading();
        const auto h = bar->host();
        if (isEmpty) {
            if (h) promptEmpty(*h);
            return;
        }
        if (enter) return bar->show(folder);
        auto* c = bar->controller();
        DisplayMode mode = c ? c->displayMode() : DisplayMode::adaptive;
        // A folder holding only subfolders has no picture for a solo view, so the mode becomes
        // adaptive; the other modes are kept.
        if (folder->images()->empty() && mode == DisplayMode::solo) mode = DisplayMode::adaptive;
        if (h) h->show(folder, nullptr, mode, nullptr, AnimateFlags::none);
    });
}

// Shows the picture in the window; when the window shows a grid, also opens it over the grid.
void PictureNavigation::openImageCard(const std::shared_ptr<ThumbnailCard>& card) {
    const auto h = host();
    if (!h) return;
    auto* c = controller();
    std::weak_ptr<PictureNavigation> weak = self();
    std::weak_ptr<imaging::ImageRef> weakPicture = card->imageRef();
    h->show(
        listScanner(), card->imageRef(), c ? c->displayMode() : DisplayMode::solo,
        [weak, weakPicture](bool) {
            const auto bar = weak.lock();
            const auto picture = weakPicture.lock();
            const auto window = bar ? bar->host() : nullptr;
            auto* body = window ? window->navigationBody() : nullptr;
            // The completion runs after the window has changed, so everything is looked up again.
            // A body that already has a solo view needs no second step.
            if (!picture || !body || body->hasSoloView()) return;
            body->showImage(picture, bar->_scanner);
        },
        AnimateFlags::none);
}

void PictureNavigation::onRightClick(const Event& event) {
    auto* c = controller();
    if (!c) return;
    const platform::Point point = convertPointFromView(event.locationInWindow, nullptr);
    // The menu belongs to the list; right clicks on the title or the buttons end here.
    if (!_thumbScroll->frame().contains(point)) return;
    const auto card = cardAt(event);
    if (!card) return;
    const auto& document = _thumbScroll->document();
    // With three cards selected, a right click on one of them keeps all three for the menu; on a
    // fourth card it selects that one alone.
    if (!card->selected()) {
        document->clearSelection();
        document->select(card, false, true);
    }
    commands::UserInfo info;
    // Without URLs the menu still opens, with an empty info.
    if (auto urls = document->selectedURLs(false); urls && !urls->empty()) {
        info = commands::filesInfo(std::move(*urls));
    }
    commands::ContextMenu::popUpForNavigation(c->commandController(), info);
}

platform::DragOperation PictureNavigation::draggingEntered(const platform::DragInfo& info) {
    showDropCover();
    return info.paths.empty() ? platform::DragOperation::none : platform::DragOperation::copy;
}

void PictureNavigation::draggingExited() {
    hideDropCover();
}

bool PictureNavigation::performDragOperation(const platform::DragInfo& info) {
    hideDropCover();
    if (info.paths.empty()) return false;
    // The host is held for the whole drop, since it is needed again for the error after the files
    // are added.
    const auto h = host();
    if (h) h->activate();
    const bool added = sources::FavoriteData::add(info.paths, 0) > 0;
    // Asked after add(), and independent of its count: a drop can return true for the files added
    // and still show the error for a refused one.
    if (const auto refused = sources::FavoriteData::refusedFile(); refused && h) {
        h->promptError(icons::IconId::favorite, "Can't Save: " + *refused);
    }
    return added;
}

}  // namespace gm::thumbnails
