// SPDX-License-Identifier: MIT
#include "widgets/button.h"

#include "foundation/fonts.h"
#include "platform/graphics/system_colors.h"

namespace gm::widgets {

using platform::Event;

// Keeps one label layer showing the look that suits the pointer and the control state, and turns a
// single click into an action message and a callback. Custom looks are merged over the base style
// at the moment they are set; where none is set, a shared default stands in. The control state and
// the disabled flag are stored apart, so disabling does not lose the state, and the pointer
// handlers do nothing while the flag is set.
std::shared_ptr<Button> Button::make(const LabelIcon& icon, std::optional<std::string> text,
                                     std::optional<std::string> tip,
                                     const std::optional<Style>& style) {
    return std::make_shared<Button>(icon, std::move(text), std::move(tip), style);
}

std::shared_ptr<Button> Button::makeWithTarget(const LabelIcon& icon,
                                               std::optional<std::string> text,
                                               std::optional<std::string> tip,
                                               std::optional<Selector> selector,
                                               const std::shared_ptr<ActionReceiver>& target,
                                               const std::optional<Style>& style) {
    auto button = make(icon, std::move(text), std::move(tip), style);
    // Held weakly, so the caller has to keep the receiver alive; once it is gone, sendAction turns
    // to the superview.
    button->target = target;
    button->selector = std::move(selector);
    return button;
}

Button::Button(const LabelIcon& icon, std::optional<std::string> text,
               std::optional<std::string> tip, const std::optional<Style>& style)
    : _label(std::make_shared<LabelLayer>()), _style(defaultStyle().merged({style})) {
    layer()->addSublayer(_label);
    setToolTip(tip.value_or(""));
    // The cursor is the view's own: it goes with the view when it is hidden or freed.
    setCursor(platform::CursorShape::pointingHand);
    // The label must not size itself: the view takes the fitted size and layout() then stretches
    // the label over the bounds.
    _label->setAutoSizeToFit(false);
    _label->setStyle(_style);
    setIconAndText(icon, std::move(text));
    // Comes last because the fitted size depends on the style and content given above.
    sizeToFit();
}

const Style& Button::defaultStyle() {
    static const Style style(Style::Init{.font = foundation::systemFont(),
                                         .alignment = platform::TextAlignment::left,
                                         .edge = Style::Edge::symmetric(6, 3),
                                         .background = Color::clear(),
                                         .radius = 6,
                                         .opacity = 1});
    return style;
}

// Names a background only, and reaches the label as it is, whereas a style set through
// setStateHoverStyle is first merged over the base.
const Style& Button::defaultHoverStyle() {
    static const Style style(Style::Init{.background = platform::separatorColor()});
    return style;
}

const Style& Button::defaultActiveStyle() {
    static const Style style(Style::Init{.background = platform::controlAccentColor()});
    return style;
}

const Style& Button::defaultOnStyle() {
    static const Style style(
        Style::Init{.background = platform::controlAccentColor(), .opacity = 1});
    return style;
}

const Style& Button::defaultDisableStyle() {
    static const Style style(Style::Init{.background = Color::clear(), .opacity = 0.4});
    return style;
}

// Merges into the current base, so successive calls add up. Looks set earlier keep the base they
// were merged with, so set the base before them. While the button is on, the label is left alone
// and the new base shows once the state changes.
void Button::setStyle(const Style& style) {
    _style = _style.merged({style});
    if (_state != ControlState::on) give(_style);
}

// Passing none keeps the earlier hover look, unlike setStateOnStyle, where none clears it.
void Button::setStateHoverStyle(const std::optional<Style>& style) {
    if (style) _hoverStyle = _style.merged({style});
}

void Button::setStateActiveStyle(const std::optional<Style>& style) {
    if (style) _activeStyle = _style.merged({style});
}

void Button::setStateDisableStyle(const std::optional<Style>& style) {
    if (style) _disableStyle = _style.merged({style});
}

void Button::setStateOnStyle(const std::optional<Style>& style) {
    if (!style) {
        // Setting none shows the base at once, whatever the state.
        _onStyle.reset();
        give(_style);
        return;
    }
    _onStyle = _style.merged({style});
    if (_state == ControlState::on) give(*_onStyle);
}

// The mixed state has no look of its own and shares the base with off.
void Button::giveStateLook() {
    if (_state == ControlState::on) return give(_onStyle.value_or(defaultOnStyle()));
    give(_style);
}

void Button::setState(ControlState state) {
    _state = state;
    giveStateLook();
}

// Enabling again goes back to the look of the stored state: a button that was on, then disabled,
// then enabled shows its on look.
void Button::setDisable(bool disable) {
    _disable = disable;
    setCursor(disable ? platform::CursorShape::arrow : platform::CursorShape::pointingHand);
    if (disable) return give(_disableStyle.value_or(defaultDisableStyle()));
    giveStateLook();
}

void Button::setIconAndText(const LabelIcon& icon, std::optional<std::string> text) {
    _label->setIconAndText(icon, std::move(text), std::nullopt);
}

void Button::sizeToFit() {
    setFrameSize(_label->fitSize());
}

void Button::layout() {
    _label->setFrame(bounds());
    _label->refresh();
}

// An area is made from the bounds of the moment, so the old one is removed first; otherwise
// outdated areas would pile up and report the pointer too.
void Button::updateTrackingAreas() {
    removeTrackingAreasOwnedBy(this);
    addTrackingArea(bounds(),
                    platform::TrackingOptions::mouseEnteredAndExited |
                        platform::TrackingOptions::activeInKeyWindow,
                    this);
}

void Button::mouseEntered(const Event&) {
    if (_disable) return;
    if (_state == ControlState::off) give(_hoverStyle.value_or(defaultHoverStyle()));
}

// The on state is handled here although mouseEntered ignores it, because a press puts the pressed
// look over the on look as well.
void Button::mouseExited(const Event&) {
    if (_disable) return;
    if (_state == ControlState::off) give(_style);
    if (_state == ControlState::on) give(_onStyle.value_or(defaultOnStyle()));
}

void Button::mouseDown(const Event&) {
    if (_disable) return;
    give(_activeStyle.value_or(defaultActiveStyle()));
}

void Button::mouseUp(const Event& event) {
    // The second release of a double click carries a count of 2 and is dropped, so a double click
    // acts once.
    if (_disable || event.clickCount != 1) return;
    if (!bounds().contains(convertPointFromView(event.locationInWindow, nullptr))) return;
    // The action may take this button away (a Cancel that closes its panel): it stays alive
    // until its callback has run.
    const auto keep = weak_from_this().lock();
    sendAction();
    if (onClick) onClick();
}

// Without a selector nothing is sent, but mouseUp still runs onClick.
void Button::sendAction() {
    if (!selector) return;
    if (auto receiver = target.lock()) return receiver->performAction(*selector, *this);
    // Without a live target the action goes to the superview, when it answers actions.
    const auto parent = superview();
    // Only the direct superview is asked; if it takes no actions, the message is dropped.
    if (auto* receiver = dynamic_cast<ActionReceiver*>(parent.get())) {
        receiver->performAction(*selector, *this);
    }
}

}  // namespace gm::widgets
