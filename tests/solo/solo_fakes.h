// SPDX-License-Identifier: MIT
#pragma once

// A host window and a delegate for the solo view's tests, recording what the view asks of them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config.h"
#include "solo/solo_host.h"

namespace gm::solo::testing {

// Answers a solo view's questions from public fields and turns its notices into counters and
// lists, so that a test can set the answers beforehand and read the record afterwards.
class FakeHost final : public SoloHost {
  public:
    std::optional<platform::Size> screenSize() const override { return screen; }
    void showLoading(double delay) override { loadingDelays.push_back(delay); }
    void hideLoading() override { ++hides; }
    // The pointer is borrowed from `config`, which has to stay set for as long as the view may use
    // it.
    foundation::Config* controllerConfig() override { return config.get(); }
    void toggleInspector() override { ++toggles; }
    void revealInFileManager(const std::string& path) override { revealed.push_back(path); }

    // A test sets this to nullopt to act as a host without a screen.
    std::optional<platform::Size> screen = platform::Size{1920, 1080};
    std::shared_ptr<foundation::Config> config = std::make_shared<foundation::Config>();
    std::vector<double> loadingDelays;
    int hides = 0;
    int toggles = 0;
    std::vector<std::string> revealed;
};

class FakeDelegate final : public SoloViewDelegate {
  public:
    void soloViewDidChangePicture(SoloView&) override { ++pictureChanges; }
    void soloViewDidZoom(SoloView&) override { ++zooms; }
    int pictureChanges = 0;
    int zooms = 0;
};

}  // namespace gm::solo::testing
