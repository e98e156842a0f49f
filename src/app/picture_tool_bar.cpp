// SPDX-License-Identifier: MIT
#include "app/picture_tool_bar.h"

#include "app/tool_bar_window.h"
#include "foundation/colors.h"
#include "icons/icons.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/font.h"
#include "platform/layers/transaction.h"
#include "platform/windows/window.h"

namespace gm::app {

using platform::Layer;
using platform::Point;
using platform::Rect;

// Only the look of the two layers is set here. They get their frames in layout(), which runs again
// whenever the title, the row or an item changes.
PictureToolBar::PictureToolBar()
    : _titleLayer(std::make_shared<platform::TextLayer>()),
      _borderLayer(std::make_shared<Layer>()) {
    _titleLayer->setForegroundColor(platform::labelColor());
    _titleLayer->setFont(platform::Font::system(14));
    // A title too long for its space loses its beginning, so its end stays readable.
    _titleLayer->setTruncationMode(platform::TextTruncation::start);
    _titleLayer->setContentsScale(icons::Icons::screenScale());
    layer()->addSublayer(_titleLayer);
    _borderLayer->setBackgroundColor(platform::Color{0, 0, 0, 0.2});
    layer()->addSublayer(_borderLayer);
}

std::shared_ptr<PictureToolBar> PictureToolBar::init() {
    return std::make_shared<PictureToolBar>();
}

PictureToolBar::~PictureToolBar() {
    // The tracking areas were added with this bar as their owner, so they have to go before the
    // bar does.
    removeTrackingAreasOwnedBy(this);
}

// One item serves all bars, so a pointer comparison with it is enough to recognise the title. It
// is never attached and so has no layer, which is how mouseMoved() and mouseDown() keep it apart
// from the row items.
const PictureToolItemPtr& PictureToolBar::titleItem() {
    static const auto item = std::make_shared<PictureToolItem>(
        commands::Command::builtin(commands::Builtin::openInFinder), std::nullopt, std::nullopt,
        std::nullopt, nullptr);
    return item;
}

// Null when the bar is in no window or in one of another kind, so callers check the result.
ToolBarWindow* PictureToolBar::picWindow() const {
    return dynamic_cast<ToolBarWindow*>(window().get());
}

commands::PictureWindowInterface* PictureToolBar::commandsWindow() const {
    return dynamic_cast<commands::PictureWindowInterface*>(window().get());
}

commands::PictureControllerInterface* PictureToolBar::picController() const {
    auto* window = commandsWindow();
    return window ? window->picController() : nullptr;
}

// Going from commands A, B to B, C keeps the old B object in the new row, and a menu entry that
// points to it weakly still finds it. Items without a command are not matched. Commands in the new
// row must differ from each other, or equal ones would all become the same old object.
void PictureToolBar::setItems(std::vector<PictureToolItemPtr> items) {
    for (const auto& old : _items) {
        if (old->layer()) old->layer()->removeFromSuperlayer();
        if (!old->command()) continue;
        for (auto& item : items) {
            if (item->command() && commands::Command::equals(item->command(), old->command())) {
                item = old;
            }
        }
    }
    _items = std::move(items);
    // Carried items are attached again too, because the loop above took their faces off the bar.
    for (const auto& item : _items) item->attach(*this);
    layout();
}

void PictureToolBar::setBackground(bool background) {
    _background = background;
    if (background) {
        layer()->setBackgroundColor(foundation::overlayColor());
    } else {
        layer()->setBackgroundColor(std::nullopt);
    }
    _borderLayer->setHidden(!background);
}

const PictureToolItemPtr& PictureToolBar::moreBtn() {
    if (_moreBtn) return _moreBtn;
    // The bar owns the item and the item owns the command, so a strong capture would be a cycle
    // that keeps the bar alive for good.
    std::weak_ptr<View> weak = shared_from_this();
    auto command = commands::Command::initWithFn(
        icons::IconId::more, "More", [weak](commands::PictureControllerInterface*, const auto*) {
            if (auto bar = weak.lock()) static_cast<PictureToolBar&>(*bar).showMoreMenu();
            return true;
        });
    _moreBtn = std::make_shared<PictureToolItem>(std::move(command));
    return _moreBtn;
}

void PictureToolBar::setTitle(const std::string& text, std::optional<std::string> url) {
    // The flag lets the first call through even if the layer already holds the same text, so that
    // the size and the URL get stored.
    if (_titleSet && text == _titleLayer->string()) return;
    _titleSet = true;
    _titleUrl = std::move(url);
    _titleLayer->setString(text);
    // This is the untruncated size. It has to be known before layout(), which shares out the width
    // by it.
    _titleSize = _titleLayer->font().measure(text);
    layout();
}

void PictureToolBar::refreshItems() {
    for (const auto& item : _items) item->update();
    layout();
}

// Visibility is tested before the frame because layout() leaves a hidden face at its former place,
// where it would still catch clicks.
PictureToolItemPtr PictureToolBar::itemAt(Point point) {
    if (!_titleLayer->isHidden() && _titleLayer->frame().contains(point)) return titleItem();
    if (_moreBtn && _moreBtn->isVisible() && _moreBtn->layer()->frame().contains(point)) {
        return _moreBtn;
    }
    for (const auto& item : _items) {
        if (item->isVisible() && item->layer()->frame().contains(point)) return item;
    }
    return nullptr;
}

// The controller is looked up at the click through this bar, since the shared title item belongs
// to no particular bar.
void PictureToolBar::perform(const PictureToolItem& item) {
    if (item.isEnabled() && item.command()) item.command()->perform(picController());
}

}  // namespace gm::app
