// SPDX-License-Identifier: MIT
// The design commands of the folder and archive icons, and the icon geometry of folder cards.

#include "thumbnails/folder_icon.h"

#include <cmath>
#include <vector>

#include "foundation/geometry_helpers.h"
#include "icons/cg_path_maker.h"

namespace gm::thumbnails {

namespace {

using icons::PathAsset;
using A = PathAsset;
using platform::Path;
using platform::Rect;
using platform::Size;

// 86 / 93: the folder icon's height for its width.
constexpr double kFolderProportion = 0.9247311827956989;

const std::vector<PathAsset>& folderCommands() {
    static const std::vector<PathAsset> commands = {
        A::M(92, 28.87),
        A::L(91.99, 28.8),
        A::L(91.99, 15.87),
        A::C(83.63, 8.05, 91.99, 10.16, 88.79, 8.05),
        A::L(40.33, 8.05),
        A::C(34.25, 4.41, 38.23, 7.43, 37.4, 7.15),
        A::C(25.95, 1, 31.11, 1.66, 29.91, 1),
        A::L(8.15, 1),
        A::C(1, 8.05, 4.02, 1, 1, 4.09),
        A::L(1, 76.45),
        A::C(9.3, 85, 1, 82.6, 5.02, 85),
        A::L(84.38, 85),
        A::C(92, 76.45, 88.8, 85, 91.98, 82.06),
        A::L(92, 28.87),
        A::Z(),
    };
    return commands;
}

// The rounded square, then the pull tab and the teeth wound the other way, so that the
// non-zero fill leaves them open.
const std::vector<PathAsset>& zipCommands() {
    static const std::vector<PathAsset> commands = [] {
        std::vector<PathAsset> c = {
            A::M(28.27, 0),
            A::L(3.73, 0),
            A::C(0, 3.73, 1.67, 0, 0, 1.67),
            A::L(0, 28.27),
            A::C(3.73, 32, 0, 30.33, 1.67, 32),
            A::L(28.27, 32),
            A::C(32, 28.27, 30.33, 32, 32, 30.33),
            A::L(32, 3.73),
            A::C(28.27, 0, 32, 1.67, 30.33, 0),
            A::Z(),
            A::M(18.07, 21.75),
            A::L(13.93, 21.75),
            A::L(13.93, 15.53),
            A::L(18.07, 15.53),
            A::L(18.07, 21.75),
            A::Z(),
            A::M(18.07, 6.2),
        };
        static constexpr double teeth[][2] = {
            {16, 6.199},    {16, 8.28},     {18.07, 8.28}, {18.07, 10.36}, {16, 10.36},
            {16, 12.43},    {18.07, 12.43}, {18.07, 14.5}, {16, 14.5},     {16, 12.43},
            {13.93, 12.43}, {13.93, 10.36}, {16, 10.36},   {16, 8.28},     {13.93, 8.28},
            {13.93, 6.21},  {16, 6.21},     {16, 4.14},    {13.93, 4.14},  {13.93, 2.07},
            {16, 2.07},     {16, 4.14},     {18.07, 4.14}, {18.07, 6.21},
        };
        for (const auto& p : teeth) c.push_back(A::L(p[0], p[1]));
        c.push_back(A::Z());
        return c;
    }();
    return commands;
}

const std::vector<PathAsset>& commandsOf(FolderIconKind kind) {
    return kind == FolderIconKind::zip ? zipCommands() : folderCommands();
}

// The uniform scale and shift that centre the design box in the rect. Applied every time, also
// at scale 1, so that a rect of the design's size elsewhere still moves the icon there.
platform::AffineTransform fitTransform(const Rect& design, const Rect& target) {
    const double s = std::min(target.width() / design.maxX(), target.height() / design.maxY());
    const double tx = (target.width() - design.width() * s) / 2 - design.x() * s + target.x();
    const double ty = (target.height() - design.height() * s) / 2 - design.y() * s + target.y();
    return {s, 0, 0, s, tx, ty};
}

}  // namespace

Rect FolderIcon::designRect(FolderIconKind kind) {
    return kind == FolderIconKind::zip ? Rect{0, 0, 32, 32} : Rect{0, 0, 93, 86};
}

Path FolderIcon::path(FolderIconKind kind, const Rect& rect) {
    if (!(rect.width() > 0) || !(rect.height() > 0)) return {};
    // One design path per kind, made once; every rect gets a new copy of it.
    static const Path folder = icons::CGPathMaker::make(commandsOf(FolderIconKind::folder));
    static const Path zip = icons::CGPathMaker::make(commandsOf(FolderIconKind::zip));
    const Path& design = kind == FolderIconKind::zip ? zip : folder;
    return design.transformed(fitTransform(designRect(kind), rect));
}

Rect FolderIcon::iconRect(Size layerSize) {
    const double width = layerSize.width;
    const double exact = width * kFolderProportion;
    return {0, std::floor((layerSize.height - exact) / 2), width, std::floor(exact)};
}

Rect FolderIcon::frontPictureFrame(const Rect& icon, double aspect) {
    const double w = icon.width(), h = icon.height();
    const Size size = foundation::aspectScaled({w, h}, 0.7, aspect);
    return {w / 2 - size.width / 2, icon.y() + h / 2 - 0.4 * size.height, size.width, size.height};
}

}  // namespace gm::thumbnails
