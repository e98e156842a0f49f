// SPDX-License-Identifier: MIT
// The five cursors: arrow and magnifier icons rendered in black on a white halo at the cursor
// size, each with its hot spot at (10, 10) points from the top left.

#include <array>
#include <mutex>

#include "icons/icons.h"

namespace gm::icons {
namespace {

enum class CursorId { left, right, up, down, magnifier };

struct CursorSpec {
    IconId icon;
    double scale;  // the magnifier draws itself at 0.8 over its halo whatever this says
};

constexpr std::array<CursorSpec, 5> kCursors = {{
    {IconId::previous, 1},
    {IconId::next, 1},
    {IconId::arrowUp, 1},
    {IconId::arrowDown, 1},
    {IconId::magnifier, 0.9},
}};

IconCursor makeCursor(const CursorSpec& spec) {
    const std::vector<Color> blackOnWhite = {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}};
    return {Icons::named(spec.icon)->image(Icons::cursorSize(), 0, blackOnWhite, spec.scale, 0),
            {10, 10}};
}

const IconCursor& cursor(CursorId id) {
    static std::array<std::once_flag, kCursors.size()> once;
    static std::array<IconCursor, kCursors.size()> cursors;
    const auto i = static_cast<std::size_t>(id);
    std::call_once(once[i], [&] { cursors[i] = makeCursor(kCursors[i]); });
    return cursors[i];
}

}  // namespace

const IconCursor& Icons::leftCursor() {
    return cursor(CursorId::left);
}
const IconCursor& Icons::rightCursor() {
    return cursor(CursorId::right);
}
const IconCursor& Icons::upCursor() {
    return cursor(CursorId::up);
}
const IconCursor& Icons::downCursor() {
    return cursor(CursorId::down);
}
const IconCursor& Icons::magnifierCursor() {
    return cursor(CursorId::magnifier);
}

}  // namespace gm::icons
