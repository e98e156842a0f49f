// SPDX-License-Identifier: MIT
// Renders small layer trees offscreen and checks pixels. Image rows count from the top; a
// y-up view puts layer y = 0 at the bottom row.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/layers/layer.h"
#include "platform/layers/layer_renderer.h"
#include "platform/layers/shape_layer.h"
#include "platform/layers/text_layer.h"

using namespace gm::platform;

namespace {

constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kGreen = 0xff00ff00;
constexpr std::uint32_t kBlue = 0xff0000ff;
const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};

struct Probe {
    int x, y;
    std::uint32_t argb;
};

struct RenderCase {
    const char* name;
    Orientation orientation;
    double scale;
    std::function<void(Layer& root)> build;
    std::vector<Probe> probes;
};

std::shared_ptr<Layer> child(Layer& parent, Rect frame, std::optional<Color> color) {
    auto layer = std::make_shared<Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    parent.addSublayer(layer);
    return layer;
}

// A 4 x 4 picture whose top row is red and the rest blue, to see which way up it lands.
Image redTopRow() {
    std::vector<std::uint32_t> pixels(16, kBlue);
    for (int x = 0; x < 4; ++x) pixels[x] = kRed;
    return Image::fromPremultipliedArgb(4, 4, 16,
                                        reinterpret_cast<const std::uint8_t*>(pixels.data()));
}

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int da = static_cast<int>((a >> shift) & 0xff);
        const int db = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(da - db) > 2) return false;
    }
    return true;
}

const RenderCase kCases[] = {
    {"FrameAndBackgroundYUp",
     Orientation::yUp,
     1,
     [](Layer& root) {
         child(root, {2, 3, 5, 4}, red);
     },
     {{2, 13, kRed}, {6, 16, kRed}, {2, 12, kClear}, {2, 17, kClear}, {7, 13, kClear}}},
    {"FrameAndBackgroundFlipped",
     Orientation::flipped,
     1,
     [](Layer& root) {
         child(root, {2, 3, 5, 4}, red);
     },
     {{2, 3, kRed}, {6, 6, kRed}, {2, 2, kClear}, {6, 7, kClear}, {1, 3, kClear}}},
    {"BorderDrawsInsideTheBoundsOverTheBackground",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto layer = child(root, {0, 0, 10, 10}, blue);
         layer->setBorderWidth(2);
         layer->setBorderColor(green);
     },
     {{0, 5, kGreen}, {1, 5, kGreen}, {2, 5, kBlue}, {9, 9, kGreen}, {10, 5, kClear}}},
    {"CornerRadiusCutsTheCorners",
     Orientation::flipped,
     1,
     [](Layer& root) {
         child(root, {0, 0, 10, 10}, red)->setCornerRadius(5);
     },
     {{0, 0, kClear}, {9, 0, kClear}, {0, 9, kClear}, {9, 9, kClear}, {5, 5, kRed}, {5, 1, kRed}}},
    {"OpacityBlendsTheLayer",
     Orientation::flipped,
     1,
     [](Layer& root) {
         child(root, {0, 0, 10, 10}, red)->setOpacity(0.5);
     },
     {{5, 5, 0x80800000}}},
    {"OpacityAppliesToSublayers",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto parent = child(root, {0, 0, 10, 10}, std::nullopt);
         parent->setOpacity(0.5);
         child(*parent, {0, 0, 4, 4}, red);
     },
     {{1, 1, 0x80800000}, {6, 6, kClear}}},
    {"TranslucentLayersFadeAsOnePicture",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto parent = child(root, {2, 2, 12, 12}, std::nullopt);
         parent->setOpacity(0.5);
         child(*parent, {0, 0, 6, 6}, red);
         child(*parent, {3, 3, 6, 6}, blue);
         child(*parent, {10, 10, 6, 6}, green);  // reaches past the parent, which does not clip
     },
     {{6, 6, 0x80000080}, {3, 3, 0x80800000}, {16, 16, 0x80008000}, {1, 1, kClear}}},
    {"TranslucentGroupsKeepTheirTransformAndScale",
     Orientation::yUp,
     2,
     [](Layer& root) {
         auto parent = child(root, {0, 0, 10, 10}, std::nullopt);
         parent->setOpacity(0.5);
         parent->setTransform(AffineTransform::translation(5, 0));
         child(*parent, {0, 0, 4, 4}, red);
     },
     {{12, 38, 0x80800000}, {2, 38, kClear}, {12, 28, kClear}}},
    {"TransformScalesAboutTheCentre",
     Orientation::flipped,
     1,
     [](Layer& root) {
         child(root, {5, 5, 10, 10}, red)->setTransform(AffineTransform::scaling(0.5, 0.5));
     },
     {{10, 10, kRed}, {8, 8, kRed}, {6, 6, kClear}, {13, 13, kClear}}},
    {"TransformTranslatesUpInAYUpView",
     Orientation::yUp,
     1,
     [](Layer& root) {
         child(root, {0, 0, 5, 5}, red)->setTransform(AffineTransform::translation(5, 5));
     },
     {{7, 12, kRed}, {2, 17, kClear}, {7, 17, kClear}}},
    {"SublayersUseTheirParentsCoordinates",
     Orientation::yUp,
     1,
     [](Layer& root) {
         auto parent = child(root, {4, 4, 10, 10}, std::nullopt);
         child(*parent, {1, 1, 2, 2}, red);
     },
     {{5, 13, kRed}, {6, 14, kRed}, {4, 14, kClear}, {5, 15, kClear}}},
    {"BoundsOriginScrollsTheSublayers",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto parent = child(root, {0, 0, 10, 10}, std::nullopt);
         parent->setBounds({5, 0, 10, 10});
         child(*parent, {5, 0, 2, 2}, red);
     },
     {{0, 0, kRed}, {5, 0, kClear}}},
    {"MasksToBoundsClipsSublayers",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto parent = child(root, {0, 0, 10, 10}, std::nullopt);
         parent->setMasksToBounds(true);
         child(*parent, {5, 5, 10, 10}, red);
     },
     {{7, 7, kRed}, {12, 12, kClear}}},
    {"UnmaskedSublayersOverflow",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto parent = child(root, {0, 0, 10, 10}, std::nullopt);
         child(*parent, {5, 5, 10, 10}, red);
     },
     {{7, 7, kRed}, {12, 12, kRed}}},
    {"HiddenLayersAndTheirSublayersAreNotDrawn",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto parent = child(root, {0, 0, 10, 10}, blue);
         parent->setHidden(true);
         child(*parent, {0, 0, 5, 5}, red);
     },
     {{2, 2, kClear}, {7, 7, kClear}}},
    {"LaterSublayersDrawOnTop",
     Orientation::flipped,
     1,
     [](Layer& root) {
         child(root, {0, 0, 10, 10}, blue);
         child(root, {0, 0, 5, 5}, red);
     },
     {{2, 2, kRed}, {7, 7, kBlue}}},
    {"HigherZPositionsDrawAboveLaterSiblings",
     Orientation::flipped,
     1,
     [](Layer& root) {
         child(root, {0, 0, 10, 10}, blue)->setZPosition(10);
         child(root, {0, 0, 5, 5}, red);
     },
     {{2, 2, kBlue}, {7, 7, kBlue}}},
    {"ContentsStayUprightInAYUpView",
     Orientation::yUp,
     1,
     [](Layer& root) {
         auto layer = child(root, {0, 0, 10, 10}, std::nullopt);
         layer->setContents(redTopRow());
         layer->setContentsGravity(ContentsGravity::topLeft);
     },
     {{0, 10, kRed},
      {3, 10, kRed},
      {0, 11, kBlue},
      {0, 13, kBlue},
      {0, 14, kClear},
      {4, 10, kClear}}},
    {"ContentsStayUprightInAFlippedView",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto layer = child(root, {0, 0, 10, 10}, std::nullopt);
         layer->setContents(redTopRow());
         layer->setContentsGravity(ContentsGravity::bottomRight);
     },
     {{6, 6, kRed}, {9, 6, kRed}, {6, 7, kBlue}, {9, 9, kBlue}, {5, 6, kClear}}},
    {"ContentsResizeToFillTheBounds",
     Orientation::flipped,
     1,
     [](Layer& root) {
         child(root, {0, 0, 8, 8}, std::nullopt)->setContents(redTopRow());
     },
     {{0, 0, kRed}, {7, 0, kRed}, {0, 3, kBlue}, {7, 7, kBlue}, {8, 8, kClear}}},
    {"ContentsScaleSetsThePointSize",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto layer = child(root, {0, 0, 10, 10}, std::nullopt);
         layer->setContents(Image::filled(4, 4, kRed));
         layer->setContentsScale(2);
         layer->setContentsGravity(ContentsGravity::center);
     },
     {{4, 4, kRed}, {5, 5, kRed}, {3, 3, kClear}, {6, 6, kClear}}},
    // A pattern area twice the tile's size: the tile, red on its top row, lies twice down and
    // twice across, its first copy at the area's visual top left.
    {"APatternRepeatsTheContentsInAYUpView",
     Orientation::yUp,
     1,
     [](Layer& root) {
         auto layer = child(root, {2, 2, 8, 8}, std::nullopt);
         layer->setContents(redTopRow());
         layer->setContentsPatternArea(Size{8, 8});
     },
     {{2, 10, kRed},
      {9, 10, kRed},
      {2, 11, kBlue},
      {2, 14, kRed},
      {9, 14, kRed},
      {2, 17, kBlue},
      {2, 9, kClear},
      {1, 10, kClear},
      {10, 14, kClear},
      {2, 18, kClear}}},
    // Placed by the gravity, the area reaches two points past the bounds' top and bottom: the
    // pattern starts above the bounds and stops at their edge, though the layer does not clip.
    {"APatternIsPlacedByTheGravityAndCutToTheBounds",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto layer = child(root, {2, 2, 8, 4}, std::nullopt);
         layer->setContents(redTopRow());
         layer->setContentsGravity(ContentsGravity::resizeAspectFill);
         layer->setContentsPatternArea(Size{8, 8});
     },
     {{2, 2, kBlue},
      {9, 3, kBlue},
      {2, 4, kRed},
      {9, 4, kRed},
      {2, 5, kBlue},
      {2, 1, kClear},
      {2, 6, kClear},
      {2, 0, kClear},
      {10, 4, kClear}}},
    {"ShapeLayersFillTheirPathInLayerCoordinates",
     Orientation::yUp,
     1,
     [](Layer& root) {
         auto shape = std::make_shared<ShapeLayer>();
         shape->setFrame({0, 0, 10, 10});
         Path path;
         path.addRect({0, 0, 5, 5});
         shape->setPath(path);
         shape->setFillColor(red);
         root.addSublayer(shape);
     },
     {{2, 17, kRed}, {2, 12, kClear}, {7, 17, kClear}}},
    {"ShapeLayersStrokeWithoutFill",
     Orientation::flipped,
     1,
     [](Layer& root) {
         auto shape = std::make_shared<ShapeLayer>();
         shape->setFrame({0, 0, 10, 10});
         Path path;
         path.addRect({1, 1, 8, 8});
         shape->setPath(path);
         shape->setFillColor(std::nullopt);
         shape->setStrokeColor(green);
         shape->setLineWidth(2);
         root.addSublayer(shape);
     },
     {{1, 5, kGreen}, {0, 5, kGreen}, {5, 5, kClear}}},
    {"DrawersDrawInLayerCoordinatesYUp",
     Orientation::yUp,
     1,
     [](Layer& root) {
         auto layer = child(root, {10, 10, 10, 10}, std::nullopt);
         layer->setDrawer([](DrawingContext& context) {
             context.setFillColor({1, 0, 0, 1});
             context.fill(Rect{0, 0, 5, 5});
         });
     },
     {{12, 7, kRed}, {12, 2, kClear}, {17, 7, kClear}}},
    {"DrawersDrawInLayerCoordinatesFlipped",
     Orientation::flipped,
     2,
     [](Layer& root) {
         auto layer = child(root, {10, 10, 10, 10}, std::nullopt);
         layer->setDrawer([](DrawingContext& context) {
             context.setFillColor({1, 0, 0, 1});
             context.fill(Rect{0, 0, 5, 5});
         });
     },
     {{24, 24, kRed}, {24, 34, kClear}, {34, 24, kClear}}},
    {"BackingScaleMultipliesPixels",
     Orientation::flipped,
     2,
     [](Layer& root) {
         child(root, {1, 1, 2, 2}, red);
     },
     {{2, 2, kRed}, {5, 5, kRed}, {1, 1, kClear}, {6, 6, kClear}}},
};

void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << c.name;
}

class LayerRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(LayerRender, GivesTheExpectedPixels) {
    const RenderCase& c = GetParam();
    auto root = std::make_shared<Layer>();
    root->setFrame({0, 0, 20, 20});
    c.build(*root);
    const Image image = renderLayerTree(*root, {20, 20}, c.scale, c.orientation);
    ASSERT_EQ(image.width(), static_cast<int>(20 * c.scale));
    for (const auto& probe : c.probes) {
        EXPECT_PRED2(near, image.pixel(probe.x, probe.y), probe.argb)
            << "at (" << probe.x << ", " << probe.y << ") got " << std::hex
            << image.pixel(probe.x, probe.y) << " want " << probe.argb;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerRender, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Text stands at the visual top of its layer in both orientations.
TEST(TextLayerRender, TextSitsAtTheTopOfItsBounds) {
    for (auto orientation : {Orientation::yUp, Orientation::flipped}) {
        auto root = std::make_shared<Layer>();
        root->setFrame({0, 0, 40, 40});
        auto text = std::make_shared<TextLayer>();
        text->setFrame({0, 0, 40, 40});
        text->setString("HH");
        text->setFont(Font::system(14));
        root->addSublayer(text);
        const Image image = renderLayerTree(*root, {40, 40}, 1, orientation);
        int top = 0, bottom = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) (y < 20 ? top : bottom) += image.pixel(x, y) != 0;
        }
        EXPECT_GT(top, 10);
        EXPECT_EQ(bottom, 0);
    }
}

// Text that does not wrap keeps its line breaks where its bounds hold more than one line, and
// each line too long for the bounds is cut by itself.
TEST(TextLayerRender, UnwrappedLinesAreCutOneByOne) {
    auto root = std::make_shared<Layer>();
    root->setFrame({0, 0, 200, 80});
    auto text = std::make_shared<TextLayer>();
    const Font font = Font::system(14);
    const double line = font.measure("H").height;
    text->setFrame({0, 0, 200, 3 * line});
    text->setFont(font);
    text->setWrapped(false);
    text->setTruncationMode(TextTruncation::middle);
    text->setString("H\n" + std::string(5000, 'W') + "\nH");
    root->addSublayer(text);
    const Image image = renderLayerTree(*root, {200, 80}, 1, Orientation::flipped);
    auto inked = [&](int fromY, int toY, int fromX, int toX) {
        int count = 0;
        for (int y = fromY; y < toY; ++y) {
            for (int x = fromX; x < toX; ++x) count += image.pixel(x, y) != 0;
        }
        return count;
    };
    const int l = static_cast<int>(line);
    // Line one and three: a short "H" at the left; line two fills the width, an ellipsis in it.
    EXPECT_GT(inked(0, l, 0, 20), 5);
    EXPECT_EQ(inked(0, l, 30, 200), 0);
    EXPECT_GT(inked(l, 2 * l, 0, 40), 20);
    EXPECT_GT(inked(l, 2 * l, 160, 200), 20);
    EXPECT_GT(inked(2 * l, 3 * l, 0, 20), 5);
    EXPECT_EQ(inked(2 * l, 3 * l, 30, 200), 0);
}

int alphaAt(const Image& image, int x, int y) {
    return static_cast<int>(image.pixel(x, y) >> 24);
}

TEST(LayerShadowRender, ShadowsSpreadAroundTheBoundsAndFollowTheirOffset) {
    auto render = [](double opacity, Size offset) {
        auto root = std::make_shared<Layer>();
        root->setFrame({0, 0, 30, 30});
        auto layer = child(*root, {10, 10, 10, 10}, red);
        layer->setShadowOpacity(opacity);
        layer->setShadowRadius(2);
        layer->setShadowOffset(offset);
        return renderLayerTree(*root, {30, 30}, 1, Orientation::yUp);
    };
    const Image none = render(0, {0, 0});
    EXPECT_EQ(alphaAt(none, 9, 15), 0);
    const Image centred = render(1, {0, 0});
    EXPECT_GT(alphaAt(centred, 9, 15), 0);   // just left of the layer
    EXPECT_EQ(alphaAt(centred, 4, 15), 0);   // beyond the blur's reach
    EXPECT_EQ(centred.pixel(15, 15), kRed);  // the layer stays on top of its shadow
    // A negative y offset in a y-up view drops the shadow below the layer on screen.
    const Image dropped = render(1, {0, -4});
    EXPECT_GT(alphaAt(dropped, 15, 22), alphaAt(dropped, 15, 7));
}

}  // namespace
