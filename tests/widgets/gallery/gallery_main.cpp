// SPDX-License-Identifier: MIT
// glintmosaic-gallery: a window that shows every widget of the kit in each of its states, for
// review by eye and for the screenshot test. Prints its probe points on standard output as
// "probe <name> <x> <y> <red> <green> <blue>" (pixels from the window's top-left corner, 0-255).
//   glintmosaic-gallery [--snapshot <file.png>]   writes an offscreen rendering and quits

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "gallery/gallery_content.h"
#include "platform/application/application.h"
#include "platform/dispatch/timers.h"
#include "platform/graphics/image_file.h"
#include "platform/views/view_snapshot.h"
#include "platform/windows/window.h"

using namespace gm;

namespace {

int channel(double value) {
    return static_cast<int>(std::lround(value * 255));
}

void printProbes(const widgets::gallery::Gallery& gallery) {
    for (const auto& p : gallery.probes) {
        std::printf("probe %s %d %d %d %d %d\n", p.name.c_str(), p.x, p.y, channel(p.color.red),
                    channel(p.color.green), channel(p.color.blue));
    }
    std::fflush(stdout);
}

// The gallery's window lives until the program ends; made on the heap so that nothing of it is
// destroyed after the application object has gone.
struct Shown {
    widgets::gallery::Gallery gallery;
    std::shared_ptr<platform::Window> window;
};
Shown* gShown = new Shown;
int gStatus = 0;

void launch(const std::string& snapshot) {
    gShown->gallery = widgets::gallery::makeGallery();
    printProbes(gShown->gallery);
    const platform::Rect screen = platform::Window::mainScreenVisibleFrame();
    const platform::Size size = widgets::gallery::kGallerySize;
    gShown->window = std::make_shared<platform::Window>(platform::Rect{
        screen.minX() + 10, screen.maxY() - size.height - 10, size.width, size.height});
    gShown->window->setTitle("Glintmosaic Gallery");
    gShown->window->setMovableByWindowBackground(true);
    gShown->window->setContentView(gShown->gallery.root);
    gShown->window->makeKeyAndOrderFront();
    if (snapshot.empty()) return;
    // Once the pop-in animations have run, the rendering shows what the window shows.
    platform::TimerService::current().schedule(1.0, false, [snapshot] {
        const bool written =
            platform::writePng(platform::renderView(*gShown->gallery.root, 1), snapshot);
        gStatus = written ? 0 : 1;
        // Closing the last window ends the program.
        gShown->window->close();
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string snapshot;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") == 0) snapshot = argv[i + 1];
    }
    platform::setLaunchHandler([snapshot](int, char**) { launch(snapshot); });
    const int status = platform::runApplication(argc, argv);
    return status != 0 ? status : gStatus;
}
