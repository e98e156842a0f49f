// SPDX-License-Identifier: MIT
#pragma once

// Pictures for the solo display's tests: a few made once per run by make-solo-fixtures.sh, and
// animated GIFs written by the test itself, so that nothing large sits in the repository.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/image.h"

namespace gm::solo::testing {

// A picture made by make-solo-fixtures.sh ("large.jpg", "transparent.png", "panorama.jpg").
std::string soloFixture(const std::string& name);

// One frame of a GIF: a rect of the canvas filled with one of the four palette colours.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int colour = 0;           // 0 white, 1 red, 2 green, 3 blue
    int delayHundredths = 4;  // centiseconds
};

// Writes a looping GIF of a width x height canvas; frames are drawn over the previous ones.
void writeGif(const std::string& path, int width, int height, const std::vector<GifFrame>& frames);

// Sets `count` bytes of frame `frame`'s image data to 0xFF, from `offset` bytes into its first
// data sub-block: codes that no GIF decoder can read. The GIF is one writeGif wrote.
void damageGifFrame(const std::string& path, int frame, int offset, int count);

// A 300-frame 1500 x 1500 animation: a white first frame, then a small square moving about,
// every frame 0.04 s. Written once per run.
const std::string& longGif();

// The premultiplied ARGB value of the image at (x, y), y counted from the top row.
std::uint32_t pixelAt(const platform::Image& image, int x, int y);

}  // namespace gm::solo::testing
