// SPDX-License-Identifier: MIT
// glintmosaic-app-icon <file.png> [size]: draws the program's icon for the desktop entry from
// the icon set (the picture icon in the accent blue) and writes it as a PNG. Run at build.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "icons/icons.h"
#include "platform/application/application.h"
#include "platform/graphics/image_file.h"

using namespace gm;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: glintmosaic-app-icon <file.png> [size]\n");
        return 2;
    }
    const std::string path = argv[1];
    const double size = argc > 2 ? std::atof(argv[2]) : 256;
    int status = 1;
    platform::setLaunchHandler([&](int, char**) {
        icons::Icons::overrideScreenScale(1);
        const auto icon = icons::Icons::picture()->image(
            platform::Size{size, size}, 0, std::vector{platform::Color{0.16, 0.47, 0.96, 1}});
        if (icon && platform::writePng(icon->image, path)) status = 0;
        platform::quitApplication();
    });
    const int loop = platform::runApplication(argc, argv);
    if (status != 0) std::fprintf(stderr, "glintmosaic-app-icon: cannot write %s\n", path.c_str());
    return loop != 0 ? loop : status;
}
