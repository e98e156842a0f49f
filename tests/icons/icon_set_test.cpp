// SPDX-License-Identifier: MIT
// Every icon and cursor of the set: rendered at scales 1 and 2, with ink inside its bounds, and
// with the colour, rotation, flip and fit options applied.

#include <gtest/gtest.h>

#include <cmath>

#include "icon_probe.h"
#include "icons/icons.h"

using namespace gm::icons;
using gm::icons::testing::difference;
using gm::icons::testing::inkBox;
using gm::icons::testing::mirrored;
using gm::platform::Rect;

namespace {

constexpr Color kRed{1, 0, 0, 1};

// Draws that reach past the output area: the plus sign's arms and the refresh slash on purpose,
// and the arrows turned sideways, whose 25-unit length then lies across a 22-unit width.
bool overflows(IconId id) {
    return id == IconId::plus || id == IconId::refreshSlashed || id == IconId::previous ||
           id == IconId::next;
}

// Variants whose painter puts its own rotation or mirror in place of the caller's.
bool replacesRotation(IconId id) {
    return id == IconId::plus || id == IconId::arrowDown || id == IconId::previous ||
           id == IconId::next;
}
bool setsItsOwnMirror(IconId id) {
    return id == IconId::refreshMirrored || id == IconId::nextFolder;
}

std::vector<IconId> allIcons() {
    std::vector<IconId> ids;
    for (std::size_t i = 0; i < kIconCount; ++i) ids.push_back(static_cast<IconId>(i));
    return ids;
}

std::string nameOf(const ::testing::TestParamInfo<IconId>& info) {
    return std::string(iconName(info.param));
}

class EveryIcon : public ::testing::TestWithParam<IconId> {
  protected:
    void TearDown() override { Icons::overrideScreenScale(1); }
    const Icons& icon() const { return *Icons::named(GetParam()); }
};

TEST_P(EveryIcon, RendersAtScreenScalesOneAndTwo) {
    for (double scale : {1.0, 2.0}) {
        Icons::overrideScreenScale(scale);
        const auto image = icon().image();
        ASSERT_TRUE(image.has_value()) << "scale " << scale;
        EXPECT_EQ(image->size, icon().pathSize());
        EXPECT_EQ(image->image.width(), static_cast<int>(icon().pathSize().width * scale));
        EXPECT_EQ(image->image.height(), static_cast<int>(icon().pathSize().height * scale));
        EXPECT_FALSE(inkBox(image->image).isEmpty()) << "scale " << scale;
    }
}

// Drawn into a larger canvas, the ink stays inside the icon's rect (half a point of
// anti-aliasing allowed), except where an icon overflows on purpose.
TEST_P(EveryIcon, DrawsInsideItsRect) {
    const Size p = icon().pathSize();
    const Rect rect{20, 20, p.width * 2, p.height * 2};
    auto canvas = DrawingContext::create(Size{rect.maxX() + 20, rect.maxY() + 20}, 1,
                                         gm::platform::Orientation::flipped,
                                         gm::platform::Opacity::withAlpha);
    canvas->setLineCap(gm::platform::LineCap::round);
    icon().draw(*canvas, 0, std::nullopt, rect.x(), rect.y(), rect.width(), rect.height());
    const Rect ink = inkBox(canvas->makeImage(), 40);
    ASSERT_FALSE(ink.isEmpty());
    if (overflows(GetParam())) {
        EXPECT_FALSE(rect.insetBy(-0.5, -0.5).contains(ink));
    } else {
        EXPECT_TRUE(rect.insetBy(-0.5, -0.5).contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    }
}

TEST_P(EveryIcon, TakesItsPrimaryColour) {
    const auto image = icon().image(std::nullopt, 0, std::vector<Color>{kRed});
    ASSERT_TRUE(image.has_value());
    const auto& pixels = image->image;
    int red = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const std::uint32_t p = pixels.pixel(x, y);
            if ((p >> 24) == 255 && (p & 0xffffff) == 0xff0000) ++red;
        }
    }
    EXPECT_GT(red, 0);
}

// A square rendering turned by 90 degrees has its ink box turned about the centre.
TEST_P(EveryIcon, RotatesAboutTheCentre) {
    if (replacesRotation(GetParam())) GTEST_SKIP() << "turns itself";
    const Size square{64, 64};
    const auto upright = icon().image(square);
    const auto turned = icon().image(square, 0, std::nullopt, 0.5, 90);
    const auto halfSize = icon().image(square, 0, std::nullopt, 0.5, 0);
    ASSERT_TRUE(upright && turned && halfSize);
    const Rect a = inkBox(halfSize->image, 40);
    const Rect b = inkBox(turned->image, 40);
    // (x, y) turns to (64 - y, x) in a flipped space, so widths and heights swap.
    EXPECT_NEAR(b.width(), a.height(), 2.5);
    EXPECT_NEAR(b.height(), a.width(), 2.5);
    EXPECT_NEAR(b.minX(), 64 - a.maxY(), 2.5);
    EXPECT_NEAR(b.minY(), a.minX(), 2.5);
    EXPECT_GT(difference(upright->image, halfSize->image), 0);
}

// The horizontal mirror of the options gives the mirrored picture.
TEST_P(EveryIcon, FlipsWithinItsArea) {
    if (setsItsOwnMirror(GetParam())) GTEST_SKIP() << "mirrors itself";
    const Size size = icon().pathSize();
    auto render = [&](bool flipH) {
        auto c = DrawingContext::create(Size{size.width * 2, size.height * 2}, 1,
                                        gm::platform::Orientation::flipped,
                                        gm::platform::Opacity::withAlpha);
        c->setLineCap(gm::platform::LineCap::round);
        icon().paint(*c, CGContextOptions{0, Size{size.width * 2, size.height * 2}, std::nullopt,
                                          0.9, 0, flipH, false});
        return c->makeImage();
    };
    const auto plain = render(false);
    const auto flipped = render(true);
    const long long pixels = static_cast<long long>(plain.width()) * plain.height();
    // Anti-aliasing may differ by a little along mirrored edges.
    EXPECT_LT(difference(mirrored(plain), flipped), pixels * 4);
}

// A wider output keeps the icon's height and centres it.
TEST_P(EveryIcon, FitsCentredInAWiderArea) {
    if (GetParam() == IconId::plus) GTEST_SKIP() << "its arms are cut at the image's edges";
    const Size p = icon().pathSize();
    const auto normal = icon().image(Size{p.width * 2, p.height * 2});
    const auto wide = icon().image(Size{p.width * 4, p.height * 2});
    ASSERT_TRUE(normal && wide);
    const Rect a = inkBox(normal->image);
    const Rect b = inkBox(wide->image);
    EXPECT_NEAR(b.height(), a.height(), 1.5);
    EXPECT_NEAR(b.minX(), a.minX() + p.width, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Icons, EveryIcon, ::testing::ValuesIn(allIcons()), nameOf);

struct CursorCase {
    const char* name;
    const IconCursor& (*cursor)();
};

class EveryCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(EveryCursor, IsA24PointImageWithItsHotSpotAndHalo) {
    const IconCursor& cursor = GetParam().cursor();
    ASSERT_TRUE(cursor.image.has_value());
    EXPECT_EQ(cursor.image->size, (Size{24, 24}));
    EXPECT_EQ(cursor.image->image.width(), static_cast<int>(24 * cursor.image->scale));
    EXPECT_EQ(cursor.hotSpot, (gm::platform::Point{10, 10}));
    int black = 0, white = 0;
    const auto& pixels = cursor.image->image;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const std::uint32_t p = pixels.pixel(x, y);
            const bool opaque = (p >> 24) == 0xff;
            black += opaque && (p & 0xffffff) == 0;
            // The halo is about a pixel wide at 24 points: count nearly white pixels too.
            white += opaque && ((p >> 16) & 0xff) > 0xc0 && ((p >> 8) & 0xff) > 0xc0 &&
                     (p & 0xff) > 0xc0;
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
}

INSTANTIATE_TEST_SUITE_P(Cursors, EveryCursor,
                         ::testing::Values(CursorCase{"left", &Icons::leftCursor},
                                           CursorCase{"right", &Icons::rightCursor},
                                           CursorCase{"up", &Icons::upCursor},
                                           CursorCase{"down", &Icons::downCursor},
                                           CursorCase{"magnifier", &Icons::magnifierCursor}),
                         [](const ::testing::TestParamInfo<CursorCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
