// SPDX-License-Identifier: MIT
#include "app/picture_tool_item.h"

#include "app/picture_tool_bar.h"
#include "foundation/utilities.h"
#include "icons/icons.h"
#include "platform/graphics/appearance.h"
#include "platform/views/view.h"

namespace gm::app {

namespace {

// Builds a toolbar item from a command or a ready-made layer and keeps its face in step with its
// state. Attaching creates the face if needed, draws the icon, puts the face into the bar's layer
// and runs the updater. The state setters act on the face directly, so before one exists they
// change no drawing. Bar and window are looked up through the layer tree on each call.
std::optional<std::string> localizedOrNone(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return foundation::localized(*text);
}

}  // namespace

PictureToolItem::PictureToolItem(commands::CommandPtr command, std::optional<icons::IconId> icon,
                                 std::optional<std::string> label, std::optional<std::string> tip,
                                 Updater updater)
    : _command(std::move(command)), _updater(std::move(updater)), _color(platform::labelColor()) {
    _icon = icon ? icon : (_command ? _command->icon() : std::nullopt);
    _label =
        label ? localizedOrNone(label)
              : (_command ? std::optional(foundation::localized(_command->name())) : std::nullopt);
    // The label is already localized here, so the fallback copies it as it is.
    _tip = tip ? localizedOrNone(tip) : _label;
}

PictureToolItem::PictureToolItem(std::shared_ptr<platform::Layer> layer)
    : _color(platform::labelColor()), _layer(std::move(layer)), _isEnabled(false) {}

PictureToolItem::~PictureToolItem() {
    if (_layer) _layer->removeFromSuperlayer();
}

void PictureToolItem::setIcon(std::optional<icons::IconId> icon) {
    if (icon == _icon) return;
    _icon = icon;
    if (_layer) renderFace();
}

void PictureToolItem::setLayer(std::shared_ptr<platform::Layer> layer) {
    _layer = std::move(layer);
}

void PictureToolItem::setEnabled(bool enabled) {
    _isEnabled = enabled;
    if (_layer) _layer->setOpacity(enabled ? 1.0 : 0.3);
}

void PictureToolItem::setDisabled(bool disabled) {
    _isDisabled = disabled;
    // Clearing the flag does not bring the face back: after setDisabled(false) it stays hidden
    // until setVisible(true).
    if (disabled && _layer) _layer->setHidden(true);
}

bool PictureToolItem::isVisible() const {
    return _layer && !_layer->isHidden();
}

void PictureToolItem::setVisible(bool visible) {
    if (!_layer) return;
    _layer->setHidden(_isDisabled || !visible);
}

PictureToolBar* PictureToolItem::toolBar() const {
    auto bar = _bar.lock();
    if (!bar || !_layer) return nullptr;
    // The face may have been taken out of the bar since it was attached.
    for (auto layer = _layer->superlayer(); layer; layer = layer->superlayer()) {
        // The cast holds because attach alone writes the weak reference, and always from a
        // PictureToolBar. The raw pointer returned does not keep the bar alive.
        if (layer == bar->layer()) return static_cast<PictureToolBar*>(bar.get());
    }
    return nullptr;
}

ToolBarWindow* PictureToolItem::picWindow() const {
    auto* bar = toolBar();
    return bar ? bar->picWindow() : nullptr;
}

// Draws the icon in the item's colour into a 14 x 14 face, keeping the face's origin.
void PictureToolItem::renderFace() {
    const auto size = PictureToolBar::itemIconSize;
    platform::Image contents;
    if (_icon) {
        auto image = icons::Icons::named(*_icon)->image(size, 0, std::vector{_color}, 1, 0);
        if (image) contents = image->image;
    }
    // With no icon the contents are still empty here, which wipes the previous drawing.
    _layer->setContents(std::move(contents));
    const auto origin = _layer->frame().origin;
    _layer->setFrame({origin, size});
}

void PictureToolItem::attach(PictureToolBar& bar) {
    if (!_layer) _layer = std::make_shared<platform::Layer>();
    // Skipped without an icon, so a separator's own layer keeps its contents and size.
    if (_icon) renderFace();
    // On a first attach this run finds no bar or window, since neither link exists yet; the run at
    // the end sees both.
    update();
    bar.layer()->addSublayer(_layer);
    _bar = bar.shared_from_this();
    update();
}

void PictureToolItem::update() {
    if (_updater) _updater(*this);
}

}  // namespace gm::app
