// SPDX-License-Identifier: MIT
// The picture window's states rendered offscreen, each written as a PNG under the build folder
// for review by eye: empty, grid, picture, picture over grid, with the side bar, and a prompt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/picture_body.h"
#include "app/picture_window_content_view.h"
#include "app_test_support.h"
#include "icons/png_file.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"
#include "platform/views/mouse_transparency.h"
#include "platform/views/view_snapshot.h"
#include "sources/scanner_pool.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::AnimateFlags;
using gm::foundation::DisplayMode;
using gm::platform::Color;
using gm::platform::Image;
using gm::platform::Rect;

namespace {

// A landscape picture with a gradient, so that its placement shows.
std::string gradientPicture(int w = 600, int h = 400, const std::string& name = "landscape") {
    const std::string folder = std::string(GM_TEST_BINARY_DIR) + "/app-pictures/gradient";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    // A file from an earlier call or run is reused by name alone, so each size needs a name of its
    // own, and a change to the gradient shows only once the old file is deleted.
    if (std::filesystem::exists(path)) return path;
    // Widened before multiplying, so the product is not computed as int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Red grows to the right and blue with the row. For w = 600 the last column gives 255
            // * 599 / 600 = 254.
            const auto r = static_cast<std::uint32_t>(255 * x / w);
            const auto b = static_cast<std::uint32_t>(255 * y / h);
            // Opaque alpha makes the premultiplied and plain values the same. Green stays at 0x60
            // = 96, which is 18 away from the 78 that warningPixels looks for, so the gradient is
            // never counted as a prompt.
            pixels[static_cast<std::size_t>(y) * w + x] = 0xff000000u | r << 16 | 0x6000u | b;
        }
    }
    const auto image = Image::fromPremultipliedArgb(
        w, h, w * 4, reinterpret_cast<const std::uint8_t*>(pixels.data()));
    gm::icons::tools::writePng(image, path);
    return path;
}

// Gray cards in rows over the grid's view, as a grid would lay them.
void drawCards(gm::platform::View& view) {
    const Rect b = view.bounds();
    // Cards are 120 square with gaps of 20, and one that would cross the right or bottom edge is
    // left out. A view of 800 x 600 gets rows at y 450, 310, 170 and 30, with five cards in each.
    for (double y = b.height() - 150; y > 0; y -= 140) {
        for (double x = 20; x + 120 < b.width(); x += 140) {
            auto card = std::make_shared<gm::platform::Layer>();
            card->setFrame({x, y, 120, 120});
            card->setBackgroundColor(Color::gray(0.55, 1));
            card->setCornerRadius(6);
            view.layer()->addSublayer(card);
        }
    }
}

// A side bar that is only a coloured view: it has no scanner and ignores what it is told, so the
// renders show just the room it takes.
class FakeNavigation final : public NavigationBar {
  public:
    explicit FakeNavigation(const Rect& frame)
        : _view(std::make_shared<gm::platform::View>(frame)) {
        _view->layer()->setBackgroundColor(Color{0.2, 0.22, 0.26, 1});
    }
    std::shared_ptr<gm::platform::View> view() override { return _view; }
    gm::sources::ScannerPtr scanner() const override { return nullptr; }
    void show(const gm::sources::ScannerPtr&) override {}
    void setShowedFavorite(bool) override {}
    void setStyleFlag(std::int64_t) override {}
    void setNeedsUpdateSelected() override {}

  private:
    std::shared_ptr<gm::platform::View> _view;
};

class WindowRenderTest : public ::testing::Test {
  protected:
    WindowRenderTest() {
        // The maker is set outside the fixture's own members and would stay for later tests, so
        // the destructor takes it back.
        setNavigationMaker([](const Rect& frame, PictureWindow&) {
            return std::make_shared<FakeNavigation>(frame);
        });
    }
    ~WindowRenderTest() override { setNavigationMaker(nullptr); }

    // Brings the window to a settled state, saves it as a PNG and returns the image. It can move
    // and resize the window, so later steps must not count on an earlier frame.
    Image render(const std::string& name, double seconds = 2) {
        finishAnimations(seconds);
        // In-place fits follow the small offscreen screen; every state is shown at one size.
        if (fixture.window->frame().size != gm::platform::Size{800 + navWidth(), 600}) {
            // The side bar's width is added, which keeps the body itself at 800 x 600 with or
            // without the bar.
            fixture.window->setFrame({0, 0, 800 + navWidth(), 600});
            body->layout();
        }
        const std::string shots = std::string(GM_TEST_BINARY_DIR) + "/screenshots/app";
        std::filesystem::create_directories(shots);
        Image image = gm::platform::renderView(*fixture.window->content(), 1);
        EXPECT_TRUE(gm::icons::tools::writePng(image, shots + "/" + name + ".png"));
        return image;
    }
    double navWidth() const {
        // No bar counts as width 0.
        return fixture.window->picNav() ? fixture.window->picNav()->view()->frame().width() : 0;
    }
    void finishAnimations(double seconds) {
        // The clock moves only here, in frames of 0.05: 2 seconds are 40 frames, 0.5 are 10 and
        // 0.1 are 2.
        for (int i = 0; i < seconds / 0.05; ++i) {
            clock.clock.advance(0.05);
            clock.clock.fireFrame();
        }
        // The condition never holds, so the main loop runs for the whole timeout and handles work
        // the frames have queued.
        gm::platform::runMainUntil([] { return false; }, 0.05);
    }
    bool waitLoaded() {
        return gm::platform::runMainUntil(
            [&] { return body->soloView() && body->soloView()->isLoaded(); }, 30);
    }

    // Declared first, so the manual clock is in place before the window is made and is released
    // only after the window is gone.
    gm::platform::ManualClockScope clock;
    WindowFixture fixture;
    std::shared_ptr<PictureBody> body = fixture.window->picBody();
    std::string folder = pictureFolder("render", 8, 300, 200);
    gm::sources::ScannerPtr list = gm::sources::ScannerPool::listScanner(
        picturePaths(folder, 8), nullptr, gm::foundation::ScannerSortKey::name);
};

}  // namespace

TEST_F(WindowRenderTest, States) {
    // One window passes through all the states in turn, each starting from what the last one left.
    auto& window = *fixture.window;
    window.show(nullptr, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    body->layout();
    const Image empty = render("empty");
    EXPECT_EQ(empty.width(), 800);

    window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
    // The cards are layers added to the grid's view, so the grid has to be shown first.
    drawCards(*fixture.grid()->view());
    body->layout();
    render("grid");

    const auto landscape = picture(gradientPicture());
    // Asked of the body, not through window.show, so that the picture opens over the grid already
    // there.
    body->showImage(landscape, list, std::nullopt, {}, false);
    ASSERT_TRUE(waitLoaded());
    body->layout();
    render("picture-over-grid");

    window.show(nullptr, landscape, DisplayMode::solo, {}, AnimateFlags::none);
    ASSERT_TRUE(waitLoaded());
    window.setFrame({200, 150, 800, 600});
    body->layout();
    render("picture");

    window.showNavigation(nullptr);
    body->layout();
    render("picture-with-side-bar");
    window.hideNavigation();

    window.promptError(gm::icons::IconId::noPicture, "No picture found!");
    // A short wait, to render the prompt while it is still up.
    render("prompt", 0.5);
}

namespace {

// Pixels near the error prompt's colour: its background is the warning colour.
int warningPixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t p = image.pixel(x, y);
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Accepts red from 245, green 70 to 86 and blue 58 to 74, which leaves room for slight
            // blending but not for the gradient.
            if (r >= 245 && std::abs(g - 78) <= 8 && std::abs(b - 66) <= 8) ++count;
        }
    }
    return count;
}

}  // namespace

TEST_F(WindowRenderTest, PromptsShowAboveThePictureAndLetTheMouseThrough) {
    auto& window = *fixture.window;
    // The picture fills the window, so the prompt can only show above it.
    window.show(nullptr, picture(gradientPicture(1600, 1200, "filling")), DisplayMode::solo, {},
                AnimateFlags::none);
    ASSERT_TRUE(waitLoaded());
    body->layout();
    const Image before = render("picture-before-prompt");
    // A count of 0 here means that the pixels found later come from the prompt.
    EXPECT_EQ(warningPixels(before), 0);
    EXPECT_EQ(before.pixel(400, 60) >> 24, 0xffu);

    window.promptError(gm::icons::IconId::noPicture, "Load Picture Fail!");
    EXPECT_GT(warningPixels(render("prompt-over-picture", 0.5)), 500);

    // The overlay is the content's topmost view, and lets presses through to the body.
    const auto& content = *window.content();
    // The last subview is drawn above the others.
    EXPECT_EQ(content.subviews().back(), window.overlay());
    EXPECT_TRUE(gm::platform::ignoresMouseEvents(*window.overlay()));
}

namespace {

// Pixels that differ between two renders of the same size, and the middle of their box.
struct Change {
    int count = 0;
    double midX = 0;
};
Change changedPixels(const Image& a, const Image& b) {
    Change change;
    // Starting values outside the image, so the first differing pixel sets both. With no
    // difference at all midX comes out as half the width, the very middle the tests expect, so
    // count has to be checked as well.
    int left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            ++change.count;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // The box ends after its last column: pixels 390 to 409 have their middle at 400.
    change.midX = (left + right + 1) / 2.0;
    return change;
}

}  // namespace

// A load over a picture already shown spins above that picture, in the middle of the body also
// beside the side bar, and the spinner goes with the load's end.
TEST_F(WindowRenderTest, TheSpinnerShowsAboveAPictureAlreadyShown) {
    auto& window = *fixture.window;
    // 1600 x 1200 has the same 4:3 shape as the 800 x 600 body, so the picture can fill it without
    // margins.
    window.show(nullptr, picture(gradientPicture(1600, 1200, "filling")), DisplayMode::solo, {},
                AnimateFlags::none);
    ASSERT_TRUE(waitLoaded());
    body->layout();
    const Image before = render("picture-before-spinner");

    window.showLoading(0);
    // Two frames are enough for the spinner to appear, and the picture beneath does not change, so
    // the difference is the spinner alone.
    const Change spinning = changedPixels(before, render("spinner-over-picture", 0.1));
    EXPECT_GT(spinning.count, 200);
    EXPECT_NEAR(spinning.midX, 400, 2);

    window.hideLoading();
    // Not one pixel may differ once loading has ended.
    EXPECT_EQ(changedPixels(before, render("picture-after-spinner", 0.1)).count, 0);

    window.showNavigation(nullptr);
    // A new image to compare with, since the bar widens the window. The default 2 seconds let the
    // bar come to rest, or its movement would count as change.
    const Image beside = render("picture-beside-side-bar");
    window.showLoading(0);
    const Change besideBar = changedPixels(beside, render("spinner-beside-side-bar", 0.1));
    EXPECT_GT(besideBar.count, 200);
    // The body starts where the bar ends. With a bar of 200 its middle is at 600, while the whole
    // window's would be at 500, so centring on the window would fail here.
    EXPECT_NEAR(besideBar.midX, navWidth() + 400, 2);
    window.hideLoading();
}
