// SPDX-License-Identifier: MIT
#pragma once

// A row of labelled segments of which one is selected: the items are label layers of the
// group's own layer, separated by thin lines and sharing the free width equally. The pointer
// hovers, presses and selects them; a selection by the pointer sends the action to the target
// (held weakly) with the group as sender. The pointing-hand cursor belongs to the view, so it
// goes with it. Main thread only; make it with std::make_shared.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/view.h"
#include "widgets/action_receiver.h"
#include "widgets/label_layer.h"
#include "widgets/style.h"

namespace gm::widgets {

class ButtonGroup : public platform::View {
  public:
    explicit ButtonGroup(const Rect& frame = {});

    static const Style& defaultItemStyle();
    static const Style& defaultHoverStyle();
    static const Style& defaultActiveStyle();
    static const Style& defaultSelectedStyle();

    const std::optional<Style>& itemStyle() const { return _itemStyle; }
    void setItemStyle(const std::optional<Style>& style);
    const std::optional<Style>& stateHoverStyle() const { return _hoverStyle; }
    void setStateHoverStyle(const std::optional<Style>& style);
    const std::optional<Style>& stateActiveStyle() const { return _activeStyle; }
    void setStateActiveStyle(const std::optional<Style>& style);
    const std::optional<Style>& stateSelectedStyle() const { return _selectedStyle; }
    void setStateSelectedStyle(const std::optional<Style>& style);
    const std::vector<std::shared_ptr<LabelLayer>>& items() const { return _items; }
    // Never sends the action; an index outside the items selects nothing.
    long selectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(long index);

    std::weak_ptr<ActionReceiver> target;
    std::optional<Selector> selector;

    void addItem(const LabelIcon& icon, const std::string& title);
    // Fits the items to their content and the group to its items (0 by 0 without items).
    void sizeToFit();
    void updateStyles();
    void applyItemStyle(LabelLayer& item, const Style& style);
    std::optional<std::size_t> indexOfItem(Point point) const;
    Rect hoverIn() const { return _hoverIn; }

    void layout() override;
    void updateTrackingAreas() override;
    void mouseEntered(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    void mouseMoved(const platform::Event& event) override;
    void mouseDown(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;

  private:
    const Style& currentItemStyle() const { return _itemStyle ? *_itemStyle : defaultItemStyle(); }
    bool restyle(LabelLayer& item, const Style& style);
    void drawSeparators(platform::DrawingContext& context) const;
    void needsLayout();
    Point pointOf(const platform::Event& event) const;
    bool isSelected(std::size_t index) const;

    std::optional<Style> _itemStyle;
    std::optional<Style> _hoverStyle;
    std::optional<Style> _activeStyle;
    std::optional<Style> _selectedStyle;
    std::vector<std::shared_ptr<LabelLayer>> _items;
    long _selectedIndex = 0;
    Rect _hoverIn;
    // From a press in the group to its release, which comes back to the group wherever it is.
    bool _pressing = false;
};

}  // namespace gm::widgets
