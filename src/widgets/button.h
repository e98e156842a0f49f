// SPDX-License-Identifier: MIT
#pragma once

// A clickable icon-and-text button: its label (a LabelLayer filling the view) takes the base,
// hover, pressed, on and disabled looks as the pointer and the states change, and a single
// click inside it sends its action and calls its callback. The pointing-hand cursor belongs to
// the view while it is enabled, so hiding, disabling or freeing it leaves no cursor behind.
// Main thread only; make it with Button::make.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/views/view.h"
#include "widgets/action_receiver.h"
#include "widgets/label_layer.h"
#include "widgets/style.h"

namespace gm::widgets {

enum class ControlState { mixed = -1, off = 0, on = 1 };

class Button : public platform::View {
  public:
    // Sized to fit its icon and text.
    static std::shared_ptr<Button> make(const LabelIcon& icon, std::optional<std::string> text,
                                        std::optional<std::string> tip = {},
                                        const std::optional<Style>& style = {});
    static std::shared_ptr<Button> makeWithTarget(const LabelIcon& icon,
                                                  std::optional<std::string> text,
                                                  std::optional<std::string> tip,
                                                  std::optional<Selector> selector,
                                                  const std::shared_ptr<ActionReceiver>& target,
                                                  const std::optional<Style>& style = {});
    Button(const LabelIcon& icon, std::optional<std::string> text, std::optional<std::string> tip,
           const std::optional<Style>& style);

    static const Style& defaultStyle();
    static const Style& defaultHoverStyle();
    static const Style& defaultActiveStyle();
    static const Style& defaultOnStyle();
    static const Style& defaultDisableStyle();

    std::any userInfo;
    const std::shared_ptr<LabelLayer>& labelLayer() const { return _label; }

    // Forwarded to the label.
    bool autoSizeToFit() const { return _label->autoSizeToFit(); }
    void setAutoSizeToFit(bool value) { _label->setAutoSizeToFit(value); }
    const LabelIcon& icon() const { return _label->icon(); }
    void setIcon(const LabelIcon& icon) { _label->setIcon(icon); }
    std::optional<Size> iconSize() const { return _label->iconSize(); }
    void setIconSize(std::optional<Size> size) { _label->setIconSize(size); }
    bool iconScaling() const { return _label->iconScaling(); }
    void setIconScaling(bool scaling) { _label->setIconScaling(scaling); }
    std::optional<std::string> text() const { return _label->text(); }
    void setText(std::optional<std::string> text) { _label->setText(std::move(text)); }

    const Style& style() const { return _style; }
    void setStyle(const Style& style);
    const std::optional<Style>& stateHoverStyle() const { return _hoverStyle; }
    void setStateHoverStyle(const std::optional<Style>& style);
    const std::optional<Style>& stateActiveStyle() const { return _activeStyle; }
    void setStateActiveStyle(const std::optional<Style>& style);
    const std::optional<Style>& stateOnStyle() const { return _onStyle; }
    void setStateOnStyle(const std::optional<Style>& style);
    const std::optional<Style>& stateDisableStyle() const { return _disableStyle; }
    void setStateDisableStyle(const std::optional<Style>& style);
    ControlState state() const { return _state; }
    void setState(ControlState state);
    bool disable() const { return _disable; }
    void setDisable(bool disable);

    std::weak_ptr<ActionReceiver> target;
    std::optional<Selector> selector;
    std::function<void()> onClick;

    void setIconAndText(const LabelIcon& icon, std::optional<std::string> text);
    // The frame keeps its origin and takes the label's fitted size.
    void sizeToFit();

    bool acceptsFirstResponder() const override { return true; }
    void layout() override;
    void updateTrackingAreas() override;
    void mouseEntered(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    void mouseDown(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;

  private:
    void give(const Style& style) { _label->setStyle(style); }
    void giveStateLook();
    void sendAction();

    std::shared_ptr<LabelLayer> _label;
    Style _style;
    std::optional<Style> _hoverStyle;
    std::optional<Style> _activeStyle;
    std::optional<Style> _onStyle;
    std::optional<Style> _disableStyle;
    ControlState _state = ControlState::off;
    bool _disable = false;
};

}  // namespace gm::widgets
