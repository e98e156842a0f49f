// SPDX-License-Identifier: MIT
#include "thumbnails/navigation_style.h"

#include <algorithm>
#include <array>

#include "platform/files/file_path.h"
#include "sources/path_helpers.h"

namespace gm::thumbnails::navigation {

namespace {

using icons::IconId;

// Holds the side bar's style table and pure rules for stepping through styles, sizing the bar and
// climbing folders. A style flag is clamped before it indexes the table, so the order of the rows
// is the meaning of a stored flag.
constexpr std::array<NavigationStyle, kStyleCount> kStyles = {{
    {0, LayoutMode::list, 1, IconId::style},
    {1, LayoutMode::masonry, 10, IconId::soloDisplay},
    {2, LayoutMode::masonry, 10, IconId::masonryDisplay},
}};

}  // namespace

std::int64_t clampStyle(std::int64_t flag) {
    return std::clamp<std::int64_t>(flag, 0, kStyleCount - 1);
}

const NavigationStyle& style(std::int64_t flag) {
    return kStyles[static_cast<std::size_t>(clampStyle(flag))];
}

// Clamps before stepping, so a stored 7 counts as 2 and wraps to 0, while -5 counts as 0 and gives
// 1.
std::int64_t nextStyle(std::int64_t flag) {
    const std::int64_t next = clampStyle(flag) + 1;
    return next >= kStyleCount ? 0 : next;
}

platform::Rect resizeStrip(platform::Size bounds) {
    return {bounds.width - kResizeStripWidth, 0, kResizeStripWidth, bounds.height};
}

// With a minimum of 200 and a content width of 800, x 90 gives 0, 150 gives 200 and 790 gives 780.
double proposedWidth(double x, double minWidth, double contentWidth) {
    if (x < minWidth / 2) return 0;
    return std::max(std::min(x, contentWidth - kWindowMargin), minWidth);
}

std::optional<std::string> parentURL(const std::optional<std::string>& url) {
    if (!url) return std::nullopt;
    const std::string parent = platform::parentPath(*url);
    if (sources::mayClimbTo(*url, parent)) return parent;
    return std::nullopt;
}

}  // namespace gm::thumbnails::navigation
