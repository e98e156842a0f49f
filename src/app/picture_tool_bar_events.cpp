// SPDX-License-Identifier: MIT
// The title-bar toolbar's pointer handling and its overflow menu.

#include "app/picture_tool_bar.h"

#include <cmath>
#include <utility>

#include "app/tool_bar_window.h"
#include "icons/icons.h"
#include "platform/views/pointer.h"
#include "widgets/event_view.h"

namespace gm::app {

using platform::Event;
using platform::Point;

namespace {

// Returning a reference to the static lets setMenuPopper() replace the function in place. There is
// one popper for all bars.
PictureToolBar::MenuPopper& menuPopper() {
    static PictureToolBar::MenuPopper popper =
        [](platform::Menu& menu, Point at, const platform::View* view) { menu.popUp(at, view); };
    return popper;
}

}  // namespace

void PictureToolBar::setMenuPopper(MenuPopper popper) {
    menuPopper() = std::move(popper);
}

Point PictureToolBar::pointInBar(const Event& event) const {
    // A null view stands for the window's own coordinates, in which the event gives its location.
    return convertPointFromView(event.locationInWindow, nullptr);
}

void PictureToolBar::updateTrackingAreas() {
    // The old areas go first, or each update would leave one of an outdated size behind.
    removeTrackingAreasOwnedBy(this);
    using platform::TrackingOptions;
    addTrackingArea(bounds(),
                    TrackingOptions::mouseEnteredAndExited | TrackingOptions::mouseMoved |
                        TrackingOptions::activeInKeyWindow,
                    this);
}

// _trackingEntered remembers the frame of the face last entered, so moves within it return at once
// and the tip is not asked for again. Over a blank part it is cleared, and each further move looks
// the item up anew.
void PictureToolBar::mouseMoved(const Event& event) {
    const auto point = pointInBar(event);
    if (_trackingEntered.contains(point)) return;
    const auto item = itemAt(point);
    auto* window = picWindow();
    if (item && item->layer()) {
        _trackingEntered = item->layer()->frame();
        // A disabled item still shows its tip, which can explain it, but is not highlighted as
        // clickable.
        if (item->isEnabled()) showPointer(item->layer(), false);
        if (item->tip() && window) window->showToolTip(*item->tip(), *item->layer());
    } else if (item == titleItem()) {
        _trackingEntered = _titleLayer->frame();
        // The title has no tip of its own, so its URL is shown in full where the visible text may
        // be cut.
        if (_titleUrl && window) window->showToolTip(*_titleUrl, *_titleLayer);
    } else {
        _trackingEntered = {};
        if (window) window->hideToolTip();
        hidePointer();
    }
}

void PictureToolBar::mouseExited(const Event&) {
    _trackingEntered = {};
    if (auto* window = picWindow()) window->hideToolTip();
    hidePointer();
}

void PictureToolBar::viewDidHide() {
    // Without this, a pointer resting on the same face when the bar comes back would count as
    // already inside, and its tip would not show.
    _trackingEntered = {};
    if (auto* window = picWindow()) window->hideToolTip();
}

void PictureToolBar::mouseDown(const Event& event) {
    if (auto* window = picWindow()) window->hideToolTip();
    const auto item = itemAt(pointInBar(event));
    if (item && item->layer()) showPointer(item->layer(), true);
    // The items keep their presses; the title and the blank parts are the window's title bar.
    const bool onItem = item && item != titleItem();
    // Nothing is decided yet for a press on the title or a blank part: mouseDragged() turns it
    // into a move, and a release before that is a click.
    _titleMove = onItem ? TitleMove::none : TitleMove::pending;
    // The press is kept because the window's move starts from it, not from the later drag event
    // that passes the slop.
    _titlePress = event;
    _titlePressAt = platform::mouseLocation();
}

// Each axis is tested alone, so reaching the slop exactly in one direction is enough, and a
// diagonal drag counts by its longer side.
bool PictureToolBar::pastClickSlop() const {
    const Point now = platform::mouseLocation();
    return std::abs(now.x - _titlePressAt.x) >= widgets::kClickSlop ||
           std::abs(now.y - _titlePressAt.y) >= widgets::kClickSlop;
}

// The drag that passes the slop is also the first one handed on, since the second test reads the
// state just set. Once moving, the press stays a move even if the pointer returns to where it
// started.
void PictureToolBar::mouseDragged(const Event& event) {
    if (_titleMove == TitleMove::pending && pastClickSlop()) {
        _titleMove = TitleMove::moving;
        if (auto* window = picWindow()) window->moveByTitleBar(_titlePress);
    }
    if (_titleMove == TitleMove::moving) handToNextResponder(event);
}

void PictureToolBar::mouseUp(const Event& event) {
    if (auto* window = picWindow()) window->hideToolTip();
    hidePointer();
    // The release of a move ends it and clicks nothing, wherever the title has come to lie.
    if (std::exchange(_titleMove, TitleMove::none) == TitleMove::moving) {
        return handToNextResponder(event);
    }
    const auto item = itemAt(pointInBar(event));
    // A double click arrives as two releases, with counts 1 and 2. On an item the first performs
    // the command and the second does nothing; on a blank part the first finds no item and the
    // second toggles the window size.
    if (event.clickCount == 1) {
        if (item) perform(*item);
    } else if (event.clickCount == 2 && !item) {
        if (auto* window = commandsWindow()) window->toggleActualSize(std::nullopt);
    }
}

std::shared_ptr<platform::Menu> PictureToolBar::buildMoreMenu() {
    auto menu = std::make_shared<platform::Menu>();
    std::weak_ptr<View> weak = shared_from_this();
    for (const auto& item : _items) {
        // Items out of use are left out altogether, while those merely not enabled are listed
        // without an action.
        if (item->isDisabled()) continue;
        if (!item->label()) {
            menu->addItem(platform::MenuItem::separator());
            continue;
        }
        auto entry = std::make_shared<platform::MenuItem>(*item->label());
        if (item->icon()) {
            if (auto image = icons::Icons::named(*item->icon())->image(itemIconSize, 0)) {
                entry->setImage(image->image, itemIconSize);
            }
        }
        // An entry without an action is shown disabled.
        if (item->isEnabled() && item->command()) {
            // The menu may outlive the bar, so the action holds it weakly and does nothing once it
            // is gone.
            entry->setAction([weak](platform::MenuItem& chosen) {
                if (auto bar = weak.lock())
                    static_cast<PictureToolBar&>(*bar).clickMoreMenu(chosen);
            });
        }
        // A weak pointer again: if the row is replaced while the menu is open, an entry whose item
        // was dropped finds nothing to perform.
        entry->setRepresentedObject(std::weak_ptr<PictureToolItem>(item));
        menu->addItem(std::move(entry));
    }
    return menu;
}

void PictureToolBar::showMoreMenu() {
    auto menu = buildMoreMenu();
    if (menu->items().empty()) return;
    // The menu is placed at the bar's right end; a bar 600 wide gives the point (600, 0).
    menuPopper()(*menu, {bounds().width(), 0}, this);
}

void PictureToolBar::clickMoreMenu(platform::MenuItem& entry) {
    // The cast by pointer yields null instead of throwing when the entry carries something else.
    const auto* weak = std::any_cast<std::weak_ptr<PictureToolItem>>(&entry.representedObject());
    if (!weak) return;
    if (auto item = weak->lock(); item && item->command()) {
        item->command()->perform(picController());
    }
}

}  // namespace gm::app
