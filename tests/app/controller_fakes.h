// SPDX-License-Identifier: MIT
#pragma once

// Fakes for the window controller's and the application delegate's tests: a window port that
// records prompts and plays its body's states, a load runner driven by hand, and a fixture that
// installs them with a manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/load_runner.h"
#include "app/picture_controller.h"
#include "platform/dispatch/timers.h"

namespace gm::app::controller_testing {

enum class PromptKind { info, error, bounce };

struct PromptRecord {
    PromptKind kind = PromptKind::info;
    std::optional<IconId> icon;
    std::optional<std::string> text;
    AnimateFlags flags = AnimateFlags::none;
};

struct ShowCall {
    ScannerPtr scanner;
    ImageRefPtr picture;
    DisplayMode mode = DisplayMode::solo;
    AnimateFlags animate = AnimateFlags::none;
};

class FakeWindowPort final : public WindowPort {
  public:
    // --- what the test reads ---
    std::vector<PromptRecord> prompts;
    std::vector<ShowCall> shows;
    std::vector<ImageRefPtr> revealed;
    std::vector<bool> scrolledToEnd;  // true: to the bottom
    int loadingShown = 0;
    int loadingHidden = 0;
    int closes = 0;
    int fits = 0;
    bool controllerCleared = false;
    // Shows complete at once unless the test holds them; held ones wait here.
    bool holdShows = false;
    std::vector<Completion> heldShows;
    // Completes the held shows, each once, and forgets them as a body does.
    void completeHeldShows(bool shown) {
        auto waiting = std::move(heldShows);
        heldShows.clear();
        for (auto& completion : waiting)
            if (completion) completion(shown);
    }

    // --- body state ---
    bool body = true;
    DisplayMode mode = DisplayMode::solo;
    bool solo = false;
    ScannerPtr soloScannerValue;
    ImageRefPtr soloPictureValue;
    bool thumb = false;
    ScannerPtr thumbScannerValue;
    std::vector<std::string> leftOutOfGrid;  // paths of the pictures the grid has no card for
    std::int64_t columns = 3;
    std::optional<std::vector<std::string>> selection;
    // What the preferences passed on: the last values and the grid relayouts.
    std::optional<bool> transparencyGrid;
    std::optional<bool> shadow;
    struct Move {
        WindowPosition position = WindowPosition::center;
        bool fitColumn = false;
        bool smaller = false;
    };
    std::vector<Move> moves;
    int relayouts = 0;

    // --- window state ---
    Rect frameValue{100, 100, 800, 600};
    double alpha = 1;
    platform::WindowLevel levelValue = platform::WindowLevel::normal;
    bool visible = false;
    bool fullScreen = false;
    bool navigation = false;

    const PromptRecord* lastPrompt() const { return prompts.empty() ? nullptr : &prompts.back(); }

    commands::PictureWindowInterface* commandsWindow() override { return nullptr; }
    std::shared_ptr<platform::Window> platformWindow() override { return nullptr; }
    void clearController() override { controllerCleared = true; }
    void prompt(std::optional<IconId> icon, std::optional<std::string> text) override;
    void promptError(std::optional<IconId> icon, std::optional<std::string> text) override;
    void promptErrorAndBounce(AnimateFlags flags, std::optional<IconId> icon,
                              std::optional<std::string> text) override;
    void showLoading(double) override { ++loadingShown; }
    void hideLoading() override { ++loadingHidden; }
    void show(const ScannerPtr& scanner, const ImageRefPtr& picture, DisplayMode mode,
              Completion completion, AnimateFlags animate) override;
    void fitWindow(bool, bool) override { ++fits; }
    void moveTo(WindowPosition position, bool fitColumn, bool smaller) override {
        moves.push_back({position, fitColumn, smaller});
    }
    bool isFullScreen() override { return fullScreen; }
    bool isNavigationShown() override { return navigation; }
    void showNavigation() override { navigation = true; }
    void hideNavigation() override { navigation = false; }
    void refreshToolBar() override {}
    void prepareSwapSnapshot() override {}
    std::optional<Rect> screenRectOfCardFor(const ImageRefPtr&) override { return std::nullopt; }
    std::optional<Rect> screenRectOfSolo() override { return std::nullopt; }
    Rect frame() override { return frameValue; }
    void setFrame(const Rect& frame, bool) override { frameValue = frame; }
    void setAlphaValue(double value) override { alpha = value; }
    platform::WindowLevel level() override { return levelValue; }
    void setLevel(platform::WindowLevel level) override { levelValue = level; }
    void setFrameAutosaveName(const std::string&) override {}
    void makeKeyAndOrderFront() override { visible = true; }
    void orderFront() override { visible = true; }
    bool isVisible() override { return visible; }
    bool isMiniaturized() override { return false; }
    void close() override {
        ++closes;
        visible = false;
    }
    void animateTo(const Rect& frame, double value, double, std::function<void()> end) override {
        frameValue = frame;
        alpha = value;
        if (end) end();
    }
    bool hasBody() override { return body; }
    bool isEmpty() override { return !solo && !thumb; }
    DisplayMode bodyDisplayMode() override { return mode; }
    ScannerPtr bodyScanner() override {
        return thumb ? thumbScannerValue : (solo ? soloScannerValue : nullptr);
    }
    bool hasSoloView() override { return solo; }
    ScannerPtr soloScanner() override { return soloScannerValue; }
    ImageRefPtr soloPicture() override { return soloPictureValue; }
    void showImage(const ImageRefPtr& picture, const ScannerPtr& scanner,
                   Completion completion) override;
    void zoomSolo(std::optional<Point>, double) override {}
    void showInspector() override {}
    void hideInspector() override {}
    bool hasThumbView() override { return thumb; }
    ScannerPtr thumbScanner() override { return thumbScannerValue; }
    bool gridShows(const ImageRefPtr& picture) override {
        return std::find(leftOutOfGrid.begin(), leftOutOfGrid.end(), picture->path()) ==
               leftOutOfGrid.end();
    }
    void reveal(const ImageRefPtr& picture, Completion completion) override {
        revealed.push_back(picture);
        if (completion) completion(true);
    }
    void scrollToEnd(bool toBottom, Completion completion) override {
        scrolledToEnd.push_back(toBottom);
        if (completion) completion(true);
    }
    std::int64_t cardColumn() override { return columns; }
    void setCardColumn(std::int64_t value) override { columns = value; }
    std::optional<std::vector<std::string>> selectedURLs() override { return selection; }
    void setTransparencyGrid(bool on) override { transparencyGrid = on; }
    void relayoutThumbnails() override { ++relayouts; }
    void setHasShadow(bool on) override { shadow = on; }
};

// Loads wait here until the test runs their build and delivers their result.
class ManualLoadRunner final : public LoadRunner {
  public:
    struct Job {
        std::weak_ptr<void> holder;
        Build build;
        Result result;
        Aborted aborted;
        ScannerPtr built;
    };
    void run(const std::shared_ptr<void>& holder, Build build, Result result,
             Aborted aborted) override {
        jobs.push_back({holder, std::move(build), std::move(result), std::move(aborted), nullptr});
    }
    // Runs the build of job i (as the work thread would), then delivers its result.
    void finish(std::size_t i) {
        jobs.at(i).built = jobs.at(i).build();
        jobs.at(i).result(jobs.at(i).built);
    }
    void finishAll() {
        for (std::size_t i = done; i < jobs.size(); ++i) finish(i);
        done = jobs.size();
    }
    std::deque<Job> jobs;
    std::size_t done = 0;
};

// Installs the manual clock, the manual load runner and a window factory of fake ports.
class ControllerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Runs every pending load and lets the swap timers fire.
    void settle();
    FakeWindowPort& portOf(PictureController& controller);

    // New windows hold their shows until the test ends them.
    bool holdNewShows = false;
    platform::ManualClock clock;
    std::shared_ptr<ManualLoadRunner> runner = std::make_shared<ManualLoadRunner>();
    std::vector<std::shared_ptr<FakeWindowPort>> made;
};

// A folder scanner with `count` fake pictures named <url>/<i>.jpg, listed.
ScannerPtr folderWith(const std::string& url, int count, const ScannerPtr& parent = nullptr);

}  // namespace gm::app::controller_testing
