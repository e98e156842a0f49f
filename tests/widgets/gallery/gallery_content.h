// SPDX-License-Identifier: MIT
#pragma once

// The widget gallery: one flipped view that shows every widget of the kit in each of its states,
// and the probe points whose colours a test checks on a screenshot. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/views/view.h"

namespace gm::widgets::gallery {

// A pixel of the gallery (from its top-left corner) and the colour it must show.
struct Probe {
    std::string name;
    int x = 0;
    int y = 0;
    platform::Color color;
};

struct Gallery {
    std::shared_ptr<platform::View> root;
    std::vector<Probe> probes;
    // Extra objects the gallery keeps alive (receivers, tweens' owners).
    std::vector<std::shared_ptr<void>> keep;
};

constexpr platform::Size kGallerySize{980, 700};

// Builds the gallery. Prompts stay up for a very long time so that screenshots catch them.
Gallery makeGallery();

}  // namespace gm::widgets::gallery
