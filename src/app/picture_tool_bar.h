// SPDX-License-Identifier: MIT
#pragma once

// The strip in a picture window's title bar: the title (what the window shows) on the left, a
// right-aligned row of command items, and a "More" item with an overflow menu when the row does
// not fit. Highlights the item under the pointer, asks the window for its tip, and performs an
// item's command with the window's controller on a click. Main thread only; make it with
// std::make_shared.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/picture_tool_item.h"
#include "platform/layers/text_layer.h"
#include "platform/menus/menu.h"
#include "platform/views/view.h"

namespace gm::app {

class PictureToolBar : public platform::View {
  public:
    // The item set the bar shows. Compared for equality only.
    enum class Flag { empty, solo, thumb, none };

    static constexpr platform::Size itemIconSize{14, 14};
    static constexpr double titleMinWidth = 60;
    // Stands for the title in hit tests: performs "Open in Finder"; never has a face.
    static const PictureToolItemPtr& titleItem();

    static std::shared_ptr<PictureToolBar> init();
    PictureToolBar();
    ~PictureToolBar() override;

    // The controller of the bar's window and the window itself, when the bar is in one.
    commands::PictureControllerInterface* picController() const;
    ToolBarWindow* picWindow() const;
    // The window as the commands see it (for toggling its size).
    commands::PictureWindowInterface* commandsWindow() const;

    const std::vector<PictureToolItemPtr>& items() const { return _items; }
    // Replaces the row; items of equal commands carry over from the previous row.
    void setItems(std::vector<PictureToolItemPtr> items);
    // Replaces the row with a new set for the flag.
    void setItems(Flag flag);
    static std::vector<PictureToolItemPtr> itemSet(Flag flag);

    platform::Size titleSize() const { return _titleSize; }
    const std::optional<std::string>& titleUrl() const { return _titleUrl; }
    const std::shared_ptr<platform::TextLayer>& titleLayer() const { return _titleLayer; }
    const std::shared_ptr<platform::Layer>& borderLayer() const { return _borderLayer; }
    bool background() const { return _background; }
    void setBackground(bool background);
    // The "More" item, made on first use.
    const PictureToolItemPtr& moreBtn();

    // Does nothing when the text is unchanged (the stored URL stays as it was).
    void setTitle(const std::string& text, std::optional<std::string> url);
    // Updates every item of the row, then lays it out again.
    void refreshItems();
    // The title item, the More item or a shown row item under the point (bar coordinates).
    PictureToolItemPtr itemAt(platform::Point point);

    // The overflow menu: every row item in use, shown or hidden; empty without items.
    std::shared_ptr<platform::Menu> buildMoreMenu();
    void showMoreMenu();
    void clickMoreMenu(platform::MenuItem& entry);
    // Where menus pop up; tests put a function of their own here.
    using MenuPopper = std::function<void(platform::Menu&, platform::Point, const View*)>;
    static void setMenuPopper(MenuPopper popper);

    // The hover (inactive) and pressed (active) highlight behind a face.
    void showPointer(const std::shared_ptr<platform::Layer>& layer, bool active);
    void hidePointer();
    const std::shared_ptr<platform::Layer>& pointerLayer() const { return _pointerLayer; }
    platform::Rect trackingEntered() const { return _trackingEntered; }

    void layout() override;
    void updateTrackingAreas() override;
    void mouseMoved(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    void mouseDown(const platform::Event& event) override;
    void mouseDragged(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;
    // Called by the window when it hides the bar.
    void viewDidHide();

  private:
    // A press on the title or on a blank part of the bar: it clicks until the pointer goes
    // past the click slop, and from then on moves the window.
    enum class TitleMove { none, pending, moving };

    const std::shared_ptr<platform::Layer>& ensurePointerLayer();
    bool pastClickSlop() const;
    platform::Point pointInBar(const platform::Event& event) const;
    void perform(const PictureToolItem& item);

    std::vector<PictureToolItemPtr> _items;
    platform::Size _titleSize;
    std::optional<std::string> _titleUrl;
    bool _titleSet = false;
    bool _background = false;
    std::shared_ptr<platform::TextLayer> _titleLayer;
    std::shared_ptr<platform::Layer> _borderLayer;
    PictureToolItemPtr _moreBtn;
    std::shared_ptr<platform::Layer> _pointerLayer;
    platform::Rect _trackingEntered;
    TitleMove _titleMove = TitleMove::none;
    platform::Event _titlePress;
    platform::Point _titlePressAt;  // where the pointer was on the screen (points, y-up)
};

}  // namespace gm::app
