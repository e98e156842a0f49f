// SPDX-License-Identifier: MIT
// The items of the title-bar toolbar, their updaters and the item sets.

#include "app/picture_tool_bar.h"
#include "app/tool_bar_window.h"
#include "foundation/utilities.h"
#include "platform/graphics/system_colors.h"

namespace gm::app {

using commands::Builtin;
using commands::Command;
using foundation::DisplayMode;
using icons::IconId;

namespace {

// Each call makes a new item. When it goes through setItems() and the old row has one with an
// equal command, the new one is dropped in favour of the old.
PictureToolItemPtr make(Builtin id, std::optional<std::string> tip = std::nullopt,
                        PictureToolItem::Updater updater = nullptr) {
    return std::make_shared<PictureToolItem>(Command::builtin(id), std::nullopt, std::nullopt,
                                             std::move(tip), std::move(updater));
}

// The mode is bound into the updater, so the three mode buttons share one update function and
// differ only in the value they compare with.
PictureToolItemPtr modeItem(Builtin id, DisplayMode mode) {
    return make(id, std::nullopt,
                [mode](PictureToolItem& item) { PictureToolItem::updateModeItem(item, mode); });
}

}  // namespace

// Made from a layer alone, with neither command nor label, so setItems() does not carry it over
// and buildMoreMenu() turns it into a menu separator.
PictureToolItemPtr PictureToolItem::separator() {
    auto layer = std::make_shared<platform::Layer>();
    // The size has to be set here, because layout() reads the width from the layer and moveFace()
    // changes only its position.
    layer->setFrame({layer->frame().origin, {1, 10}});
    layer->setBackgroundColor(platform::secondaryLabelColor());
    return std::make_shared<PictureToolItem>(std::move(layer));
}

PictureToolItemPtr PictureToolItem::previousPicture() {
    return make(Builtin::previousPicture, "Show Previous Picture");
}
PictureToolItemPtr PictureToolItem::nextPicture() {
    return make(Builtin::nextPicture, "Show Next Picture");
}
PictureToolItemPtr PictureToolItem::upperDirectory() {
    return make(Builtin::upperDirectory);
}
PictureToolItemPtr PictureToolItem::soloDisplay() {
    return modeItem(Builtin::soloDisplay, DisplayMode::solo);
}
PictureToolItemPtr PictureToolItem::adaptiveDisplay() {
    return modeItem(Builtin::adaptiveDisplay, DisplayMode::adaptive);
}
PictureToolItemPtr PictureToolItem::masonryDisplay() {
    return modeItem(Builtin::masonryDisplay, DisplayMode::masonry);
}
PictureToolItemPtr PictureToolItem::zoomIn() {
    return make(Builtin::zoomIn, "Zoom picture in");
}
PictureToolItemPtr PictureToolItem::zoomOut() {
    return make(Builtin::zoomOut, "Zoom picture out");
}
PictureToolItemPtr PictureToolItem::rotate() {
    return make(Builtin::rotate90, "Rotate 90 degrees counterclockwise");
}
PictureToolItemPtr PictureToolItem::inspector() {
    return make(Builtin::inspector, "Show picture inspector");
}
PictureToolItemPtr PictureToolItem::navigation() {
    return make(Builtin::navigation, "Show picture navigation");
}
PictureToolItemPtr PictureToolItem::fixedWindowSize() {
    // No fixed tip is given, since the updater sets one that depends on the window's state.
    return make(Builtin::fixedWindowSize, std::nullopt, &PictureToolItem::updateFixedWindowSize);
}
PictureToolItemPtr PictureToolItem::pin() {
    return make(Builtin::pin, std::nullopt, &PictureToolItem::updatePin);
}

// The button of the mode already shown is not enabled: in masonry mode the masonry button is off
// and the other two are on. With no window or no known mode all three are enabled. The button
// keeps its place in the row, because layout() leaves out items by isDisabled(), not by
// isEnabled().
void PictureToolItem::updateModeItem(PictureToolItem& item, DisplayMode mode) {
    auto* window = item.picWindow();
    const auto shown = window ? window->bodyDisplayMode() : std::nullopt;
    item.setEnabled(!(shown && *shown == mode));
}

// The icon and the tip tell the present state, while the label, which the More menu shows, names
// what a click would change it to. A fixed window thus has the tip "Fixed Window Size" and the
// label "Size to Fit".
void PictureToolItem::updateFixedWindowSize(PictureToolItem& item) {
    auto* window = item.picWindow();
    // With no window or no known value the item reads as not fixed.
    const auto fixed = window ? window->fixedWindowSize() : std::nullopt;
    if (fixed.value_or(false)) {
        item.setIcon(IconId::fixedSize);
        item.setLabel(foundation::localized("Size to Fit"));
        item.setTip("Fixed Window Size");
    } else {
        item.setIcon(IconId::sizeToFit);
        item.setLabel(foundation::localized("Fixed Size"));
        item.setTip("Window Size to Fit");
    }
}

// Only the icon follows the state; the tip is the same pinned or not, and names both effects, as
// pinning also keeps the display awake. Without a window the unpinned icon is used.
void PictureToolItem::updatePin(PictureToolItem& item) {
    auto* window = item.picWindow();
    item.setIcon(window && window->isPinned() ? IconId::pinned : IconId::pin);
    item.setTip(foundation::localized("Window top with prevent hibernation"));
}

// Within a set no command appears twice, which the matching in setItems() relies on; only
// separators repeat. The items are new on each call, so a caller may change them without touching
// another bar's row.
std::vector<PictureToolItemPtr> PictureToolBar::itemSet(Flag flag) {
    using I = PictureToolItem;
    switch (flag) {
        case Flag::solo:
            return {I::previousPicture(), I::nextPicture(),    I::separator(), I::soloDisplay(),
                    I::adaptiveDisplay(), I::masonryDisplay(), I::separator(), I::zoomIn(),
                    I::zoomOut(),         I::rotate(),         I::separator(), I::fixedWindowSize(),
                    I::inspector(),       I::navigation(),     I::separator(), I::pin()};
        case Flag::thumb:
            return {I::upperDirectory(),
                    I::separator(),
                    I::soloDisplay(),
                    I::adaptiveDisplay(),
                    I::masonryDisplay(),
                    I::separator(),
                    I::zoomIn(),
                    I::zoomOut(),
                    I::separator(),
                    I::fixedWindowSize(),
                    I::navigation(),
                    I::separator(),
                    I::pin()};
        // With nothing shown there is nothing to step through, zoom, rotate or inspect, so just
        // the display modes and the window's own controls remain.
        case Flag::empty:
            return {I::soloDisplay(),     I::adaptiveDisplay(), I::masonryDisplay(), I::separator(),
                    I::fixedWindowSize(), I::navigation(),      I::separator(),      I::pin()};
        case Flag::none:
            // Leads to the empty list below, which clears the row.
            break;
    }
    return {};
}

// Switching from solo to thumb keeps eight item objects, among them zoom, pin and the three modes.
// The upper directory item and the separators are new, and previous, next, rotate and inspector
// are dropped.
void PictureToolBar::setItems(Flag flag) {
    setItems(itemSet(flag));
}

}  // namespace gm::app
