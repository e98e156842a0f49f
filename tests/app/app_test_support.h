// SPDX-License-Identifier: MIT
#pragma once

// A picture window over a fake controller and fake grids, and small pictures written to a
// temporary folder, for the window's and the body's tests.

#include <memory>
#include <string>
#include <vector>

#include "app/picture_window.h"
#include "app_fakes.h"
#include "imaging/image_ref.h"
#include "sources/scanner.h"

namespace gm::app::testing {

// A folder of `count` small PNG pictures ("0.png", ...), made once per name and run.
std::string pictureFolder(const std::string& name, int count, int width = 40, int height = 30);
std::vector<std::string> picturePaths(const std::string& folder, int count);
imaging::ImageRefPtr picture(const std::string& path);
// Waits until the work queue is idle.
void settle();

// What a window shows, for the tests run on each: nothing, the grid of a list, or a picture alone.
enum class Shows { empty, grid, picture };
// "Empty", "Grid" or "Picture", for the names of the tests.
const char* nameOf(Shows shows);
// Shows that in the window (the picture alone is `first`, of `list`), makes it the key window and
// waits until the content has loaded and the window has fitted it.
void showSettled(PictureWindow& window, Shows shows, const sources::ScannerPtr& list,
                 const imaging::ImageRefPtr& first);

struct WindowFixture {
    WindowFixture();
    ~WindowFixture();
    std::shared_ptr<FakeOwner> owner = std::make_shared<FakeOwner>();
    std::shared_ptr<PictureWindow> window;
    std::vector<std::shared_ptr<FakeGrid>> grids;  // every grid the body made
    std::shared_ptr<FakeGrid> grid() const { return grids.empty() ? nullptr : grids.back(); }
};

}  // namespace gm::app::testing
