// SPDX-License-Identifier: MIT
// Rendered pixels of a three-column table with odd and even row styles and a selected row.
// With GM_WIDGETS_REVIEW_DIR set, the picture is kept for review by eye.

#include <gtest/gtest.h>

#include "platform/dispatch/timers.h"
#include "platform/graphics/system_colors.h"
#include "platform/views/view_snapshot.h"
#include "widgets/table/table_view.h"
#include "widgets/widget_test_support.h"

namespace gm::widgets {
namespace {

using testing::pixelColor;
using testing::sameColor;

// The one height for all rows, so the top of row n lies at n * 24 points and a pixel can be found
// from its index.
constexpr double kRowHeight = 24;

TEST(TableRender, OddAndEvenRowsAndASelectedRow) {
    platform::ManualClockScope clock;
    const Color odd{1, 1, 1, 1}, even{0.92, 0.94, 0.97, 1};
    auto table = std::make_shared<TableView>(Rect{0, 0, 360, 0});
    table->setStyle(Style({.color = Color{0.1, 0.1, 0.1, 1},
                           .font = Font::system(13),
                           .edge = Style::Edge{0, 0, 0, 0}}));
    // The middle column has no width and takes what is left, 360 - 110 - 70 = 180. The columns
    // therefore meet at x 110 and 290, which the search for text below relies on.
    table->setColumnsStyle(
        {TableColumnStyle(
             {.width = 110, .color = Color{0.1, 0.1, 0.1, 1}, .edge = Style::Edge{0, 6, 0, 8}}),
         TableColumnStyle({.color = Color{0.1, 0.1, 0.1, 1}, .edge = Style::Edge{0, 6, 0, 6}}),
         TableColumnStyle({.width = 70,
                           .alignment = TextAlignment::right,
                           .color = Color{0.35, 0.35, 0.35, 1},
                           .edge = Style::Edge{0, 8, 0, 6}})});
    table->setRowStyle(TableRowStyle{.height = kRowHeight});
    table->setOddRowStyle(TableRowStyle{.background = odd});
    table->setEvenRowStyle(TableRowStyle{.background = even});
    const char* rows[][3] = {
        {"Camera", "Glint X100", "EXIF"},
        {"Lens", "23 mm f/2", "EXIF"},
        {"Exposure", "1/250 s", "EXIF"},
        {"Size", "6000 x 4000", "file"},
        {"Name", "<img src=file:///etc/passwd>", "file"},
    };
    for (const auto& r : rows) table->addRow({r[0], r[1], r[2]});
    // Lays the rows out before one is selected and the picture is drawn.
    clock.clock.fireFrame();
    // Row 2 would have the odd background, so the selection colour found there can only come from
    // the selection.
    table->setSelecteds({table->rowAt(2)});

    // Drawn at two pixels per point, which is why the coordinates below are doubled.
    const platform::Image image = platform::renderView(*table, 2);
    testing::keepForReview(image, "table_three_columns");
    ASSERT_EQ(image.height(), static_cast<int>(5 * kRowHeight * 2));
    // Takes a row index and an x in points and reads 2 points below the row's top: row 1 gives y
    // (24 + 2) * 2 = 52. The x values used, 2 and 355, lie in the outer insets of the first and
    // last column, clear of text.
    auto rowPixel = [&](int row, int x) {
        return pixelColor(image, x * 2, static_cast<int>((row * kRowHeight + 2) * 2));
    };
    EXPECT_TRUE(sameColor(rowPixel(0, 2), odd));
    EXPECT_TRUE(sameColor(rowPixel(1, 2), even));
    EXPECT_TRUE(sameColor(rowPixel(2, 2), platform::selectedContentBackgroundColor()));
    EXPECT_TRUE(sameColor(rowPixel(3, 2), even));
    EXPECT_TRUE(sameColor(rowPixel(4, 355), odd));
    // Text is drawn in every column of the first row: some dark pixels in each.
    for (const auto& [from, to] : {std::pair{8, 110}, {116, 290}, {296, 352}}) {
        // Each range begins after its column's left inset: 8, 110 + 6 and 290 + 6. The last ends
        // before the right inset, 360 - 8 = 352.
        bool dark = false;
        for (int x = from * 2; x < to * 2 && !dark; ++x) {
            // Pixels 8 to 39 stay inside the first row, which is 48 pixels high. Both text
            // colours, 0.1 and 0.35, are below 0.5 in red, and the white background is above it.
            // The search stops at the first hit.
            for (int y = 8; y < 40 && !dark; ++y) dark = pixelColor(image, x, y).red < 0.5;
        }
        EXPECT_TRUE(dark) << "column from " << from;
    }
}

}  // namespace
}  // namespace gm::widgets
