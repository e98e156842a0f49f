// SPDX-License-Identifier: MIT
// The makers of the grids and side bars that picture windows host.

#include "app/body_grid.h"
#include "app/navigation_bar.h"

namespace gm::app {

namespace {

GridMaker& gridMakerSlot() {
    static GridMaker maker;
    return maker;
}

NavigationMaker& navigationMakerSlot() {
    static NavigationMaker maker;
    return maker;
}

}  // namespace

void setGridMaker(GridMaker maker) {
    gridMakerSlot() = std::move(maker);
}

const GridMaker& gridMaker() {
    return gridMakerSlot();
}

void setNavigationMaker(NavigationMaker maker) {
    navigationMakerSlot() = std::move(maker);
}

const NavigationMaker& navigationMaker() {
    return navigationMakerSlot();
}

}  // namespace gm::app
