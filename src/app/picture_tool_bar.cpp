// SPDX-License-Identifier: MIT
// A stand-in for the toolbar until its items land: it keeps the title it is given.

#include "app/picture_tool_bar.h"

namespace gm::app {

std::shared_ptr<PictureToolBar> PictureToolBar::init() {
    return std::make_shared<PictureToolBar>();
}

PictureToolBar::PictureToolBar() = default;

void PictureToolBar::setBackground(bool background) {
    _background = background;
}

void PictureToolBar::setItems(Flag) {}

void PictureToolBar::setTitle(const std::string& text, const std::optional<std::string>& url) {
    if (_titleText == text) return;
    _titleText = text;
    _titleUrl = url;
}

void PictureToolBar::refreshItems() {}

}  // namespace gm::app
