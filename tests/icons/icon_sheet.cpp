// SPDX-License-Identifier: MIT
// Writes a contact sheet of every icon and cursor at two sizes into one PNG, for review by eye:
//   icon_sheet [output.png]   (default: icon_sheet.png)
// Each cell shows the icon at 32 and at 64 points inside a faint box of its image bounds; the
// cursors stand on grey with their hot spot marked in red. The legend goes to standard output.

#include <cstdio>
#include <string>

#include "icons/icons.h"
#include "png_file.h"

using namespace gm::icons;
using gm::platform::Color;
using gm::platform::Rect;

namespace {

// Renders each icon of the set twice and each cursor once, collects the results as cells, then
// paints the cells row by row into one opaque bitmap that is encoded as a PNG. main fixes the
// screen scale before the first image is made, because images take their pixel size from it. Cells
// stay in list order, icons first and cursors after, and that order decides both their place on
// the sheet and the legend. A failed write gives exit code 1.
constexpr double kCellWidth = 120;
constexpr double kCellHeight = 84;
constexpr int kColumns = 8;
constexpr double kScale = 2;

struct Cell {
    std::string name;
    std::optional<IconImage> small;
    std::optional<IconImage> large;
    bool cursor = false;
};

// Scales so that the longer side equals side and the proportions stay: a 32 by 30 path with side
// 64 gives s = 2 and 64 by 60.
Size sizeFitting(const Icons& icon, double side) {
    const Size p = icon.pathSize();
    const double s = side / std::max(p.width, p.height);
    return {p.width * s, p.height * s};
}

// A missing image leaves its part of the cell empty. The box is stroked first, so the picture lies
// over it.
void drawImage(DrawingContext& c, const std::optional<IconImage>& image, double x, double y) {
    if (!image) return;
    const Rect rect{x, y, image->size.width, image->size.height};
    c.setStrokeColor(Color{0.8, 0.85, 0.95, 1});
    c.setLineWidth(0.5);
    c.stroke(rect);
    c.drawImage(image->image, rect, gm::platform::ImageOrientation::upright);
}

// Index 9 falls in column 1, row 1, so its cell starts at (120, 84).
void drawCell(DrawingContext& c, const Cell& cell, int index) {
    const double x = (index % kColumns) * kCellWidth;
    const double y = (index / kColumns) * kCellHeight;
    if (cell.cursor) {
        c.setFillColor(Color::gray(0.55));
        c.fill(Rect{x + 2, y + 2, kCellWidth - 4, kCellHeight - 4});
    }
    drawImage(c, cell.small, x + 8, y + 10);
    drawImage(c, cell.large, x + 48, y + 10);
    if (cell.cursor) {
        c.setFillColor(Color{1, 0, 0, 1});
        // The dot is 2 points wide, so 1 is taken off to centre it on (10, 10) within the small
        // image, whose corner is at (8, 10) in the cell.
        c.fillEllipse(Rect{x + 8 + 10 - 1, y + 10 + 10 - 1, 2, 2});
    }
}

std::vector<Cell> iconCells() {
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < kIconCount; ++i) {
        const IconId id = static_cast<IconId>(i);
        const Icons& icon = *Icons::named(id);
        cells.push_back({std::string(iconName(id)), icon.image(sizeFitting(icon, 32)),
                         icon.image(sizeFitting(icon, 64))});
    }
    return cells;
}

void addCursor(std::vector<Cell>& cells, const char* name, const IconCursor& cursor,
               const IconRef& icon, double scale) {
    const std::vector<Color> blackOnWhite = {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}};
    // The small picture is the cursor's own image; the large one is drawn afresh from the icon in
    // black and white.
    cells.push_back({name, cursor.image, icon->image(Size{48, 48}, 0, blackOnWhite, scale), true});
}

}  // namespace

int main(int argc, char** argv) {
    const std::string output = argc > 1 ? argv[1] : "icon_sheet.png";
    Icons::overrideScreenScale(kScale);
    std::vector<Cell> cells = iconCells();
    addCursor(cells, "leftCursor", Icons::leftCursor(), Icons::previous(), 1);
    addCursor(cells, "rightCursor", Icons::rightCursor(), Icons::next(), 1);
    addCursor(cells, "upCursor", Icons::upCursor(), Icons::arrowUp(), 1);
    addCursor(cells, "downCursor", Icons::downCursor(), Icons::arrowDown(), 1);
    addCursor(cells, "magnifierCursor", Icons::magnifierCursor(), Icons::magnifier(), 0.9);

    // Rounds up, so a part-filled last row counts: 9 cells give (9 + 7) / 8 = 2 rows.
    const int rows = static_cast<int>((cells.size() + kColumns - 1) / kColumns);
    auto sheet =
        DrawingContext::create(Size{kColumns * kCellWidth, rows * kCellHeight}, kScale,
                               gm::platform::Orientation::flipped, gm::platform::Opacity::opaque);
    sheet->setFillColor(Color{1, 1, 1, 1});
    sheet->fill(Rect{0, 0, kColumns * kCellWidth, rows * kCellHeight});
    for (std::size_t i = 0; i < cells.size(); ++i) {
        drawCell(*sheet, cells[i], static_cast<int>(i));
        std::printf("row %zu, column %zu: %s\n", i / kColumns + 1, i % kColumns + 1,
                    cells[i].name.c_str());
    }
    if (!gm::icons::tools::writePng(sheet->makeImage(), output)) {
        std::fprintf(stderr, "icon_sheet: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("wrote %s\n", output.c_str());
    return 0;
}
