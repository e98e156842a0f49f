// SPDX-License-Identifier: MIT
#pragma once

// One item of the title-bar toolbar: a small icon face (a layer inside the bar) bound to a
// command, with the label its overflow-menu entry shows, a hover tip, and an updater that
// recomputes its state from its window. Also the factories of every item the bar's sets use.
// Main thread only; items are shared (make them with std::make_shared or a factory).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/command.h"
#include "foundation/shared_enums.h"
#include "icons/icon_id.h"
#include "platform/graphics/color.h"
#include "platform/layers/layer.h"

namespace gm::platform {
class View;
}  // namespace gm::platform

namespace gm::app {

class PictureToolBar;
class PictureToolItem;
class ToolBarWindow;
using PictureToolItemPtr = std::shared_ptr<PictureToolItem>;

class PictureToolItem : public std::enable_shared_from_this<PictureToolItem> {
  public:
    using Updater = std::function<void(PictureToolItem&)>;

    // Icon, label and tip fall back to the command's icon, its localized name and the label.
    PictureToolItem(commands::CommandPtr command, std::optional<icons::IconId> icon = std::nullopt,
                    std::optional<std::string> label = std::nullopt,
                    std::optional<std::string> tip = std::nullopt, Updater updater = nullptr);
    // A face without a command (a separator): disabled, no label.
    explicit PictureToolItem(std::shared_ptr<platform::Layer> layer);
    ~PictureToolItem();
    PictureToolItem(const PictureToolItem&) = delete;
    PictureToolItem& operator=(const PictureToolItem&) = delete;

    const commands::CommandPtr& command() const { return _command; }
    const Updater& updater() const { return _updater; }

    std::optional<icons::IconId> icon() const { return _icon; }
    // A different icon re-renders the face (or clears it for none).
    void setIcon(std::optional<icons::IconId> icon);
    const std::optional<std::string>& label() const { return _label; }
    void setLabel(std::optional<std::string> label) { _label = std::move(label); }
    const std::optional<std::string>& tip() const { return _tip; }
    void setTip(std::optional<std::string> tip) { _tip = std::move(tip); }
    platform::Color color() const { return _color; }
    void setColor(platform::Color color) { _color = color; }
    const std::shared_ptr<platform::Layer>& layer() const { return _layer; }
    void setLayer(std::shared_ptr<platform::Layer> layer);
    bool isEnabled() const { return _isEnabled; }
    // Full opacity when enabled, 0.3 when not.
    void setEnabled(bool enabled);
    bool isDisabled() const { return _isDisabled; }
    // An item out of use hides its face, takes no room and stays out of the overflow menu.
    void setDisabled(bool disabled);
    // A face that is not hidden; a disabled item stays hidden whatever is written.
    bool isVisible() const;
    void setVisible(bool visible);

    // The bar whose layer holds the face, and that bar's window; none outside a bar.
    PictureToolBar* toolBar() const;
    ToolBarWindow* picWindow() const;

    // Gives the item a face inside the bar and brings its state up to date.
    void attach(PictureToolBar& bar);
    // Runs the updater, when there is one.
    void update();

    // --- factories ---
    static PictureToolItemPtr separator();
    static PictureToolItemPtr previousPicture();
    static PictureToolItemPtr nextPicture();
    static PictureToolItemPtr upperDirectory();
    static PictureToolItemPtr soloDisplay();
    static PictureToolItemPtr adaptiveDisplay();
    static PictureToolItemPtr masonryDisplay();
    static PictureToolItemPtr zoomIn();
    static PictureToolItemPtr zoomOut();
    static PictureToolItemPtr rotate();
    static PictureToolItemPtr inspector();
    static PictureToolItemPtr navigation();
    static PictureToolItemPtr fixedWindowSize();
    static PictureToolItemPtr pin();

    // --- updaters ---
    static void updateModeItem(PictureToolItem& item, foundation::DisplayMode mode);
    static void updateFixedWindowSize(PictureToolItem& item);
    static void updatePin(PictureToolItem& item);

  private:
    void renderFace();

    commands::CommandPtr _command;
    Updater _updater;
    std::optional<icons::IconId> _icon;
    std::optional<std::string> _label;
    std::optional<std::string> _tip;
    platform::Color _color;
    std::shared_ptr<platform::Layer> _layer;
    bool _isEnabled = true;
    bool _isDisabled = false;
    std::weak_ptr<platform::View> _bar;  // the bar the item was last attached to
};

}  // namespace gm::app
