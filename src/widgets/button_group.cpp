// SPDX-License-Identifier: MIT
#include "widgets/button_group.h"

#include "foundation/fonts.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"

namespace gm::widgets {

using platform::Event;

// Shows a row of label layers as segments and keeps the selection as one index. The items are
// layers, not views, so the group receives the pointer events itself and finds the item by
// comparing frames. A style that changes an item's size leads to layout(), which shares out the
// width again, and the separators are drawn from the resulting frames. A click changes the
// selection and restyles the items before the action goes out.
ButtonGroup::ButtonGroup(const Rect& frame) : View(frame) {
    auto root = layer();
    root->setCornerRadius(8);
    root->setMasksToBounds(true);
    root->setBorderWidth(1);
    root->setBorderColor(platform::separatorColor());
    // The drawer captures the group as a bare pointer, so the layer must not run it after the
    // group is gone.
    root->setDrawer([this](platform::DrawingContext& context) { drawSeparators(context); });
    setCursor(platform::CursorShape::pointingHand);
}

const Style& ButtonGroup::defaultItemStyle() {
    static const Style style(Style::Init{.color = platform::labelColor(),
                                         .font = foundation::systemFont(),
                                         .alignment = platform::TextAlignment::center,
                                         .edge = Style::Edge::symmetric(10, 4),
                                         .background = Color::clear()});
    return style;
}

const Style& ButtonGroup::defaultHoverStyle() {
    static const Style style(Style::Init{.background = platform::controlBackgroundColor()});
    return style;
}

const Style& ButtonGroup::defaultActiveStyle() {
    static const Style style(Style::Init{.background = platform::separatorColor()});
    return style;
}

const Style& ButtonGroup::defaultSelectedStyle() {
    static const Style style(Style::Init{.background = platform::controlAccentColor()});
    return style;
}

// --- styles ---

void ButtonGroup::setItemStyle(const std::optional<Style>& style) {
    // Merges over the default, not over the previous item style, so calls do not add up. Hover,
    // pressed and selected looks set earlier keep the item style they were merged with, so set
    // this one first.
    _itemStyle = style ? std::optional(defaultItemStyle().merged({style})) : std::nullopt;
    updateStyles();
}

void ButtonGroup::setStateHoverStyle(const std::optional<Style>& style) {
    _hoverStyle = style ? std::optional(currentItemStyle().merged({style})) : std::nullopt;
}

void ButtonGroup::setStateActiveStyle(const std::optional<Style>& style) {
    _activeStyle = style ? std::optional(currentItemStyle().merged({style})) : std::nullopt;
}

// Restyles at once because the selected item is already on show; the hover and pressed setters
// wait for the next pointer event.
void ButtonGroup::setStateSelectedStyle(const std::optional<Style>& style) {
    _selectedStyle = style ? std::optional(currentItemStyle().merged({style})) : std::nullopt;
    updateStyles();
}

void ButtonGroup::setSelectedIndex(long index) {
    _selectedIndex = index;
    updateStyles();
}

// The sign is tested before the cast, which would turn -1 into a huge index.
bool ButtonGroup::isSelected(std::size_t index) const {
    return _selectedIndex >= 0 && static_cast<std::size_t>(_selectedIndex) == index;
}

// Gives the item a style; re-fits it when its layout changed. True when its size changed.
bool ButtonGroup::restyle(LabelLayer& item, const Style& style) {
    const Size before = item.frame().size;
    if (item.setStyle(style)) item.sizeToFit();
    return item.frame().size != before;
}

void ButtonGroup::updateStyles() {
    bool resized = false;
    const Style& selected = _selectedStyle ? *_selectedStyle : defaultSelectedStyle();
    for (std::size_t i = 0; i < _items.size(); ++i) {
        // The |= does not short-circuit, so each item gets its style even after one has changed
        // size, and a single layout afterwards covers them all.
        resized |= restyle(*_items[i], isSelected(i) ? selected : currentItemStyle());
    }
    if (resized) needsLayout();
}

void ButtonGroup::applyItemStyle(LabelLayer& item, const Style& style) {
    if (restyle(item, style)) needsLayout();
}

// --- items and layout ---

void ButtonGroup::addItem(const LabelIcon& icon, const std::string& title) {
    auto item = LabelLayer::make(icon, title, true, currentItemStyle());
    _items.push_back(item);
    layer()->addSublayer(item);
    // The selected index starts at 0, so the first item added is selected at once and needs that
    // look here.
    updateStyles();
    // From now on the group decides the item's size.
    item->setAutoSizeToFit(false);
    needsLayout();
}

void ButtonGroup::sizeToFit() {
    double width = 0;
    double height = 0;
    for (const auto& item : _items) {
        const Size size = item->sizeToFit();
        width += size.width;
        height = std::max(height, size.height);
    }
    // Adds one point for each gap: items 40, 60 and 50 wide give 150 + 2 = 152, which leaves
    // layout() nothing to share out.
    if (!_items.empty()) width += double(_items.size() - 1);
    setFrameSize({width, height});
    needsLayout();
}

// Runs the layout immediately, so the item frames are current for the hit tests and frame
// comparisons that follow.
void ButtonGroup::needsLayout() {
    layout();
}

void ButtonGroup::layout() {
    // Without items there is nothing to share the width among.
    if (_items.empty()) return;
    const double n = double(_items.size());
    double used = n - 1;
    for (const auto& item : _items) used += item->frame().width();
    // Shares out what the items and gaps leave over. At 200 wide, items of 40, 60 and 50 use 152,
    // so each gains 16 and they start at 0, 57 and 134. A second pass then finds a share of 0. In
    // a group too narrow for its items the share is negative and narrows each alike.
    const double share = (bounds().width() - used) / n;
    double x = 0;
    for (const auto& item : _items) {
        const double width = item->frame().width() + share;
        item->setFrame({x, 0, width, bounds().height()});
        item->layoutSublayers();
        x += width + 1;
    }
    // The separators follow the item frames, so they are redrawn after each layout.
    layer()->setNeedsDisplay();
}

void ButtonGroup::drawSeparators(platform::DrawingContext& context) const {
    const auto color = layer()->borderColor();
    if (!color || _items.size() < 2) return;
    context.setStrokeColor(*color);
    context.beginPath();
    const double height = frame().height();
    for (std::size_t i = 1; i < _items.size(); ++i) {
        const double x = _items[i]->frame().minX();
        context.moveTo({x, 4});
        context.lineTo({x, height - 4});
    }
    context.strokePath();
}

// Searches from the last item back, so the later one wins if frames overlap; a point inside a gap
// between items gives none.
std::optional<std::size_t> ButtonGroup::indexOfItem(Point point) const {
    for (std::size_t i = _items.size(); i-- > 0;) {
        if (_items[i]->frame().contains(point)) return i;
    }
    return std::nullopt;
}

// --- pointer ---

Point ButtonGroup::pointOf(const Event& event) const {
    return convertPointFromView(event.locationInWindow, nullptr);
}

void ButtonGroup::updateTrackingAreas() {
    removeTrackingAreasOwnedBy(this);
    // One area covers the whole group, so moves are tracked too: crossing from item to item
    // neither enters nor leaves it.
    addTrackingArea(bounds(),
                    platform::TrackingOptions::mouseEnteredAndExited |
                        platform::TrackingOptions::mouseMoved |
                        platform::TrackingOptions::activeInKeyWindow,
                    this);
}

void ButtonGroup::mouseEntered(const Event&) {}

void ButtonGroup::mouseExited(const Event&) {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i]->frame() == _hoverIn && !isSelected(i)) {
            applyItemStyle(*_items[i], currentItemStyle());
        }
    }
    // Cleared so that coming back to the same item counts as a new hover; mouseMoved returns early
    // for a point inside this rectangle.
    _hoverIn = {};
}

void ButtonGroup::mouseMoved(const Event& event) {
    // Some window systems report moves during a press as plain moves; the item under the
    // pointer then is not the one being pressed and takes no hover look.
    if (_pressing) return;
    const Point point = pointOf(event);
    if (_hoverIn.contains(point)) return;
    // Copied because the loop may overwrite _hoverIn before it reaches the old item, as when the
    // pointer goes from the third item to the first.
    const Rect old = _hoverIn;
    const Style& hover = _hoverStyle ? *_hoverStyle : defaultHoverStyle();
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const Rect itemFrame = _items[i]->frame();
        if (itemFrame.contains(point)) {
            _hoverIn = itemFrame;
            if (!isSelected(i)) applyItemStyle(*_items[i], hover);
        } else if (itemFrame == old && !isSelected(i)) {
            applyItemStyle(*_items[i], currentItemStyle());
        }
    }
}

void ButtonGroup::mouseDown(const Event& event) {
    // Set before the click count is checked, as mouseUp clears it for any count.
    _pressing = true;
    if (event.clickCount != 1) return;
    const auto index = indexOfItem(pointOf(event));
    if (!index || isSelected(*index)) return;
    applyItemStyle(*_items[*index], _activeStyle ? *_activeStyle : defaultActiveStyle());
}

void ButtonGroup::mouseUp(const Event& event) {
    _pressing = false;
    if (event.clickCount != 1) return;
    const auto index = indexOfItem(pointOf(event));
    if (!index || isSelected(*index)) return;
    // The item under the release is selected, whichever one was pressed. Restyling the items also
    // removes the pressed look, and the receiver already reads the new index from the sender.
    // Without a live target or a selector the selection still changes.
    setSelectedIndex(static_cast<long>(*index));
    if (auto receiver = target.lock(); receiver && selector) {
        receiver->performAction(*selector, *this);
    }
}

}  // namespace gm::widgets
