// SPDX-License-Identifier: MIT
#include "commands/menu_items_bar.h"

#include <algorithm>

#include "commands/app_delegate_interface.h"
#include "commands/context_menu.h"
#include "commands/menu.h"
#include "icons/icons.h"
#include "platform/graphics/system_colors.h"
#include "widgets/button.h"

namespace gm::commands {
namespace {

// Lays out buttons in a row view and ties each one to its command through a map keyed by the
// button's address. The constructor fills the view and the map in one loop; a click then runs the
// lambda set there, which calls buttonClick to find the command again by that address. The keys
// are raw pointers, so they mean something only while the row view holds its buttons. Both styles
// are built at first use and shared by later bars.
const widgets::Style& buttonStyle() {
    static const widgets::Style style(
        widgets::Style::Init{.edge = widgets::Style::Edge::all(5),
                             .background = platform::Color::calibrated(1, 1, 1, 0.1)});
    return style;
}

const widgets::Style& hoverStyle() {
    static const widgets::Style style(
        widgets::Style::Init{.background = platform::controlAccentColor()});
    return style;
}

// The icon is empty in two cases: the command has none, or no image could be made at this size.
// The button is made either way.
widgets::LabelIcon iconOf(const Command& command) {
    if (!command.icon()) return {};
    const platform::Size size{MenuItemsBar::kIconSize, MenuItemsBar::kIconSize};
    const auto image = icons::Icons::named(*command.icon())->image(size);
    return image ? widgets::LabelIcon(image->image, size) : widgets::LabelIcon();
}

}  // namespace

MenuItemsBar::MenuItemsBar(const std::vector<CommandPtr>& commands, double width)
    : platform::MenuItem("") {
    auto row = std::make_shared<platform::View>(platform::Rect{0, 0, width, kHeight});
    const auto count = static_cast<double>(commands.size());
    // The 20 is a margin of 10 at both ends, and 23 is the width counted for one button. With a
    // width of 200 and five commands the gap is (200 - 135) / 4 = 16.25. The lower bound of 1
    // avoids a division by zero for a single command.
    const double gap = (width - (count * 23 + 20)) / std::max(count - 1, 1.0);
    double x = 10;
    double end = width;
    for (const CommandPtr& command : commands) {
        if (!command) continue;
        auto button =
            widgets::Button::make(iconOf(*command), std::nullopt, std::nullopt, buttonStyle());
        button->setStateHoverStyle(hoverStyle());
        // The row item is the buttons' target: it outlives them, as they live in its view.
        button->onClick = [this, sender = button.get()] { buttonClick(*sender); };
        const platform::Rect own = button->frame();
        button->setFrame({x, 4, own.width(), own.height()});
        _commandMap.emplace(button.get(), command);
        row->addSubview(button);
        // Starting from the given width, the end can only grow. In the example above, buttons 26
        // wide put the last one at 179, so the end becomes 215.
        end = std::max(end, x + own.width() + 10);
        x += own.width() + gap;
    }
    // Buttons wider than the spacing allows for would be cut off: the row grows to hold them.
    row->setFrameSize({end, kHeight});
    setView(std::move(row));
}

std::vector<std::shared_ptr<platform::View>> MenuItemsBar::buttons() const {
    return view() ? view()->subviews() : std::vector<std::shared_ptr<platform::View>>{};
}

void MenuItemsBar::buttonClick(const platform::View& button) {
    platform::Menu* root = Menu::rootMenu(*this);
    // The menu goes away before the command runs.
    if (root != nullptr) root->cancelTracking();
    const auto found = _commandMap.find(&button);
    if (found == _commandMap.end()) return;
    const CommandPtr command = found->second;
    // A null root fails this cast too, so a bar without a root menu uses the key picture window's
    // controller.
    if (auto* context = dynamic_cast<ContextMenu*>(root)) {
        const auto& info = context->userInfo();
        command->perform(context->picController().get(), info ? &*info : nullptr);
        return;
    }
    AppDelegateInterface* delegate = AppDelegateInterface::shared();
    command->perform(delegate != nullptr ? delegate->keyPictureController() : nullptr, nullptr);
}

}  // namespace gm::commands
