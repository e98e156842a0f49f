// SPDX-License-Identifier: MIT
#pragma once

// The strip a picture window shows in its title bar: the title on the left, a row of command
// items on the right. Main thread only; make it with PictureToolBar::init.

#include <memory>
#include <optional>
#include <string>

#include "platform/views/view.h"

namespace gm::app {

class PictureToolBar : public platform::View {
  public:
    // Which item set the bar shows; compared only, never stored.
    enum class Flag { empty, solo, thumb, none };

    static std::shared_ptr<PictureToolBar> init();
    PictureToolBar();

    bool background() const { return _background; }
    virtual void setBackground(bool background);
    virtual void setItems(Flag flag);
    virtual void setTitle(const std::string& text, const std::optional<std::string>& url);
    virtual void refreshItems();

    const std::optional<std::string>& titleText() const { return _titleText; }
    const std::optional<std::string>& titleUrl() const { return _titleUrl; }

  private:
    bool _background = false;
    std::optional<std::string> _titleText;
    std::optional<std::string> _titleUrl;
};

}  // namespace gm::app
