// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imageio/svg_renderer.h"

using gm::platform::Image;
using gm::platform::renderSvg;

namespace {

// Left half opaque red, right half left transparent, in a 20 x 10 user space.
constexpr std::string_view kHalfRed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";

void expectHalfRed(const Image& image, int width, int height) {
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    EXPECT_EQ(image.pixel(width / 4, height / 2), 0xffff0000u);
    EXPECT_EQ(image.pixel(width * 3 / 4, height / 2), 0u);
}

// The library behind the drawing is opened by the first drawing. Drawings that start together,
// before it is open, all wait for that one opening and all draw the picture; this test runs
// before any other drawing of this executable.
TEST(SvgRenderer, FirstDrawingsOnSeveralThreadsAllDrawThePicture) {
    std::vector<std::future<Image>> drawings;
    for (int i = 0; i < 4; ++i) {
        drawings.push_back(std::async(std::launch::async, [] { return renderSvg(kHalfRed, 40, 20); }));
    }
    for (auto& drawing : drawings) expectHalfRed(drawing.get(), 40, 20);
}

TEST(SvgRenderer, TheDrawingIsScaledToTheAskedSize) {
    expectHalfRed(renderSvg(kHalfRed, 200, 100), 200, 100);
}

TEST(SvgRenderer, WhatCannotBeDrawnGivesANullImage) {
    struct Case {
        const char* what;
        std::string_view text;
        int width;
        int height;
    };
    const Case cases[] = {
        {"empty text", "", 10, 10},
        {"not SVG", "<html><body>no picture</body></html>", 10, 10},
        {"not XML", "\x89PNG\r\n\x1a\n", 10, 10},
        {"zero width", kHalfRed, 0, 10},
        {"negative height", kHalfRed, 10, -1},
        {"beyond the decode cap", kHalfRed, 1 << 16, 1 << 16},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(renderSvg(c.text, c.width, c.height).isNull()) << c.what;
    }
}

}  // namespace
