// SPDX-License-Identifier: MIT
#include "widget_test_support.h"

#include <cmath>
#include <cstdlib>

#include "platform/graphics/image_file.h"

namespace gm::widgets::testing {

// Steps a manual clock through display frames, turns premultiplied pixels into straight colours
// for comparison, saves images on request and builds mouse events. Tests first let time pass, then
// read a pixel and compare it, within a tolerance, with a colour blended by hand. Apart from the
// clock passed in and one environment variable, the functions share no state.
void runFor(platform::ManualClock& clock, double seconds) {
    constexpr double kFrame = 1.0 / 60;
    // Time moves in whole frames, so 0.02 s advances two frames, 1/30 s. The 1e-9 keeps rounding
    // in t from adding a frame when seconds is a multiple of 1/60.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
        clock.advance(kFrame);
        clock.fireFrame();
    }
    clock.fireFrame();
}

platform::Color pixelColor(const platform::Image& image, int x, int y) {
    const std::uint32_t argb = image.pixel(x, y);
    const double a = ((argb >> 24) & 0xff) / 255.0;
    auto channel = [&](int shift) {
        const double c = ((argb >> shift) & 0xff) / 255.0;
        // Undoes the premultiplying: 0x80400000 gives red 64 / 128 = 0.5. Zero alpha would divide
        // by zero, so it gives black.
        return a > 0 ? std::min(1.0, c / a) : 0.0;
    };
    return {channel(16), channel(8), channel(0), a};
}

bool sameColor(const platform::Color& a, const platform::Color& b, double tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

platform::Color over(const platform::Color& top, const platform::Color& bottom) {
    const double a = top.alpha;
    return {top.red * a + bottom.red * (1 - a), top.green * a + bottom.green * (1 - a),
            top.blue * a + bottom.blue * (1 - a), 1};
}

void keepForReview(const platform::Image& image, const std::string& name) {
    const char* dir = std::getenv("GM_WIDGETS_REVIEW_DIR");
    if (dir == nullptr || *dir == '\0') return;
    platform::writePng(image, std::string(dir) + "/" + name + ".png");
}

platform::Event mouseEvent(platform::EventType type, platform::Point location, int clickCount) {
    platform::Event event;
    event.type = type;
    event.locationInWindow = location;
    event.clickCount = clickCount;
    return event;
}

}  // namespace gm::widgets::testing
