// SPDX-License-Identifier: MIT
// The width passes of a table as a table of cases: fixed columns, automatic columns measured
// and clamped, the rest shared out in passes, and columns that clamp leaving the passes.

#include <gtest/gtest.h>

#include <limits>

#include "widgets/table/column_style.h"
#include "widgets/table/column_widths.h"

namespace gm::widgets {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The measured width is 0, so the fixed width alone has to carry these columns through the passes.
ColumnMeasure fixed(double width, WidthLimits limits = {}) {
    return {width, 0, limits};
}
ColumnMeasure automatic(double measured, WidthLimits limits = {}) {
    return {std::nullopt, measured, limits};
}

// A case without a width stands for a table whose size is not set, so no rest is shared out.
struct Case {
    const char* name;
    std::vector<ColumnMeasure> columns;
    std::optional<double> width;
    std::vector<double> expected;
};

// At 300 wide, columns of 100, 50 and 60 (fixed) leave 90, so each automatic column gains 45: 145
// and 95. With a maximum of 70 the second gains only 20, and the first takes the other 70: 170.
TEST(TableColumnWidths, PassesTable) {
    // At 320 with 100, 50 (at most 60) and 50, the rest is 120, a share of 40. The first column
    // takes 40, the second only 10, and the 70 left gives the other two 35 each: 100 + 40 + 35 =
    // 175 and 50 + 35 = 85. Starting over with 110 for two columns would give 155 and 105, so the
    // order of the columns matters.
    const Case cases[] = {
        {"no width: measured widths stay", {automatic(40), automatic(60)}, std::nullopt, {40, 60}},
        {"measured widths are clamped",
         {automatic(40, {50, {}}), automatic(90, {{}, 70})},
         std::nullopt,
         {50, 70}},
        {"a fixed column is clamped by its limits", {fixed(100, {{}, 80})}, std::nullopt, {80}},
        {"the rest is shared evenly",
         {automatic(100), automatic(50), fixed(60)},
         300.0,
         {145, 95, 60}},
        {"a column at its maximum leaves the pass",
         {automatic(100), automatic(50, {{}, 70}), fixed(60)},
         300.0,
         {170, 70, 60}},
        {"earlier columns take the new share",
         {automatic(100), automatic(50, {{}, 60}), automatic(50)},
         320.0,
         {175, 60, 85}},
        {"an empty column still gets its share", {automatic(0), automatic(100)}, 200.0, {50, 150}},
        {"an empty column measures its minimum",
         {automatic(0, {30, {}}), fixed(50)},
         std::nullopt,
         {30, 50}},
        {"all fixed: the width changes nothing", {fixed(40), fixed(60)}, 500.0, {40, 60}},
        {"narrower: automatic columns shrink, none below its minimum",
         {automatic(100, {80, {}}), automatic(100), fixed(100)},
         200.0,
         {80, 20, 100}},
        {"narrower than the fixed columns: automatic at 0",
         {automatic(50), fixed(100)},
         60.0,
         {0, 100}},
        {"minimum wins over a smaller maximum", {automatic(10, {50, 40})}, 200.0, {50}},
        {"no columns", {}, 100.0, {}},
    };
    for (const auto& c : cases) {
        const auto widths = resolveColumnWidths(c.columns, c.width);
        // Stops at a wrong count, as the loop below indexes both vectors with the same i.
        ASSERT_EQ(widths.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            EXPECT_NEAR(widths[i], c.expected[i], 0.001) << c.name << ", column " << i;
        }
    }
}

// One column meets its maximum and one starts from its minimum, and the total still has to come
// out at the table width.
TEST(TableColumnWidths, FillsTheWidthExactlyWithinTheTolerance) {
    const std::vector<ColumnMeasure> columns = {automatic(13.3), automatic(7.1, {{}, 9}),
                                                automatic(2), automatic(50, {55, {}})};
    const auto widths = resolveColumnWidths(columns, 301.7);
    double total = 0;
    for (double w : widths) total += w;
    EXPECT_NEAR(total, 301.7, 0.001);
    // A clamped column gets the limit itself and no rounded sum, so it is compared exactly.
    EXPECT_EQ(widths[1], 9);
}

TEST(TableColumnStyle, DefaultsAndAFixedWidth) {
    const TableColumnStyle plain;
    // No fixed width is told from a width of 0 by the empty optional; _width starts at 0 either
    // way until a layout sets it.
    EXPECT_FALSE(plain.width);
    EXPECT_EQ(plain._width, 0);
    EXPECT_EQ(plain.style.minWidth, 0);
    EXPECT_EQ(plain.style.maxWidth, kInf);
    EXPECT_EQ(plain.style.alignment, TextAlignment::left);
    EXPECT_EQ(plain.style.edge, Style::Edge::zero());
    EXPECT_TRUE(plain.style.color);
    EXPECT_TRUE(plain.style.selectable);
    EXPECT_FALSE(plain.style.font || plain.style.background || plain.style.minHeight ||
                 plain.style.maxHeight || plain.style.radius || plain.style.opacity);
    // A fixed width is in _width right after construction, before a layout has run.
    EXPECT_EQ(TableColumnStyle({.width = 100})._width, 100);
}

}  // namespace
}  // namespace gm::widgets
