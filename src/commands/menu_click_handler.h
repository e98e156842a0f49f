// SPDX-License-Identifier: MIT
#pragma once

// The target of menu items: choosing an item calls its function with the item. Main thread.

#include <any>
#include <functional>

#include "platform/menus/menu_item.h"

namespace gm::commands {

class MenuClickHandler {
  public:
    using Callback = std::function<void(platform::MenuItem&)>;

    MenuClickHandler() = default;
    MenuClickHandler(Callback callback, std::any userInfo)
        : _userInfo(std::move(userInfo)), _callback(std::move(callback)) {}

    const std::any& userInfo() const { return _userInfo; }
    void setUserInfo(std::any userInfo) { _userInfo = std::move(userInfo); }
    const Callback& callback() const { return _callback; }
    void setCallback(Callback callback) { _callback = std::move(callback); }

    void click(platform::MenuItem& item) const {
        if (_callback) _callback(item);
    }

  private:
    std::any _userInfo;
    Callback _callback;
};

}  // namespace gm::commands
