// SPDX-License-Identifier: MIT
// The display, navigation and window icons: their path sizes, paths and drawing steps, and the
// variants that paint another icon with changed options. Numbers are the icons' own, in path
// units with y growing downward.

#include "icons/icon_spec.h"

namespace gm::icons {
namespace {

using namespace steps;

// The turn of the magnifier's handle by 45 degrees about its centre (25.146, 25.439).
constexpr IconStep turnHandle() {
    return concat(0.707, 0.707, -0.707, 0.707, 25.354, -10.33);
}

// The window outline's block for each flag: the window positions left, center and right are
// 0, 1 and 2, plus 100 for the smaller block. Block x: left edge of the outline + 2, its middle
// - 4, its right edge - 10; its top: the outline's middle (10) less half its height.
constexpr IconStep windowBlock(std::int64_t flag, double x, double y, double h) {
    return addRect(x, y, 8, h).ifFlag(flag);
}

constexpr OptionTweak flagFlipH(std::int64_t flag) {
    return {.hasFlag = true, .flag = flag, .flipH = true};
}

constexpr std::array<IconSpec, 34> kDisplayIcons = {{
    // The four corner brackets alone.
    {IconId::fixedSize, "fixedSize", 32, 32, {}, {paint(IconId::sizeToFit, withFlag(1))}},
    // Three rounded bars, the longest at the top.
    {IconId::sort,
     "sort",
     32,
     30,
     {"RR(1,23,20,6,3,3)", "RR(1,12,25,6,3,3)", "RR(1,1,30,6,3,3)"},
     {map(), stroke(P({1, 2, 3}), 2)}},
    // One framed picture: frame, hill line and sun.
    {IconId::soloDisplay,
     "soloDisplay",
     32,
     32,
     {"RR(0,0,30,30,4,4)",
      "M(1.81,27.6) C(15.24,17.55,7.45,20.36,11.92,17) C(27.29,28.4,20.2,18.36,27.14,25.96)",
      "E(19.072,5.857,5.028,5.028)"},
     {map(), translate(1, 1), stroke(P({1, 2}), 2), evenOddFill(P({3}))}},
    // Four tiles, a tall pair above a short pair: the adaptive grid.
    {IconId::displayMode,
     "displayMode",
     32,
     32,
     {"M(28.83,21) C(31,23.14,30.03,21,31,21.96) L(31,28.857) C(28.83,31,31,30.04,30.03,31) "
      "L(20.166,31) C(18,28.86,18.97,31,18,30.04) L(18,23.142) C(20.17,21,18,21.96,18.97,21) Z "
      "M(11.83,21) C(14,23.14,13.03,21,14,21.96) L(14,28.857) C(11.83,31,14,30.04,13.03,31) "
      "L(3.166,31) C(1,28.86,1.97,31,1,30.04) L(1,23.142) C(3.17,21,1,21.96,1.97,21) Z M(28.83,1) "
      "C(31,3.29,30.03,1,31,2.02) L(31,14.714) C(28.83,17,31,15.98,30.03,17) L(20.166,17) "
      "C(18,14.71,18.97,17,18,15.98) L(18,3.285) C(20.17,1,18,2.02,18.97,1) Z M(11.83,1) "
      "C(14,3.29,13.03,1,14,2.02) L(14,14.714) C(11.83,17,14,15.98,13.03,17) L(3.166,17) "
      "C(1,14.71,1.97,17,1,15.98) L(1,3.285) C(3.17,1,1,2.02,1.97,1) Z"},
     {map(), stroke(P({1}), 2)}},
    // Three tiles: a tall one at the left, two stacked at the right.
    {IconId::masonryDisplay,
     "masonryDisplay",
     32,
     32,
     {"M(29.17,22) C(31,23.93,30.17,22,31,22.86) L(31,29.071) C(29.17,31,31,30.14,30.18,31) "
      "L(21.833,31) C(20,29.07,20.83,31,20,30.14) L(19.999,23.928) C(21.83,22,20,22.86,20.82,22) Z "
      "M(29.17,1) C(31,3.29,30.17,1,31,2.02) L(31,14.714) C(29.17,17,31,15.98,30.18,17) "
      "L(21.833,17) C(20,14.71,20.83,17,20,15.98) L(19.999,3.285) C(21.83,1,20,2.02,20.82,1) Z "
      "M(11.83,1) C(14,4.86,13.03,1,14,2.73) L(13.999,24.142) C(11.83,28,14,26.27,13.03,28) "
      "L(3.166,27.999) C(1,24.14,1.97,28,1,26.27) L(0.999,4.857) C(3.17,1,1,2.73,1.97,1) Z"},
     {map(), stroke(P({1}), 2)}},
    // Three filled dots in a row, each filled by itself.
    {IconId::more,
     "more",
     25,
     9,
     {},
     {map(), fillColor(), addEllipse(0, 2, 5, 5), draw(DrawMode::fill), addEllipse(10, 2, 5, 5),
      draw(DrawMode::fill), addEllipse(20, 2, 5, 5), draw(DrawMode::fill)}},
    // An X.
    {IconId::cross,
     "cross",
     22,
     22,
     {"M(1,1) L(21,21) M(21,1) L(1,21)"},
     {map(), stroke(P({1}), 2)}},
    // The X turned upright; its arms run past the path square and are not clipped here.
    {IconId::plus,
     "plus",
     22,
     22,
     {},
     {paint(IconId::cross, {.hasFlag = true, .flag = 2, .hasRotate = true, .rotate = 45})}},
    // A magnifying glass; flag 1 or more adds a minus bar, 2 a plus sign. With a second colour
    // the glass is drawn at 0.8 of its fitted size over a halo in that colour.
    {IconId::magnifier,
     "magnifier",
     32,
     32,
     {"E(0,0,23,23)", "RR(18.646,23.439,13,4,2,2)", "M(7.5,11.5) L(16.5,11.5)", "M(12,7) L(12,16)"},
     {mapAtScale(0.8).ifColor(1),
      map().unlessColor(1),
      translate(1, 1),
      fillColor(1).ifColor(1),
      strokeColor(1).ifColor(1),
      save().ifColor(1),
      turnHandle().ifColor(1),
      addPaths(P({2})).ifColor(1),
      restore().ifColor(1),
      addPaths(P({1})).ifColor(1),
      lineWidth(4).ifColor(1),
      draw(DrawMode::fillStroke).ifColor(1),
      save(),
      fillColor(),
      turnHandle(),
      addPaths(P({2})),
      draw(DrawMode::evenOddFill),
      restore(),
      strokeColor(),
      lineWidth(2),
      addPaths(P({1})),
      addPaths(P({3})).ifFlagAtLeast(1),
      addPaths(P({4})).ifFlag(2),
      draw(DrawMode::stroke)}},
    {IconId::zoomOut, "zoomOut", 32, 32, {}, {paint(IconId::magnifier, withFlag(1))}},
    {IconId::zoomIn, "zoomIn", 32, 32, {}, {paint(IconId::magnifier, withFlag(2))}},
    // A loop arrow running clockwise; flag 2 strikes it through (the slash runs to y 27).
    {IconId::refresh,
     "refresh",
     30,
     25,
     {"M(29,15.85) C(20.28,24,28.67,20.4,24.9,24) L(9.741,24) C(1,15.2,4.91,24,1,20.06) "
      "C(9.74,6.4,1,10.34,4.91,6.4) L(22.019,6.403)",
      "M(17,1) L(23.33,5.3) C(23.33,7.68,24.14,5.95,24.14,7.05) L(17,12)", "M(7,1) L(23,27)"},
     {map(), stroke(P({1, 2}), 2).unlessFlag(2), stroke(P({1, 2, 3}), 2).ifFlag(2)}},
    {IconId::refreshMirrored,
     "refreshMirrored",
     30,
     25,
     {},
     {paint(IconId::refresh, flagFlipH(1))}},
    {IconId::refreshSlashed, "refreshSlashed", 30, 25, {}, {paint(IconId::refresh, withFlag(2))}},
    // A window outline (1, 2, 18, 16), stroked with the context's current line width, and a
    // block at the left, centre or right chosen by the flag; other flags draw the outline alone.
    {IconId::window,
     "window",
     20,
     20,
     {},
     {map(), strokeColor(), fillColor(), addRect(1, 2, 18, 16), draw(DrawMode::stroke),
      windowBlock(0, 3, 4, 12), windowBlock(100, 3, 6, 8), windowBlock(1, 6, 4, 12),
      windowBlock(101, 6, 6, 8), windowBlock(2, 9, 4, 12), windowBlock(102, 9, 6, 8),
      draw(DrawMode::fill)}},
    {IconId::moveLeft, "moveLeft", 20, 20, {}, {paint(IconId::window, withFlag(0))}},
    {IconId::moveCenter, "moveCenter", 20, 20, {}, {paint(IconId::window, withFlag(1))}},
    {IconId::moveRight, "moveRight", 20, 20, {}, {paint(IconId::window, withFlag(2))}},
    {IconId::moveLeftSmaller,
     "moveLeftSmaller",
     20,
     20,
     {},
     {paint(IconId::window, withFlag(100))}},
    {IconId::moveCenterSmaller,
     "moveCenterSmaller",
     20,
     20,
     {},
     {paint(IconId::window, withFlag(101))}},
    {IconId::moveRightSmaller,
     "moveRightSmaller",
     20,
     20,
     {},
     {paint(IconId::window, withFlag(102))}},
    // A turned-back arrow: up one level.
    {IconId::upper,
     "upper",
     25,
     23,
     {"M(24,21.24) L(23.998,18.798) C(15.26,10,24,13.94,20.08,10) L(2.978,10)",
      "M(11,1) L(1.82,8.45) C(1.82,11.52,0.72,9.27,0.72,10.7) L(11,19)"},
     {map(), stroke(P({1, 2}), 2)}},
    // The folder outline with the arrow over it at half size; each icon maps its own path
    // size onto the same output area.
    {IconId::previousFolder,
     "previousFolder",
     32,
     30,
     {},
     {save(), paint(IconId::folder, withFlag(-1)), restore(),
      paint(IconId::upper, withScale(0.5))}},
    {IconId::nextFolder,
     "nextFolder",
     32,
     30,
     {},
     {save(), paint(IconId::folder, withFlag(-1)), restore(),
      paint(IconId::upper, {.hasFlag = true,
                            .flag = 1,
                            .hasScale = true,
                            .scale = 0.5,
                            .flipH = true,
                            .flipV = true})}},
    // An upward arrow; with a second colour it is drawn at 0.7 over a halo in that colour.
    {IconId::arrowUp,
     "arrowUp",
     22,
     25,
     {"M(1,12) L(9.8,1.56) C(12.18,1.56,10.45,0.81,11.55,0.81) L(21,12) M(11,2) L(11,24)"},
     {mapAtScale(0.7).ifColor(1), stroke(P({1}), 5).inColor(1).ifColor(1), map().unlessColor(1),
      stroke(P({1}), 2)}},
    {IconId::arrowDown, "arrowDown", 22, 25, {}, {paint(IconId::arrowUp, withRotate(180))}},
    {IconId::previous, "previous", 22, 25, {}, {paint(IconId::arrowUp, withRotate(-90))}},
    {IconId::next, "next", 22, 25, {}, {paint(IconId::arrowUp, withRotate(90))}},
    // A gear of twelve teeth around a round hole with three spokes. The outline runs clockwise
    // and the hole counter-clockwise, so the non-zero fill leaves the hole empty. The teeth
    // after the first are the top tooth turned about (15, 15) in steps of 30 degrees.
    {IconId::general,
     "general",
     30,
     30,
     {"M(14.95,0) C(15.94,0.86,15.45,0,15.87,0.37) L(16.52,3.6) C(19.6,4.42,17.58,3.73,18.62,4) "
      "L(21.3,2.39) C(22.457,1.985,21.489,1.841,22.032,1.74) "
      "C(22.884,3.224,22.89,2.235,23.068,2.765) L(22.016,5.887) "
      "C(24.274,8.137,22.869,6.53,23.635,7.284) L(26.761,7.229) "
      "C(27.965,7.457,27.199,6.849,27.72,7.032) C(27.716,8.744,28.215,7.89,28.105,8.438) "
      "L(25.633,10.616) C(26.463,13.694,26.05,11.599,26.336,12.635) L(29.071,14.151) "
      "C(30,14.95,29.64,14.04,30,14.46) C(29.14,15.94,30,15.45,29.63,15.87) L(26.4,16.52) "
      "C(25.58,19.6,26.27,17.58,26,18.62) L(27.61,21.3) "
      "C(28.015,22.457,28.159,21.489,28.26,22.032) C(26.776,22.884,27.765,22.89,27.235,23.068) "
      "L(24.113,22.016) C(21.863,24.274,23.47,22.869,22.716,23.635) L(22.771,26.761) "
      "C(22.543,27.965,23.151,27.199,22.968,27.72) C(21.256,27.716,22.11,28.215,21.562,28.105) "
      "L(19.384,25.633) C(16.306,26.463,18.401,26.05,17.365,26.336) L(15.849,29.071) "
      "C(15.05,30,15.96,29.64,15.54,30) C(14.06,29.14,14.55,30,14.13,29.63) L(13.48,26.4) "
      "C(10.4,25.58,12.42,26.27,11.38,26) L(8.7,27.61) C(7.543,28.015,8.511,28.159,7.968,28.26) "
      "C(7.116,26.776,7.11,27.765,6.932,27.235) L(7.984,24.113) "
      "C(5.726,21.863,7.131,23.47,6.365,22.716) L(3.239,22.771) "
      "C(2.035,22.543,2.801,23.151,2.28,22.968) C(2.284,21.256,1.785,22.11,1.895,21.562) "
      "L(4.367,19.384) C(3.537,16.306,3.95,18.401,3.664,17.365) L(0.929,15.849) "
      "C(0,15.05,0.36,15.96,0,15.54) C(0.86,14.06,0,14.55,0.37,14.13) L(3.6,13.48) "
      "C(4.42,10.4,3.73,12.42,4,11.38) L(2.39,8.7) C(1.985,7.543,1.841,8.511,1.74,7.968) "
      "C(3.224,7.116,2.235,7.11,2.765,6.932) L(5.887,7.984) C(8.137,5.726,6.53,7.131,7.284,6.365) "
      "L(7.229,3.239) C(7.457,2.035,6.849,2.801,7.032,2.28) C(8.744,2.284,7.89,1.785,8.438,1.895) "
      "L(10.616,4.367) C(13.694,3.537,11.599,3.95,12.635,3.664) L(13.97,0.86) "
      "C(14.95,0,14.04,0.36,14.46,0) Z M(15,5) C(5,15,9.48,5,5,9.48) C(15,25,5,20.52,9.48,25) "
      "C(25,15,20.52,25,25,20.52) C(15,5,25,9.48,20.52,5) Z",
      "M(15,5) L(15,15)", "M(6,20) L(15,15)", "M(24,20) L(15,15)"},
     {map(), save(), fill(P({1})), restore(), save(), stroke(P({2, 3, 4}), 2), restore()}},
    // A computer mouse: body and scroll wheel.
    {IconId::mouse,
     "mouse",
     20,
     31,
     {"M(18.46,21.1) C(10,29.48,18.46,25.73,14.67,29.48) C(1.54,21.1,5.33,29.48,1.54,25.73) "
      "L(1.539,9.9) C(10,1.52,1.54,5.27,5.33,1.52) C(18.46,9.9,14.67,1.52,18.46,5.27) "
      "L(18.46,21.1) Z",
      "M(10,5.2) C(8,7.14,8.9,5.2,8.01,6.07) L(8,9.23) C(10,11.19,8,10.31,8.9,11.19) "
      "C(12,9.23,11.1,11.19,12,10.31) L(12,7.15) C(10,5.2,11.99,6.08,11.1,5.2) Z"},
     {map(), save(), stroke(P({1}), 2), restore(), save(), fill(P({2})), restore()}},
    // An exit sign, defined with the bar at the right and mirrored so that x becomes 32 - x.
    {IconId::close,
     "close",
     32,
     32,
     {"M(23.75,0.5) C(26.25,2.84,25.08,0.5,26.16,1.53) L(26.25,29) "
      "C(23.75,31.5,26.25,30.38,25.13,31.5) C(21.25,29.16,22.42,31.5,21.34,30.47) L(21.25,17.75) "
      "L(5.41,17.75) L(11.52,23.4) L(11.63,23.5) C(11.61,25.53,12.13,24.09,12.13,24.96) "
      "C(9.6,25.7,11.08,26.09,10.2,26.16) L(9.49,25.6) L(1.55,18.27) L(1.41,18.14) "
      "C(1.46,13.8,0.19,16.98,0.19,15) L(1.6,13.66) L(9.5,6.4) L(9.6,6.3) "
      "C(11.62,6.48,10.23,5.84,11.09,5.9) C(11.63,8.5,12.14,7.06,12.13,7.93) L(11.53,8.6) "
      "L(4.83,14.75) L(21.25,14.75) L(21.25,3) C(23.75,0.5,21.25,1.62,22.37,0.5) Z"},
     {map(), concat(-1, 0, 0, 1, 32, 0), fill(P({1}))}},
    // A five-pointed star, outlined; flag 1 fills it instead.
    {IconId::favorite,
     "favorite",
     30,
     29,
     {"M(21.43,27.65) L(14.9,23.19) L(8.34,27.65) C(6.24,27.65,7.64,28.12,6.94,28.12) "
      "C(5.54,25.77,5.54,27.18,5.3,26.47) L(7.86,18.02) L(1.56,13.1) "
      "C(1.09,11.21,1.09,12.62,0.86,11.92) C(2.73,10.04,1.33,10.51,2.03,10.04) L(10.44,9.57) "
      "L(13.24,2.06) C(16.53,2.06,13.73,0.65,16.06,0.65) L(19.32,9.57) L(27.29,9.8) "
      "C(28.9,10.98,27.98,9.8,28.68,10.27) C(28.21,12.86,29.15,11.68,28.91,12.38) L(21.9,18.02) "
      "L(24,25.77) C(23.3,27.65,24.24,26.47,24,27.17) C(21.43,27.65,22.6,28.12,21.66,27.88) Z"},
     {map(), strokeColor(), lineWidth(2), addPaths(P({1})), fillColor().ifFlag(1),
      draw(DrawMode::fill).ifFlag(1), draw(DrawMode::stroke).unlessFlag(1)}},
    {IconId::cancelFavorite, "cancelFavorite", 30, 29, {}, {paint(IconId::favorite, withFlag(1))}},
    // A command-prompt sign in a rounded square.
    {IconId::customize,
     "customize",
     30,
     30,
     {"M(7,6) L(12.93,10.4) C(12.93,11.58,13.36,10.72,13.36,11.27) L(7,16)", "RR(1,1,28,28,5,5)",
      "M(16,17) L(22,17)"},
     {map(), stroke(P({1, 2, 3}), 2)}},
}};

static_assert(firstInvalidRow(kDisplayIcons, IconId::fixedSize) == -1, "an icon row is malformed");

}  // namespace

std::span<const IconSpec> displayIconSpecs() {
    return kDisplayIcons;
}

}  // namespace gm::icons
