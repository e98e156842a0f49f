// SPDX-License-Identifier: MIT
// The gallery's column of the tool tip, the loading spinner, the slider and the icon layer.

#include "gallery/gallery_core_widgets.h"

#include "icons/icons.h"
#include "platform/graphics/system_colors.h"
#include "widgets/icon_layer.h"
#include "widgets/label_layer.h"
#include "widgets/loading_manager.h"
#include "widgets/slider_view.h"
#include "widgets/tip_layer.h"

namespace gm::widgets::gallery {
namespace {

using platform::Color;
using platform::Rect;
using platform::View;

constexpr double kWidth = 180;
constexpr double kHeight = 70;
constexpr double kTipShown = 1e9;  // seconds: the gallery's tip never goes away

void heading(View& root, const std::string& text, platform::Point at) {
    auto label = LabelLayer::make(
        {}, text, true,
        Style(Style::Init{.font = platform::Font::system(13, platform::FontWeight::semibold)}));
    label->setFrame({at, label->frame().size});
    root.layer()->addSublayer(label);
}

std::shared_ptr<View> section(View& root, const std::string& title, platform::Point at) {
    heading(root, title, at);
    auto box = std::make_shared<View>(Rect{at.x, at.y + 24, kWidth, kHeight});
    box->layer()->setBackgroundColor(Color::gray(0.95));
    box->layer()->setCornerRadius(6);
    root.addSubview(box);
    return box;
}

}  // namespace

void addCoreWidgets(Gallery& g, platform::Point origin) {
    View& root = *g.root;
    const double step = kHeight + 24 + 14;
    auto tipHost = section(root, "Tool tip", origin);
    // The tip sits below the rect it belongs to: a rect near the top of the box.
    TipLayer::showShared(tipHost->layer(), "A tool tip", {40, kHeight - 14, 100, 10}, 0.0,
                         kTipShown);

    auto spinnerHost = section(root, "Loading spinner", {origin.x, origin.y + step});
    LoadingManager::show(LoadingTarget(spinnerHost), 0.0);

    // Titles at the ends only, as the program's sliders have them: the value text is centred
    // on the titles' line and would cover a middle one.
    heading(root, "Slider with tick marks", {origin.x, origin.y + 2 * step});
    auto slider = SliderView::make(
        "50%", {"0", "100"}, [](platform::Slider&) {},
        Rect{origin.x, origin.y + 2 * step + 24, kWidth, kHeight}, 0, 100, 50);
    slider->slider()->setNumberOfTickMarks(11);
    root.addSubview(slider);

    auto iconHost = section(root, "Icon layer", {origin.x, origin.y + 3 * step});
    auto plain = std::make_shared<IconLayer>(icons::Icons::favorite(), std::nullopt, std::nullopt,
                                             platform::Size{40, 40});
    plain->setFrame({30, 15, 40, 40});
    iconHost->layer()->addSublayer(plain);
    auto circled =
        std::make_shared<IconLayer>(icons::Icons::cross(), std::vector<Color>{Color{1, 1, 1, 1}},
                                    platform::controlAccentColor(), platform::Size{40, 40});
    circled->setFrame({110, 15, 40, 40});
    iconHost->layer()->addSublayer(circled);
}

}  // namespace gm::widgets::gallery
