// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <numbers>

#include "platform/layers/layer_renderer.h"
#include "widget_test_support.h"
#include "widgets/loading_manager.h"

namespace gm::widgets {
namespace {

using platform::ManualClockScope;
using platform::Rect;
using platform::Size;

// Runs LoadingManager and its spinners on a manual clock, so that delays and turns happen only
// when a test advances the time. `show` enters a target in a registry and starts a wait; when that
// ends, a LoadingLayer is added to the target, and `hide` cancels the wait or removes the spinner.
// The registry outlives a single test, so entries have to be gone before the next one starts. This
// fixture does that for its host layer, and its clock, declared first, is destroyed last. Tests
// without the fixture clear their own entries or let their targets go.
struct LoadingFixture {
    ManualClockScope time;
    std::shared_ptr<Layer> host = std::make_shared<Layer>();
    LoadingFixture() { host->setFrame({0, 0, 300, 200}); }
    ~LoadingFixture() {
        // Hiding needs the host, so it comes before the reset; pruning comes last, when an entry
        // still left for the host would count as freed.
        LoadingManager::hide(LoadingTarget(host));
        host.reset();
        LoadingManager::prune();
    }
    // Gives the first spinner among the host's direct sublayers, or null while none is shown.
    std::shared_ptr<LoadingLayer> spinner() const {
        for (const auto& sublayer : host->sublayers()) {
            if (auto s = std::dynamic_pointer_cast<LoadingLayer>(sublayer)) return s;
        }
        return nullptr;
    }
    int spinners() const {
        int n = 0;
        for (const auto& sublayer : host->sublayers()) {
            // The comparison adds 1 for a spinner and 0 for another layer.
            n += std::dynamic_pointer_cast<LoadingLayer>(sublayer) != nullptr;
        }
        return n;
    }
};

TEST(LoadingTest, LayerGeometryTable) {
    ManualClockScope time;
    struct Case {
        Size size;
        double radius;
        Rect icon;
    };
    // The radius is half the shorter side and the icon is inset by 0.15 of that side. For 40 by 20
    // this gives a radius of 10 and an inset of 3 all round, which leaves 34 by 14.
    const Case cases[] = {
        {{30, 30}, 15, {4.5, 4.5, 21, 21}},
        {{40, 40}, 20, {6, 6, 28, 28}},
        {{40, 20}, 10, {3, 3, 34, 14}},
    };
    for (const auto& c : cases) {
        auto layer = LoadingLayer::make(c.size);
        EXPECT_EQ(layer->cornerRadius(), c.radius);
        EXPECT_EQ(layer->iconLayer()->frame(), c.icon);
        EXPECT_TRUE(layer->player()->isPlaying());
    }
}

TEST(LoadingTest, HideWithinTheDelayShowsNothing) {
    LoadingFixture f;
    LoadingManager::show(LoadingTarget(f.host), 0.2);
    f.time.clock.advance(0.1);
    LoadingManager::hide(LoadingTarget(f.host));
    // Runs well past the end of the 0.2 second wait, so a timer left behind by `hide` would show
    // its spinner here.
    f.time.clock.advance(1);
    EXPECT_EQ(f.spinners(), 0);
    EXPECT_FALSE(LoadingManager::indexOf(LoadingTarget(f.host)));
}

TEST(LoadingTest, ShowsCentredAfterTheDelayAndFollowsTheHost) {
    LoadingFixture f;
    LoadingManager::show(LoadingTarget(f.host), 0);
    EXPECT_EQ(f.spinners(), 0);  // never during show
    // Moves no time but fires what is already due: even a delay of 0 goes through the clock.
    f.time.clock.advance(0);
    ASSERT_EQ(f.spinners(), 1);
    // The default spinner is 30 by 30, so it sits at (300 - 30) / 2 = 135 and (200 - 30) / 2 = 85.
    // After the host grows, it moves to 185 and 135 without another call.
    EXPECT_EQ(f.spinner()->frame(), Rect(135, 85, 30, 30));
    EXPECT_EQ(f.spinner()->zPosition(), 100);
    f.host->setFrame({0, 0, 400, 300});
    EXPECT_EQ(f.spinner()->frame(), Rect(185, 135, 30, 30));
    LoadingManager::show(LoadingTarget(f.host), 0);  // already showing: nothing changes
    f.time.clock.advance(1);
    EXPECT_EQ(f.spinners(), 1);
}

TEST(LoadingTest, ASecondShowRestartsTheWaitAndKeepsTheFirstSize) {
    LoadingFixture f;
    LoadingManager::show(LoadingTarget(f.host), 0.1, {40, 40});
    f.time.clock.advance(0.05);
    // Made at 0.05, this call moves the end of the wait from 0.1 to 0.35. The clock is then read
    // at 0.34, with nothing shown, and at 0.36, with the spinner there.
    LoadingManager::show(LoadingTarget(f.host), 0.3, {20, 20});
    f.time.clock.advance(0.29);
    EXPECT_EQ(f.spinners(), 0);
    f.time.clock.advance(0.02);
    ASSERT_EQ(f.spinners(), 1);
    // The size asked for by the second call is dropped; only its delay counts.
    EXPECT_EQ(f.spinner()->bounds().size, (Size{40, 40}));
    EXPECT_EQ(LoadingManager::registry().size(), 1u);
    LoadingManager::hide(LoadingTarget(f.host));  // one hide after two shows
    EXPECT_EQ(f.spinners(), 0);
}

TEST(LoadingTest, AFreedTargetShowsNothingAndLeavesTheRegistry) {
    ManualClockScope time;
    auto view = std::make_shared<platform::View>(Rect{0, 0, 100, 100});
    LoadingManager::show(LoadingTarget(view), 0.1);
    ASSERT_EQ(LoadingManager::registry().size(), 1u);
    // The registry does not keep its target alive, so this frees the view while the wait is still
    // running. The entry and its timer must both be gone afterwards.
    view.reset();
    time.clock.advance(1);
    EXPECT_TRUE(LoadingManager::registry().empty());
    EXPECT_EQ(time.clock.pendingTimers(), 0u);
}

TEST(LoadingTest, HideWithoutATargetDropsOnlyFreedEntries) {
    ManualClockScope time;
    auto kept = std::make_shared<Layer>();
    auto freed = std::make_shared<Layer>();
    LoadingManager::show(LoadingTarget(kept), 1);
    LoadingManager::show(LoadingTarget(freed), 1);
    freed.reset();
    // Without a target only entries whose object is gone are dropped; the wait for `kept` goes on.
    LoadingManager::hide(std::nullopt);
    ASSERT_EQ(LoadingManager::registry().size(), 1u);
    EXPECT_TRUE(LoadingManager::indexOf(LoadingTarget(kept)));
    // There is no fixture here, so the entry is removed by hand to keep it out of the next test.
    LoadingManager::hide(LoadingTarget(kept));
}

TEST(LoadingTest, PlayerTurnsByEighthsAndWrapsStrictly) {
    ManualClockScope time;
    auto turned = std::make_shared<Layer>();
    turned->setFrame({0, 0, 20, 20});
    auto player = std::make_shared<LoadingPlayer>(turned, -45);
    player->play();
    // Eight steps of -45 degrees, one every 0.1 seconds. The extra 1e-9 makes sure that rounding
    // in the summed intervals does not leave the eighth step out.
    time.clock.advance(0.8 + 1e-9);
    // Despite its name, `currentDegrees` gives radians. A full turn is kept as -2π and not wrapped
    // to 0; only the ninth step goes past it and comes out as -π/4.
    EXPECT_NEAR(player->currentDegrees(), -2 * std::numbers::pi, 1e-12);
    time.clock.advance(0.1);
    EXPECT_NEAR(player->currentDegrees(), -std::numbers::pi / 4, 1e-12);
    // The turn leaves the layer's frame as it was set.
    EXPECT_EQ(turned->frame(), Rect(0, 0, 20, 20).offsetBy(0, 0));
    turned.reset();
    time.clock.advance(0.1);  // its layer is gone: it stops itself
    EXPECT_FALSE(player->isPlaying());
}

TEST(LoadingTest, AFreedSpinnerStopsItsTimer) {
    ManualClockScope time;
    {
        auto layer = LoadingLayer::make({30, 30});
        // `make` starts the player, which accounts for the one timer. The timer does not hold the
        // layer, or leaving the block could not free it.
        EXPECT_EQ(time.clock.pendingTimers(), 1u);
    }
    EXPECT_EQ(time.clock.pendingTimers(), 0u);
}

TEST(LoadingTest, RendersTheSpinner) {
    ManualClockScope time;
    auto host = std::make_shared<Layer>();
    host->setFrame({0, 0, 80, 80});
    host->setBackgroundColor(platform::Color{0.35, 0.45, 0.55, 1});
    auto spinner = LoadingLayer::make({60, 60});
    host->addSublayer(spinner);
    spinner->centerInSuperlayer();
    time.clock.advance(0.15);  // one step turned
    // At scale 2 the image is 160 pixels square. The spinner covers points 10 to 70, so pixel (2,
    // 2) lies outside it and pixel (80, 80) is its centre.
    const auto image = platform::renderLayerTree(*host, {80, 80}, 2);
    testing::keepForReview(image, "loading_spinner");
    // The rounded overlay covers the centre; the corners show the host.
    EXPECT_TRUE(testing::sameColor(testing::pixelColor(image, 2, 2),
                                   platform::Color{0.35, 0.45, 0.55, 1}, 0.02));
    EXPECT_FALSE(testing::sameColor(testing::pixelColor(image, 80, 80),
                                    platform::Color{0.35, 0.45, 0.55, 1}, 0.02));
}

}  // namespace
}  // namespace gm::widgets

namespace gm::widgets {
namespace {

// The grey of a pixel, composited over mid grey so that a translucent disc reads as it shows.
double shownGrey(const platform::Image& image, platform::Point at) {
    // `at` is in image pixels, and its fractions are cut off.
    const platform::Color c =
        testing::over(testing::pixelColor(image, int(at.x), int(at.y)), platform::Color::gray(0.5));
    return (c.red + c.green + c.blue) / 3;
}

// Every spoke stands out from the disc around it, whichever way it is drawn.
void expectEightVisibleSpokes(const LoadingLayer& layer, const std::string& name) {
    constexpr double kScale = 2;
    const auto image = platform::renderLayerTree(layer, layer.bounds().size, kScale);
    testing::keepForReview(image, name);
    const platform::Rect icon = layer.iconLayer()->frame();
    // Spoke middles in the icon's 32-unit path space, and a point of the disc between spokes.
    const platform::Point spokes[] = {{16, 4},  {24.5, 7.5}, {28, 16}, {24.5, 24.5},
                                      {16, 28}, {7.5, 24.5}, {4, 16},  {7.5, 7.5}};
    auto pixel = [&](platform::Point p) {
        // Goes from path units to points in the layer and then to pixels. In a 60 by 60 spinner
        // the icon starts at 9 and is 42 wide, so the spoke at (16, 4) lies at point (30, 14.25)
        // and is read at pixel (60, 28).
        return platform::Point{(icon.minX() + p.x * icon.width() / 32) * kScale,
                               (icon.minY() + p.y * icon.height() / 32) * kScale};
    };
    // The centre serves as the disc's grey, as the spokes lie in a ring around it, with their
    // middles about 12 units out. Those eight points mirror onto each other, so the direction of y
    // in the image does not matter.
    const double disc = shownGrey(image, pixel({16, 16}));
    for (const auto& spoke : spokes) {
        // The absolute difference lets spokes be lighter or darker than the disc.
        EXPECT_GT(std::abs(shownGrey(image, pixel(spoke)) - disc), 0.2)
            << name << ": spoke at " << spoke.x << ", " << spoke.y;
    }
}

TEST(LoadingTest, AllEightSpokesShowOnTheDiscInBothAppearances) {
    // The clock is never advanced, so each spinner is drawn before its first turn.
    ManualClockScope time;
    expectEightVisibleSpokes(*LoadingLayer::make({60, 60}), "spinner");
    expectEightVisibleSpokes(*LoadingLayer::make({60, 60}, false), "spinner_light");
    expectEightVisibleSpokes(*LoadingLayer::make({60, 60}, true), "spinner_dark");
}

}  // namespace
}  // namespace gm::widgets
