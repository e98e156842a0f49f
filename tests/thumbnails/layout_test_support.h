// SPDX-License-Identifier: MIT
#pragma once

// Cards of given picture sizes placed in a document of a given width, for the layout tests.

#include <memory>
#include <utility>
#include <vector>

#include "thumbnails/card_geometry.h"

namespace gm::thumbnails::testing {

struct Cards {
    std::vector<std::unique_ptr<CardGeometry>> owned;
    std::vector<CardGeometry*> list;

    Cards(std::vector<std::pair<double, double>> pixels, double containerWidth) {
        for (auto [w, h] : pixels) {
            owned.push_back(std::make_unique<CardGeometry>());
            owned.back()->containerWidth = containerWidth;
            if (w > 0 || h > 0) owned.back()->setThumbAspect(imaging::PixelSize(w, h));
            list.push_back(owned.back().get());
        }
    }
    CardGeometry& operator[](std::size_t i) { return *list[i]; }
};

}  // namespace gm::thumbnails::testing
