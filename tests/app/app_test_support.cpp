// SPDX-License-Identifier: MIT
// Pictures and a window for the application's tests.

#include "app_test_support.h"

#include <filesystem>

#include "icons/png_file.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/image.h"
#include "support/pointer_driver.h"

namespace gm::app::testing {

// Writes small pictures, shows them in a window and waits for the result to settle. picturePaths
// alone decides the file names, so the writer and the tests agree on them. WindowFixture ties the
// owner, the window and the grid maker together; showSettled then drives a window, first waiting
// for the work queue to empty and then watching the window's frame.
std::vector<std::string> picturePaths(const std::string& folder, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(folder + "/" + std::to_string(i) + ".png");
    return paths;
}

std::string pictureFolder(const std::string& name, int count, int width, int height) {
    const std::string folder = std::string(GM_TEST_BINARY_DIR) + "/app-pictures/" + name;
    std::filesystem::create_directories(folder);
    for (const auto& path : picturePaths(folder, count)) {
        // An existing file is kept whatever its size, so one name should go with one width and
        // height.
        if (std::filesystem::exists(path)) continue;
        const auto image = platform::Image::filled(width, height, 0xff3080c0u);
        icons::tools::writePng(image, path);
    }
    return folder;
}

imaging::ImageRefPtr picture(const std::string& path) {
    return imaging::ImageRefPool::getIfPicture(path);
}

void settle() {
    platform::runMainUntil(
        [] {
            return imaging::WorkQueue::shared().runningPool().empty() &&
                   imaging::WorkQueue::shared().waitingPool().empty();
        },
        30);
}

const char* nameOf(Shows shows) {
    switch (shows) {
        case Shows::empty:
            return "Empty";
        case Shows::grid:
            return "Grid";
        case Shows::picture:
            // Picture leaves the switch for the final return, so every path returns a name.
            break;
    }
    return "Picture";
}

void showSettled(PictureWindow& window, Shows shows, const sources::ScannerPtr& list,
                 const imaging::ImageRefPtr& first) {
    using foundation::AnimateFlags;
    using foundation::DisplayMode;
    switch (shows) {
        case Shows::empty:
            window.show(nullptr, nullptr, DisplayMode::solo, {}, AnimateFlags::none);
            break;
        case Shows::grid:
            window.show(list, nullptr, DisplayMode::adaptive, {}, AnimateFlags::none);
            break;
        case Shows::picture:
            window.show(list, first, DisplayMode::solo, {}, AnimateFlags::none);
            break;
    }
    window.makeKeyAndOrderFront();
    settle();
    // Ends when two looks 100 ms apart find the same frame, so a resize still under way keeps it
    // waiting.
    for (platform::Rect before; before != window.frame();) {
        before = window.frame();
        gm::testing::PointerDriver::settle(100);
    }
}

WindowFixture::WindowFixture() {
    window = PictureWindow::make(owner, platform::Rect{200, 150, 800, 600});
    owner->window = window.get();
    // The maker captures `this`, so the destructor has to unset it before the fixture goes.
    setGridMaker([this](const platform::Rect& frame) {
        grids.push_back(std::make_shared<FakeGrid>(frame));
        return grids.back();
    });
}

WindowFixture::~WindowFixture() {
    // Work still queued may reach the window, so it finishes while the window is open.
    settle();
    setGridMaker(nullptr);
    window->close();
}

}  // namespace gm::app::testing
