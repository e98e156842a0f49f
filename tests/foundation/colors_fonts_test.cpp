// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "foundation/colors.h"
#include "foundation/fonts.h"
#include "platform/graphics/appearance.h"

using namespace gm::foundation;
using gm::platform::ColorSpace;

// Compares the colours and fonts handed out by the foundation layer with literal values. The
// colours that follow the appearance come from themedColors, which takes the mode as an argument,
// while accessors such as borderColor take none and keep what the first reading of isDarkMode
// gave. That first reading holds for the whole process, so the tests compare against the current
// mode and don't assume dark or light.
TEST(Colors, DarkAndLightVariants) {
    const ThemedColors dark = themedColors(true);
    EXPECT_EQ(dark.border, Color::calibrated(0.4, 0.4, 0.4, 0.2));
    EXPECT_EQ(dark.overlay, Color::calibrated(0, 0, 0, 0.7));
    EXPECT_EQ(dark.stripe, Color::calibrated(1, 1, 1, 0.05));
    EXPECT_EQ(dark.navigationBackground, fromRGB255(37, 37, 45, 1));
    const ThemedColors light = themedColors(false);
    EXPECT_EQ(light.border, Color::calibrated(0.7, 0.7, 0.7, 0.2));
    EXPECT_EQ(light.overlay, Color::calibrated(1, 1, 1, 0.8));
    EXPECT_EQ(light.stripe, Color::calibrated(0, 0, 0, 0.05));
    EXPECT_EQ(light.navigationBackground, fromRGB255(239, 239, 242, 1));
}

TEST(Colors, AreMadeOnceFromTheFirstAppearance) {
    const ThemedColors expected = themedColors(isDarkMode());
    EXPECT_EQ(borderColor(), expected.border);
    // Equal addresses show that the accessor returns a reference to one kept object and doesn't
    // build a colour at each call.
    EXPECT_EQ(&borderColor(), &borderColor());
    EXPECT_EQ(stripeColor(), expected.stripe);
    EXPECT_EQ(overlayColor(), expected.overlay);
    EXPECT_EQ(navigationBackgroundColor(), expected.navigationBackground);
}

// The desktop turning dark or light while the program runs changes neither the mode nor the
// colours made from it.
TEST(Colors, KeepTheFirstAppearanceWhenTheDesktopChanges) {
    // The mode and the border colour are read before the palette changes, so both are already
    // settled when the desktop turns.
    const bool first = isDarkMode();
    const Color border = borderColor();
    const QPalette before = QGuiApplication::palette();
    QPalette turned = before;
    // The window colour is set to the opposite of the current mode, white for dark and black for
    // light.
    turned.setColor(QPalette::Window, first ? Qt::white : Qt::black);
    QGuiApplication::setPalette(turned);
    const bool desktopTurned = gm::platform::desktopPrefersDark() != first;
    const bool kept = isDarkMode() == first;
    const bool coloursKept = borderColor() == border;
    // The palette is restored before the checks, because a failing ASSERT_TRUE leaves the test at
    // once and later tests would run with the turned palette.
    QGuiApplication::setPalette(before);
    ASSERT_TRUE(desktopTurned) << "the desktop's settings portal decides the appearance here";
    EXPECT_TRUE(kept);
    EXPECT_TRUE(coloursKept);
}

TEST(Colors, FixedColoursAndTheirFactories) {
    EXPECT_EQ(warningColor(), Color::calibrated(1, 0.3058823529411765, 0.25882352941176473, 1));
    // 78 / 255 is 0.30588..., so multiplying back may miss 78 by a rounding error, hence the
    // tolerance.
    EXPECT_NEAR(warningColor().green * 255, 78, 1e-9);
    EXPECT_EQ(lightGrayColor(), Color::calibrated(0.9, 0.9, 0.9, 1));
    EXPECT_EQ(lightBlueColor().space, ColorSpace::calibrated);
    EXPECT_EQ(sandColor().space, ColorSpace::device);
    EXPECT_EQ(sandColor(), (Color{236.0 / 255, 201.0 / 255, 141.0 / 255, 1}));
    EXPECT_NEAR(lightBlueColor().green * 255, 193, 1e-9);
}

TEST(Fonts, SystemFontsAtTheirSizes) {
    EXPECT_EQ(systemFont().size(), gm::platform::Font::systemFontSize());
    EXPECT_EQ(systemFont12().size(), 12);
    EXPECT_EQ(systemFont13().size(), 13);
    EXPECT_EQ(systemFont14().size(), 14);
    EXPECT_EQ(&systemFont14(), &systemFont14());
    EXPECT_LT(systemFont12().width("Glint"), systemFont14().width("Glint"));
}
