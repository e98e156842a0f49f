// SPDX-License-Identifier: MIT
// Pictures and a window for the application's tests.

#include "app_test_support.h"

#include <filesystem>

#include "icons/png_file.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/image.h"

namespace gm::app::testing {

std::vector<std::string> picturePaths(const std::string& folder, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(folder + "/" + std::to_string(i) + ".png");
    return paths;
}

std::string pictureFolder(const std::string& name, int count, int width, int height) {
    const std::string folder = std::string(GM_TEST_BINARY_DIR) + "/app-pictures/" + name;
    std::filesystem::create_directories(folder);
    for (const auto& path : picturePaths(folder, count)) {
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

WindowFixture::WindowFixture() {
    window = PictureWindow::make(owner, platform::Rect{200, 150, 800, 600});
    owner->window = window.get();
    setGridMaker([this](const platform::Rect& frame) {
        grids.push_back(std::make_shared<FakeGrid>(frame));
        return grids.back();
    });
}

WindowFixture::~WindowFixture() {
    settle();
    setGridMaker(nullptr);
    window->close();
}

}  // namespace gm::app::testing
