// SPDX-License-Identifier: MIT
#pragma once

// Paces the running layer animations on the frame clock: while any layer animates it asks
// for every frame, advances the layers and runs the completions that fell due. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gm::platform {

class Layer;

class LayerAnimator {
  public:
    static LayerAnimator& shared();

    // Keeps advancing `layer` at every frame until its animations are done.
    void track(const std::shared_ptr<Layer>& layer);
    // Runs `task` at the next frame of the clock.
    void runAtNextFrame(std::function<void()> task);
    // Time in seconds of the clock in force.
    static double now();

  private:
    void onFrame();
    void requestFrameIfNeeded();

    std::vector<std::weak_ptr<Layer>> _layers;
    // The serial of the clock asked for the next frame (0: none); a test clock may vanish
    // with the request still pending, and the next clock must then be asked again.
    std::uint64_t _frameRequestedOn = 0;
};

}  // namespace gm::platform
