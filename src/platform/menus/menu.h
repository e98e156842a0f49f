// SPDX-License-Identifier: MIT
#pragma once

// A menu: an ordered list of items, possibly a submenu of an item of another menu, shown as a
// pop-up that the desktop's menu runs until it closes. The items are a model: the desktop's
// menu is made from them each time the menu is shown or measured. Main thread only. Make menus
// with std::make_shared.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"
#include "platform/menus/menu_item.h"

namespace gm::platform {

class View;

class Menu : public std::enable_shared_from_this<Menu> {
  public:
    // Titles wider than this (points) show cut in the middle, as long texts do elsewhere: user
    // commands and applications bring names of any length, and a menu is as wide as its
    // widest entry. The pop-up lists of PopUpButton keep to it too.
    static constexpr double kMaxTitleWidth = 400;

    explicit Menu(std::string title = {});
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& title() const { return _title; }
    double minimumWidth() const { return _minimumWidth; }  // points
    void setMinimumWidth(double width) { _minimumWidth = width; }

    void addItem(std::shared_ptr<MenuItem> item);
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return _items; }
    // The menu holding the item whose submenu this is, if any.
    Menu* supermenu() const;

    // Told when the menu opens and closes.
    std::function<void(Menu&)> willOpen;
    std::function<void(Menu&)> didClose;

    // The menu's size as it would be shown now, in points.
    Size size() const;
    // Shows the menu with its top-left corner at `location`, in `view`'s coordinates, or in
    // screen points (y-up) without a view, and returns when the menu has closed.
    void popUp(Point location, const View* view);
    // Closes the menu and the menus it was opened from, when shown.
    void cancelTracking();
    bool isShown() const;
    // The menu drawn as it would be shown, for previews and tests.
    Image render() const;

    // The pointer's location in screen points (y-up).
    static Point mouseLocation();

    struct Host;  // the desktop menu while shown (platform only)

  private:
    friend class MenuItem;
    std::string _title;
    double _minimumWidth = 0;
    std::vector<std::shared_ptr<MenuItem>> _items;
    MenuItem* _parentItem = nullptr;  // the item whose submenu this is
    Host* _shown = nullptr;           // the desktop menu while it runs
};

}  // namespace gm::platform
