// SPDX-License-Identifier: MIT
#include "commands/menu_bar_button.h"

#include "icons/icons.h"
#include "platform/graphics/appearance.h"

namespace gm::commands {
namespace {

// Draws a square button on a layer and turns mouse events into one callback. The tracking area set
// up at construction brings the enter and exit events that switch the background, and the release
// of the mouse decides whether the click counts. Callers get the button only as a plain `View`.
constexpr double kEdge = 5;

class BarButton : public platform::View {
  public:
    // An icon size of 20 gives a 30 by 30 view with the icon at (5, 5); without an icon the size
    // is the same.
    BarButton(std::optional<icons::IconId> icon, double iconSize, BarButtonClick click)
        : platform::View(platform::Rect{0, 0, iconSize + 2 * kEdge, iconSize + 2 * kEdge}),
          _click(std::move(click)) {
        layer()->setBackgroundColor(kBackground);
        layer()->setCornerRadius(4);
        if (icon) showIcon(*icon, iconSize);
        addTrackingArea(bounds(),
                        platform::TrackingOptions::mouseEnteredAndExited |
                            platform::TrackingOptions::activeAlways |
                            platform::TrackingOptions::inVisibleRect,
                        this);
    }

    void mouseEntered(const platform::Event&) override {
        // The accent colour is read on each entry, so a changed one shows the next time.
        layer()->setBackgroundColor(platform::controlAccentColor());
    }
    void mouseExited(const platform::Event&) override { layer()->setBackgroundColor(kBackground); }
    // Empty so that the base view's handling of a press does not run.
    void mouseDown(const platform::Event&) override {}
    void mouseUp(const platform::Event& event) override {
        const platform::Point at = convertPointFromView(event.locationInWindow, nullptr);
        const platform::Rect area = bounds();
        const bool inside = at.x >= 0 && at.y >= 0 && at.x <= area.width() && at.y <= area.height();
        // A release outside the button cancels the click, and the second release of a double
        // click, with a count of 2, does not call back again.
        if (inside && event.clickCount == 1 && _click) _click(*this);
    }

  private:
    static constexpr platform::Color kBackground{1, 1, 1, 0.1};

    void showIcon(icons::IconId icon, double size) {
        const auto image = icons::Icons::named(icon)->image(platform::Size{size, size});
        // Without an image the button remains as a bare background that still takes clicks.
        if (!image) return;
        auto iconLayer = std::make_shared<platform::Layer>();
        iconLayer->setFrame({kEdge, kEdge, size, size});
        iconLayer->setContents(image->image);
        iconLayer->setContentsScale(image->scale);
        layer()->addSublayer(iconLayer);
    }

    BarButtonClick _click;
};

}  // namespace

std::shared_ptr<platform::View> makeBarButton(std::optional<icons::IconId> icon, double iconSize,
                                              BarButtonClick click) {
    return std::make_shared<BarButton>(icon, iconSize, std::move(click));
}

}  // namespace gm::commands
