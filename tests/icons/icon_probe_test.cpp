// SPDX-License-Identifier: MIT
// Pixel probes at points that the icons' own geometry fixes: inside and outside the filled and
// stroked shapes of each kind of path command, for the flags and colours that change them.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "icon_probe.h"
#include "icons/icons.h"

using namespace gm::icons;
using gm::icons::testing::Probe;

namespace {

enum class Ink { inked, blank, white };

struct IconProbe {
    IconId id;
    std::int64_t flag;
    int colors;   // 0: none, 1: [black], 2: [black, white]
    double x, y;  // in the painter's path space, after its own translations
    Ink expect;
    double scale = 1;          // the options' scale, before the margin
    double replacedScale = 0;  // the scale a halo painter puts in place of it (0: none)
};

std::ostream& operator<<(std::ostream& os, const IconProbe& p) {
    return os << iconName(p.id) << " flag " << p.flag << " colours " << p.colors << " at (" << p.x
              << ", " << p.y << ")";
}

Icons::Colors colorsOf(int count) {
    if (count == 0) return std::nullopt;
    std::vector<Color> colors = {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}};
    colors.resize(count);
    return colors;
}

class IconProbes : public ::testing::TestWithParam<IconProbe> {};

TEST_P(IconProbes, InkMatchesTheGeometry) {
    const IconProbe& p = GetParam();
    const Icons& icon = *Icons::named(p.id);
    // Eight pixels per path unit keep anti-aliased edges away from the probe points.
    const Size size{icon.pathSize().width * 8, icon.pathSize().height * 8};
    const auto image = icon.image(size, p.flag, colorsOf(p.colors));
    ASSERT_TRUE(image.has_value());
    Probe probe{icon, *image, p.scale};
    if (p.replacedScale > 0) probe.replacedScale = p.replacedScale;
    switch (p.expect) {
        case Ink::inked:
            EXPECT_TRUE(probe.inked(p.x, p.y)) << probe.alphaAt(p.x, p.y);
            break;
        case Ink::blank:
            EXPECT_TRUE(probe.blank(p.x, p.y)) << probe.alphaAt(p.x, p.y);
            break;
        case Ink::white:
            EXPECT_EQ(probe.argbAt(p.x, p.y), 0xffffffffu);
            break;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, IconProbes, ::testing::Values(
    IconProbe{IconId::cross, 0, 0, 11, 11, Ink::inked},
    IconProbe{IconId::cross, 0, 0, 4, 4, Ink::inked},
    IconProbe{IconId::cross, 0, 0, 11, 4, Ink::blank},
    IconProbe{IconId::openInApp, 0, 0, 16, 24, Ink::inked},
    IconProbe{IconId::openInApp, 0, 0, 16, 28, Ink::blank},
    IconProbe{IconId::navigation, 0, 0, 7.5, 15, Ink::inked},
    IconProbe{IconId::navigation, 0, 0, 16, 15, Ink::blank},
    IconProbe{IconId::customize, 0, 0, 19, 17, Ink::inked},
    IconProbe{IconId::customize, 0, 0, 19, 22, Ink::blank},
    IconProbe{IconId::refresh, 2, 0, 15, 14, Ink::inked},
    IconProbe{IconId::refresh, 0, 0, 15, 14, Ink::blank},
    IconProbe{IconId::refresh, 1, 0, 15, 14, Ink::blank},
    IconProbe{IconId::folder, 0, 0, 16, 8.04, Ink::inked},
    IconProbe{IconId::folder, 1, 0, 16, 8.04, Ink::inked},
    IconProbe{IconId::folder, -2, 0, 16, 8.04, Ink::inked},
    IconProbe{IconId::folder, -1, 0, 16, 8.04, Ink::blank},
    IconProbe{IconId::folder, -1, 0, 8, 1, Ink::inked}));

INSTANTIATE_TEST_SUITE_P(Curves, IconProbes, ::testing::Values(
    // The sun and hills of the picture, behind its translation by (1, 1).
    IconProbe{IconId::picture, 0, 0, 9.55, 11.46, Ink::inked},
    IconProbe{IconId::picture, 0, 0, 16, 27, Ink::inked},
    IconProbe{IconId::picture, 0, 0, 21, 7, Ink::blank},
    IconProbe{IconId::picture, 2, 0, 9.55, 11.46, Ink::inked},
    IconProbe{IconId::copy, 0, 0, 7.84, 15.37, Ink::inked},
    IconProbe{IconId::mouse, 0, 0, 10, 8.2, Ink::inked},
    IconProbe{IconId::mouse, 0, 0, 10, 15, Ink::blank},
    IconProbe{IconId::shortcut, 0, 0, 10, 14, Ink::inked, 0.9},
    IconProbe{IconId::shortcut, 0, 0, 14, 14, Ink::blank, 0.9},
    // A star closed by Z: filled with flag 1, outlined (1 unit beyond its edge) otherwise.
    IconProbe{IconId::favorite, 1, 0, 15, 16, Ink::inked},
    IconProbe{IconId::favorite, 0, 0, 15, 16, Ink::blank},
    IconProbe{IconId::favorite, 0, 0, 6, 9.2, Ink::inked},
    IconProbe{IconId::favorite, 1, 0, 6, 9.2, Ink::blank},
    IconProbe{IconId::cancelFavorite, 0, 0, 15, 16, Ink::inked},
    // The gear: a tooth and the ring are filled, the hole (wound the other way) is not.
    IconProbe{IconId::general, 0, 0, 15, 2, Ink::inked},
    IconProbe{IconId::general, 0, 0, 15, 4.3, Ink::inked},
    IconProbe{IconId::general, 0, 0, 19, 11, Ink::blank},
    IconProbe{IconId::general, 0, 0, 15, 8, Ink::inked}));

INSTANTIATE_TEST_SUITE_P(Shapes, IconProbes, ::testing::Values(
    IconProbe{IconId::more, 0, 0, 2.5, 4.5, Ink::inked},
    IconProbe{IconId::more, 0, 0, 7.5, 4.5, Ink::blank},
    IconProbe{IconId::more, 0, 0, 22.5, 4.5, Ink::inked},
    IconProbe{IconId::soloDisplay, 0, 0, 22.586, 8.371, Ink::inked},
    IconProbe{IconId::soloDisplay, 0, 0, 22.586, 14, Ink::blank},
    IconProbe{IconId::style, 0, 0, 1.5, 2, Ink::inked},
    IconProbe{IconId::style, 0, 0, 6, 2, Ink::blank},
    IconProbe{IconId::style, 0, 0, 18, 2, Ink::inked},
    IconProbe{IconId::sort, 0, 0, 16, 1, Ink::inked},
    IconProbe{IconId::sort, 0, 0, 16, 4, Ink::blank},
    IconProbe{IconId::trash, 0, 0, 10.063, 21, Ink::inked},
    IconProbe{IconId::trash, 0, 0, 12.5, 21, Ink::blank},
    IconProbe{IconId::sizeToFit, 0, 0, 6, 16, Ink::inked},
    IconProbe{IconId::sizeToFit, 0, 0, 16, 16, Ink::blank},
    IconProbe{IconId::sizeToFit, 0, 0, 1, 27, Ink::inked},
    IconProbe{IconId::sizeToFit, 1, 0, 6, 16, Ink::blank},
    IconProbe{IconId::sizeToFit, 1, 0, 1, 27, Ink::inked},
    IconProbe{IconId::fixedSize, 0, 0, 6, 16, Ink::blank},
    IconProbe{IconId::displayMode, 0, 0, 1, 9, Ink::inked},
    IconProbe{IconId::displayMode, 0, 0, 7.5, 9, Ink::blank},
    // The window's outline (1 unit wide in a new image) and its block, chosen by the flag.
    IconProbe{IconId::window, 3, 0, 1, 10, Ink::inked},
    IconProbe{IconId::window, 3, 0, 2.2, 10, Ink::blank},
    IconProbe{IconId::window, 0, 0, 7, 10, Ink::inked},
    IconProbe{IconId::window, 0, 0, 15, 10, Ink::blank},
    IconProbe{IconId::window, 2, 0, 15, 10, Ink::inked},
    IconProbe{IconId::window, 2, 0, 5, 10, Ink::blank},
    IconProbe{IconId::window, 1, 0, 10, 5, Ink::inked},
    IconProbe{IconId::window, 101, 0, 10, 10, Ink::inked},
    IconProbe{IconId::window, 101, 0, 10, 5, Ink::blank},
    IconProbe{IconId::window, 3, 0, 10, 10, Ink::blank},
    IconProbe{IconId::window, 99, 0, 10, 10, Ink::blank},
    IconProbe{IconId::window, 103, 0, 10, 10, Ink::blank},
    IconProbe{IconId::window, -1, 0, 10, 10, Ink::blank},
    IconProbe{IconId::moveRightSmaller, 0, 0, 13, 10, Ink::inked},
    IconProbe{IconId::moveRightSmaller, 0, 0, 13, 5, Ink::blank}));

INSTANTIATE_TEST_SUITE_P(ColoursAndHalos, IconProbes, ::testing::Values(
    IconProbe{IconId::inspector, 0, 1, 16, 0.5, Ink::inked},
    IconProbe{IconId::inspector, 0, 1, 16, 3, Ink::blank},
    IconProbe{IconId::inspector, 0, 2, 16, 3, Ink::white},
    IconProbe{IconId::inspector, 0, 2, 15.5, 20, Ink::inked},
    // The magnifier: lens, minus bar (flag 1 or more), plus bar (flag 2), turned handle.
    IconProbe{IconId::magnifier, 0, 0, 1, 12.5, Ink::inked},
    IconProbe{IconId::magnifier, 0, 0, 12.5, 12.5, Ink::blank},
    IconProbe{IconId::magnifier, 1, 0, 12.5, 12.5, Ink::inked},
    IconProbe{IconId::magnifier, 1, 0, 13, 9.5, Ink::blank},
    IconProbe{IconId::magnifier, 3, 0, 12.5, 12.5, Ink::inked},
    IconProbe{IconId::magnifier, 3, 0, 13, 9.5, Ink::blank},
    IconProbe{IconId::magnifier, 2, 0, 13, 9.5, Ink::inked},
    IconProbe{IconId::magnifier, -1, 0, 12.5, 12.5, Ink::blank},
    IconProbe{IconId::magnifier, 0, 0, 26.146, 26.439, Ink::inked},
    IconProbe{IconId::zoomIn, 0, 0, 13, 9.5, Ink::inked},
    // With a second colour: drawn at 0.8 over a halo that fills the lens.
    IconProbe{IconId::magnifier, 0, 2, 12.5, 12.5, Ink::white, 1, 0.8},
    IconProbe{IconId::magnifier, 0, 2, 1, 12.5, Ink::inked, 1, 0.8},
    IconProbe{IconId::magnifier, 0, 2, 26.146, 26.439, Ink::inked, 1, 0.8},
    IconProbe{IconId::arrowUp, 0, 0, 11, 18, Ink::inked},
    IconProbe{IconId::arrowUp, 0, 0, 4, 20, Ink::blank},
    IconProbe{IconId::arrowUp, 0, 0, 12.8, 18, Ink::blank},
    IconProbe{IconId::arrowUp, 0, 2, 11, 18, Ink::inked, 1, 0.7},
    IconProbe{IconId::arrowUp, 0, 2, 12.8, 18, Ink::white, 1, 0.7},
    // The exit sign is mirrored by its painter: the bar stands at the left.
    IconProbe{IconId::close, 0, 0, 8, 28, Ink::inked},
    IconProbe{IconId::close, 0, 0, 24, 28, Ink::blank},
    // The folder icons keep the folder upright: its tab stays at the top left.
    IconProbe{IconId::previousFolder, 0, 0, 8, 1, Ink::inked},
    IconProbe{IconId::nextFolder, 0, 0, 8, 1, Ink::inked},
    IconProbe{IconId::nextFolder, 0, 0, 27, 8.04, Ink::blank}));
// clang-format on

}  // namespace
