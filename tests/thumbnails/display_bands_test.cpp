// SPDX-License-Identifier: MIT
#include "thumbnails/display_bands.h"

#include <gtest/gtest.h>

namespace gm::thumbnails {
namespace {

TEST(DisplayBands, FactorsFollowTheMeanWorkTime) {
    struct Case {
        double seconds;
        BandFactors factors;
    };
    // Each upper bound belongs to the faster step: 0.05 still gives 3 and 5, 0.051 already 2.5 and
    // 4. Above half a second the preload factor is 0, which turns preloading off.
    for (const Case& c : {Case{0, {3.0, 5.0}}, Case{0.05, {3.0, 5.0}}, Case{0.051, {2.5, 4.0}},
                          Case{0.1, {2.5, 4.0}}, Case{0.2, {2.0, 2.5}}, Case{0.5, {2.0, 2.5}},
                          Case{0.6, {1.6, 0.0}}}) {
        EXPECT_EQ(DisplayBandPlanner::factorsFor(c.seconds), c.factors) << c.seconds;
    }
}

// The tops of `visible` and `last` give the direction; an empty `last` has its top at 0 and so
// counts as scrolling down.
struct BandCase {
    const char* name;
    double seconds;
    Rect visible, last;
    double height;
    Rect display, preload;
};

TEST(DisplayBands, BandsLeadTheScrollDirection) {
    const Rect up(0, 9000, 800, 600);
    // A band's height is its factor times a unit of 1000, or of the view's height where that is
    // larger: 1.6 * 1500 = 2400. Scrolling down, the display band starts half a unit above the
    // view and the preload band a whole unit. A band that would pass the document's end is moved
    // back whole, 20000 - 3000 = 17000, even to a negative top; scrolling up, the top stops at 0.
    const std::vector<BandCase> cases = {
        {"down, middle",
         0,
         {0, 5000, 800, 600},
         {0, 4000, 800, 600},
         20000,
         {0, 4500, 800, 3000},
         {0, 4000, 800, 5000}},
        {"down, near the end",
         0,
         {0, 19400, 800, 600},
         {},
         20000,
         {0, 17000, 800, 3000},
         {0, 15000, 800, 5000}},
        {"down, shorter than the view",
         0,
         {0, 0, 800, 600},
         {},
         400,
         {0, -2600, 800, 3000},
         {0, -4600, 800, 5000}},
        {"not moving counts as down",
         0.2,
         up,
         up,
         20000,
         {0, 8500, 800, 2000},
         {0, 8000, 800, 2500}},
        {"up, middle",
         0,
         {0, 5000, 800, 600},
         up,
         20000,
         {0, 3500, 800, 3000},
         {0, 1000, 800, 5000}},
        {"up, near the start",
         0.07,
         {0, 500, 800, 600},
         up,
         20000,
         {0, 0, 800, 2500},
         {0, 0, 800, 4000}},
        {"slow queue, taller view",
         0.9,
         {0, 5000, 800, 1500},
         {},
         20000,
         {0, 4250, 800, 2400},
         {0, 3500, 800, 0}},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BandFactors f = DisplayBandPlanner::factorsFor(c.seconds);
        const DisplayBands bands = DisplayBandPlanner::bands(c.visible, c.last, c.height, f);
        EXPECT_EQ(bands.display, c.display);
        EXPECT_EQ(bands.preload, c.preload);
    }
}

}  // namespace
}  // namespace gm::thumbnails
