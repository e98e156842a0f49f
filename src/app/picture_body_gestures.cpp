// SPDX-License-Identifier: MIT
// The window body's clicks, double clicks, holds, right clicks and scroll gestures.

#include "app/picture_body.h"
#include "app/picture_window.h"
#include "commands/builtin.h"
#include "commands/shortcuts.h"
#include "commands/user_info.h"
#include "icons/icons.h"

namespace gm::app {

using commands::Builtin;
using commands::Command;
using commands::MouseBinding;
using commands::Shortcuts;
using foundation::AnimateFlags;
using foundation::DisplayMode;
using platform::ModifierFlags;

namespace {

// Compares by Command::equals rather than by pointer, so a binding held in another object still
// matches. A null binding matches no builtin, which lets callers pass the result of
// Shortcuts::mouseAction straight in.
bool isBinding(const commands::CommandPtr& command, Builtin builtin) {
    return command && Command::equals(command, Command::builtin(builtin));
}

// shiftScrollY leaves the switch by break and shares the final return, so the function returns a
// value on every path without a default case.
MouseBinding mouseBinding(scroll::Binding binding) {
    switch (binding) {
        case scroll::Binding::scrollX:
            return MouseBinding::scrollX;
        case scroll::Binding::scrollY:
            return MouseBinding::scrollY;
        case scroll::Binding::shiftScrollX:
            return MouseBinding::shiftScrollX;
        case scroll::Binding::shiftScrollY:
            break;
    }
    return MouseBinding::shiftScrollY;
}

// The default case serves down and also any value that is not left, right or up, so a reading
// without one of those directions still gets a cursor.
const icons::IconCursor& directionCursor(AnimateFlags direction) {
    switch (direction) {
        case AnimateFlags::left:
            return icons::Icons::leftCursor();
        case AnimateFlags::right:
            return icons::Icons::rightCursor();
        case AnimateFlags::up:
            return icons::Icons::upCursor();
        default:
            return icons::Icons::downCursor();
    }
}

bool isModified(const platform::Event& event) {
    const auto any = ModifierFlags::shift | ModifierFlags::command | ModifierFlags::option |
                     ModifierFlags::control;
    return platform::has(event.modifierFlags, any);
}

}  // namespace

// The event, and the flag when there is one, travel to the command as extras. The info is a local
// passed by pointer, so it is valid only while perform runs. Clicks pass no flag, which leaves
// that key absent instead of set to a neutral value; scrolls pass their direction.
void PictureBody::performBinding(const commands::CommandPtr& command, const Event& event,
                                 std::optional<AnimateFlags> flag) {
    if (!command) return;
    commands::UserInfo info;
    info.emplace(std::string(commands::extras::event), event);
    if (flag) info.emplace(std::string(commands::extras::flag), *flag);
    command->perform(picController(), &info);
}

// --- clicks ---

void PictureBody::onClick(const Event& event) {
    if (_soloView) {
        const auto point = _soloView->convertPointFromView(event.locationInWindow, nullptr);
        auto* controller = picController();
        // The zones step with no direction: at an end the window prompts and stays still.
        if (_soloView->leftZoneRect().contains(point)) {
            if (controller) controller->showPrevious(AnimateFlags::none);
            return;
        }
        if (_soloView->rightZoneRect().contains(point)) {
            if (controller) controller->showNext(AnimateFlags::none);
            return;
        }
        // The click binding is reached only when the picture is shown alone. Over a grid, a click
        // outside both zones closes the picture instead, whatever the user has bound.
        if (_thumbView) return backToThumbnails();
        return performBinding(Shortcuts::mouseAction(MouseBinding::click), event, std::nullopt);
    }
    if (_thumbView) clickOnGrid(event);
}

void PictureBody::clickOnGrid(const Event& event) {
    const auto card = _thumbView->cardAt(event.locationInWindow, true, false);
    // Returns before clearSelection, so the cards already selected are kept. A command click that
    // hits no card falls through and clears the selection like a plain click.
    if (card && platform::has(event.modifierFlags, ModifierFlags::command)) {
        return _thumbView->select(*card, true, true);
    }
    _thumbView->clearSelection();
    if (card) openCardOverGrid(*card);
}

// Needs a grid in _thumbView, which both callers have checked. A picture card whose picture is
// null is ignored without a prompt, while a folder card without a scanner prompts.
void PictureBody::openCardOverGrid(const GridCard& card) {
    if (!card.isFolder) {
        if (card.picture) showImage(card.picture, _thumbView->scanner(), card, {}, false);
        return;
    }
    if (!card.folderScanner) return promptNoPicture("No picture found!");
    openFolderCard(card, false);
}

// The caller must have checked card.folderScanner. The callback holds its own copy of the card and
// only a weak reference to the body, so it can run after the grid has changed and does nothing if
// the body is gone.
void PictureBody::openFolderCard(const GridCard& card, bool enter) {
    if (auto window = picWindow()) window->showLoading(0.02);
    std::weak_ptr<PictureBody> weak = self();
    auto scanner = card.folderScanner;
    scanner->loadIfNeeded([weak, card, enter](bool isEmpty) {
        auto body = weak.lock();
        if (!body) return;
        // Comes before the outcomes are told apart, so the empty, enter and preview paths all end
        // the loading display.
        if (auto window = body->picWindow()) window->hideLoading();
        if (isEmpty) return body->promptNoPicture("No picture found!");
        if (enter) {
            return body->show(card.folderScanner, nullptr, body->displayMode(), {},
                              AnimateFlags::pop);
        }
        // The folder's preview wins; without one the first image of its list is used. The list may
        // be null or empty, and then nothing opens.
        auto picture = card.folderPreview;
        if (!picture) {
            const auto images = card.folderScanner->images();
            if (images && !images->empty()) picture = images->front();
        }
        if (picture) body->showImage(picture, card.folderScanner, card, {}, false);
    });
}

// With a picture over the grid the double click belongs to the picture, so only a grid shown alone
// handles it by card.
void PictureBody::onDoubleClick(const Event& event) {
    if (_thumbView && !_soloView) return doubleClickOnGrid(event);
    performBinding(Shortcuts::mouseAction(MouseBinding::dbclick), event, std::nullopt);
}

void PictureBody::doubleClickOnGrid(const Event& event) {
    _thumbView->clearSelection();
    const auto card = _thumbView->cardAt(event.locationInWindow, true, false);
    if (card && card->isFolder) {
        if (!card->folderScanner) return promptNoPicture("No picture found!");
        return openFolderCard(*card, true);
    }
    if (card && card->picture) {
        // Unlike a single click, which opens the picture over the grid, this asks the controller
        // for the solo mode. The return below stands outside the check, so a picture card never
        // triggers the double click binding, even without a controller.
        if (auto* controller = picController()) {
            controller->display(_thumbView->scanner(), card->picture, DisplayMode::solo, {},
                                AnimateFlags::pop);
        }
        return;
    }
    performBinding(Shortcuts::mouseAction(MouseBinding::dbclick), event, std::nullopt);
}

// --- Return ---

std::optional<GridCard> PictureBody::cardForReturn() const {
    if (!_thumbView || _soloView) return std::nullopt;
    if (auto selected = _thumbView->selecteds(); !selected.empty()) return selected.front();
    // A fresh grid selects nothing; it reveals the scanner's current picture.
    const auto scanner = _thumbView->scanner();
    // A move by 0 steps yields the current picture. If the scanner or the picture is null, or no
    // card matches it, the first card is used.
    if (const auto current = scanner ? scanner->move(0) : nullptr) {
        if (auto card = _thumbView->cardMatching(current)) return card;
    }
    return _thumbView->firstCard();
}

bool PictureBody::openCardForReturn() {
    // The card is chosen before the selection is cleared, because the choice depends on it: with
    // only the third card selected, clearing first would open the current picture's card instead.
    const auto card = cardForReturn();
    if (!card) return false;
    _thumbView->clearSelection();
    openCardOverGrid(*card);
    return true;
}

// --- holds and right clicks ---

bool PictureBody::onHoldDown(const Event& event) {
    // Passing false widens the area that counts: with nothing selected, a hold anywhere on a 300
    // by 200 thumbnail can start the drag, while a drag must begin in its central 100 by 100
    // square.
    if (!_soloView) {
        beginDragging(event, false);
        return false;
    }
    const auto point = _soloView->convertPointFromView(event.locationInWindow, nullptr);
    if (!_soloView->bounds().contains(point)) return false;
    const auto binding = Shortcuts::mouseAction(MouseBinding::holdDown);
    if (isBinding(binding, Builtin::showInspector)) {
        auto* controller = picController();
        // An inspector the user opened for good stays as it is.
        if (controller && controller->displayInspector()) return false;
        _soloView->showInspector();
        return true;
    }
    if (isBinding(binding, Builtin::scale)) return _soloView->holdZoom(event.locationInWindow);
    return false;
}

// Looks the binding up again and undoes what onHoldDown did for it, so a builtin added there needs
// its counterpart here.
void PictureBody::onHoldUp(const Event&) {
    if (!_soloView) return;
    const auto binding = Shortcuts::mouseAction(MouseBinding::holdDown);
    if (isBinding(binding, Builtin::showInspector)) {
        auto* controller = picController();
        if (!controller || !controller->displayInspector()) _soloView->hideInspector();
    } else if (isBinding(binding, Builtin::scale)) {
        _soloView->releaseHoldZoom();
    }
}

void PictureBody::onHoldDragged(const Event&) {}

void PictureBody::onRightClick(const Event& event) {
    auto window = picWindow();
    auto controller = window ? window->ownerPtr() : nullptr;
    if (!controller) return;
    if (_soloView) {
        std::optional<std::string> path;
        if (_soloView->imageRef()) path = _soloView->imageRef()->path();
        commands::ContextMenu::popUpForSolo(controller, path);
    } else if (_thumbView) {
        commands::ContextMenu::popUpForThumbnails(controller, *_thumbView, event);
    } else {
        commands::ContextMenu::popUpForEmpty(controller);
    }
}

// --- scroll gestures ---

bool PictureBody::onScrollStart(const Event&) {
    _scrollActionCount = 0;
    return true;
}

// delta and seconds are changed in place for the caller. They are zeroed only after an action;
// otherwise they stay as they came, and the count stays too, so the next attempt still counts as
// the first.
void PictureBody::onScrolling(const Event& event, platform::Point& delta, double& seconds) {
    if (!performScrollAction(event, _scrollActionCount == 0, false, delta.x, delta.y, seconds)) {
        return;
    }
    // The next action is measured from this one.
    ++_scrollActionCount;
    delta = {};
    seconds = 0;
}

void PictureBody::onScrollEnd(const std::optional<Event>& event, platform::Point delta,
                              double seconds) {
    // A gesture that has not acted yet gets one last try, marked both first and ended. One that
    // already acted does not act again on release.
    if (_scrollActionCount == 0 && event) {
        performScrollAction(*event, true, true, delta.x, delta.y, seconds);
    }
    setCursor(platform::CursorShape::arrow);
}

bool PictureBody::performScrollAction(const Event& event, bool first, bool ended, double dx,
                                      double dy, double seconds) {
    const bool momentum = event.momentumPhase != platform::ScrollPhase::none;
    const bool phased = momentum || event.phase != platform::ScrollPhase::none;
    const auto reading = scroll::read(dx, dy, phased, isModified(event));
    const scroll::Moment moment{first, ended, phased, momentum, seconds};
    const auto binding = Shortcuts::mouseAction(mouseBinding(reading.binding));
    if (isBinding(binding, Builtin::zoom)) {
        // The cursor is set before it is known whether the scroll acts, so it shows the coming
        // action even while the movement is still too small.
        setIconCursor(icons::Icons::magnifierCursor());
        return scrollZoom(event, reading, moment);
    }
    setIconCursor(directionCursor(reading.direction));
    const bool switchesPicture = isBinding(binding, Builtin::switchPicture);
    if (!scroll::commandActs(reading, moment, switchesPicture)) return false;
    performBinding(binding, event, reading.direction);
    return true;
}

bool PictureBody::scrollZoom(const Event& event, const scroll::Reading& reading,
                             const scroll::Moment& moment) {
    if (_soloView) {
        const auto step = scroll::pictureZoomStep(reading, moment);
        if (!step) return false;
        _soloView->zoomBy(event.locationInWindow, *step);
        return true;
    }
    if (!_thumbView) return false;
    // An empty result means no change, and returning false leaves the scroll distance unspent. A
    // new count goes to the grid and, when there is a controller, also to its configuration.
    const auto columns = scroll::gridColumns(reading, moment, _thumbView->cardColumn());
    if (!columns) return false;
    _thumbView->setCardColumn(*columns);
    if (auto* controller = picController()) controller->config().setThumbColumnNumber(*columns);
    return true;
}

void PictureBody::setIconCursor(const icons::IconCursor& cursor) {
    // Without an image the current cursor stays.
    if (!cursor.image) return;
    setCursor(cursor.image->image, cursor.image->scale, cursor.hotSpot);
}

}  // namespace gm::app
