// SPDX-License-Identifier: MIT
#pragma once

// A picture window, its controller and its body for the side bar's tests: each records what
// the bar asks of it, and the window resizes the bar as the real one does during a drag.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config.h"
#include "thumbnails/navigation_host.h"
#include "thumbnails/picture_navigation.h"

namespace gm::thumbnails::testing {

// Stands in for the objects the side bar talks to. A test sets the canned answers in plain public
// members, lets the bar run, then reads back what was stored in vectors and counters. The host
// holds the controller and the body by value and hands out raw pointers to them, so those pointers
// last as long as the host. Two flags on the host make either one appear to be missing, which is
// how tests reach the bar's null paths.
class FakeNavigationController final : public NavigationController {
  public:
    foundation::Config& config() override { return settings; }
    DisplayMode displayMode() override { return mode; }
    void hideNavigation() override { ++hides; }
    commands::PictureControllerInterfacePtr commandController() override { return nullptr; }

    foundation::Config settings;
    DisplayMode mode = DisplayMode::solo;
    int hides = 0;
};

class FakeNavigationBody final : public NavigationBody {
  public:
    sources::ScannerPtr scanner() override { return shownScanner; }
    bool hasSoloView() override { return soloView; }
    imaging::ImageRefPtr soloImageRef() override { return soloPicture; }
    bool hasThumbView() override { return thumbView; }
    sources::ScannerPtr thumbViewScanner() override { return gridScanner; }
    void showImage(const imaging::ImageRefPtr& picture,
                   const sources::ScannerPtr& scanner) override {
        shownOverGrid.push_back({picture, scanner});
    }

    sources::ScannerPtr shownScanner;
    bool soloView = true;
    imaging::ImageRefPtr soloPicture;
    bool thumbView = false;
    sources::ScannerPtr gridScanner;
    std::vector<std::pair<imaging::ImageRefPtr, sources::ScannerPtr>> shownOverGrid;
};

class FakeNavigationHost final : public NavigationHost {
  public:
    struct Shown {
        sources::ScannerPtr scanner;
        imaging::ImageRefPtr picture;
        DisplayMode mode;
    };
    struct Resize {
        bool final;
        double width;
        double height;
    };

    NavigationController* navigationController() override {
        return withController ? &controller : nullptr;
    }
    NavigationBody* navigationBody() override { return withBody ? &body : nullptr; }
    // Answers the completion before returning, with true, so a test needs no waiting for it. The
    // animate flags are dropped, not recorded.
    void show(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& picture,
              DisplayMode mode, std::function<void(bool)> completion, AnimateFlags) override {
        shown.push_back({scanner, picture, mode});
        if (completion) completion(true);
    }
    void promptError(icons::IconId icon, const std::string& message) override {
        errors.push_back({icon, message});
    }
    // Both kinds of resize are recorded, but a final one leaves the frame alone: the last
    // non-final call has already set the size. With no live bar the call is recorded and nothing
    // is resized.
    void navigationDidResize(bool final, double width, double height) override {
        resizes.push_back({final, width, height});
        if (const auto b = bar.lock(); b && !final) {
            b->setFrameSize({width, height});
        }
    }
    void activate() override { ++activations; }

    FakeNavigationController controller;
    FakeNavigationBody body;
    bool withController = true;
    bool withBody = true;
    // Weak, so that the host does not keep the bar alive: a test that resets its own pointer
    // really frees the bar. It stays empty until a test sets it.
    std::weak_ptr<PictureNavigation> bar;
    std::vector<Shown> shown;
    std::vector<std::pair<icons::IconId, std::string>> errors;
    std::vector<Resize> resizes;
    int activations = 0;
};

}  // namespace gm::thumbnails::testing
