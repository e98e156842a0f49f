// SPDX-License-Identifier: MIT
#pragma once

// The controller of one picture window: owns the window, its own settings and the scanner tree
// the window shows; turns a list of paths into a scanner listed in the background (a generation
// number makes older loads stale), shows it through the display road and swaps windows with an
// animation; carries the stepping, view and file commands of its window. Main thread only,
// except the build functions of loads (work threads) and `display` (any thread).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/window_owner.h"
#include "app/window_port.h"
#include "commands/picture_controller_interface.h"
#include "foundation/config.h"

namespace gm::commands {
struct AppInfo;
}

namespace gm::app {

class PictureController : public WindowOwner {
  public:
    using Build = std::function<ScannerPtr()>;

    // A controller whose window shows nothing.
    static std::shared_ptr<PictureController> init();
    // A controller that loads the paths; an empty window when that leaves it without one.
    static std::shared_ptr<PictureController> initWithUrls(std::vector<std::string> urls);
    // How new windows are made; the application sets the picture window's factory at launch.
    static void setWindowFactory(WindowFactory factory);
    // A new hidden window from the factory; null without one.
    static WindowPortPtr makeWindow(const std::shared_ptr<PictureController>& controller,
                                    std::optional<Rect> frame);

    PictureController();
    ~PictureController() override;

    // --- state ---
    std::uint64_t scannerLoaderId() const { return _scannerLoaderId.load(); }
    std::int64_t windowHashValue() const { return _windowHashValue; }
    std::uint32_t assertionID() const { return _assertionID; }
    std::optional<platform::Size> liveWindowResize() const override { return _liveWindowResize; }
    void setLiveWindowResize(std::optional<platform::Size> size) override {
        _liveWindowResize = size;
    }
    foundation::Config& config() override { return _config; }
    ScannerPtr topScanner() const { return _topScanner; }
    // Any thread: written by load builds, read by folder searches.
    std::optional<std::string> rootPath() const;
    void setRootPath(std::optional<std::string> path);
    bool displayInspector() const override { return _displayInspector; }
    // Every assignment takes effect, also of the same value.
    void setDisplayInspector(bool value) override;

    // The current window, or null.
    WindowPort* port() const { return _window.get(); }
    const WindowPortPtr& window() const { return _window; }
    commands::PictureWindowInterface* picWindow() override;
    DisplayMode displayMode() override;
    bool isBlank() const;
    bool isClosed() const;
    bool isPreventingSleep() const override { return _assertionID != 0; }
    void close() override;

    // --- load road ---
    void bringToFront();
    void load(std::vector<std::string> urls, Completion completion) override;
    void load(std::vector<std::string> urls) { load(std::move(urls), nullptr); }
    void startLoad(Build build, std::optional<DisplayMode> mode, Completion completion,
                   AnimateFlags animate, bool promptOnEmpty = false);
    void showScanner(const ScannerPtr& scanner, std::optional<DisplayMode> mode,
                     Completion completion, AnimateFlags animate);
    // Any thread: runs the display road on the main thread and returns after it.
    void display(ScannerPtr scanner, ImageRefPtr picture, DisplayMode mode, Completion completion,
                 AnimateFlags animate) override;
    void swapWindow(const WindowPortPtr& newWindow, Completion completion, AnimateFlags animate);

    // --- stepping ---
    bool move(std::int64_t step, AnimateFlags flags, Completion completion = nullptr);
    void showPrevious(AnimateFlags flags) override { move(-1, flags); }
    void showNext(AnimateFlags flags) override { move(1, flags); }
    void gotoFirst() override { gotoFirst(nullptr); }
    void gotoLast() override { gotoLast(nullptr); }
    void gotoFirst(Completion completion);
    void gotoLast(Completion completion);
    bool previousDirectory(AnimateFlags flags) override {
        return previousDirectory(nullptr, flags);
    }
    bool nextDirectory(AnimateFlags flags) override { return nextDirectory(nullptr, flags); }
    bool upperDirectory() override { return upperDirectory(nullptr); }
    bool previousDirectory(Completion completion, AnimateFlags flags);
    bool nextDirectory(Completion completion, AnimateFlags flags);
    bool upperDirectory(Completion completion);
    // Folder searches; work threads.
    ScannerPtr parentScanner(const ScannerPtr& scanner, bool bounded);
    ScannerPtr findPictureFolder(const ScannerPtr& scanner, bool reverse, bool skipSelf);
    ScannerPtr nextSiblingFolder(const ScannerPtr& scanner, bool stopAtParent, bool descend,
                                 bool needPictures);
    ScannerPtr previousPictureFolder(const ScannerPtr& scanner);

    // --- view and window ---
    void zoom(std::optional<Point> point, double delta) override;
    void toggleNavigation() override;
    void showNavigation();
    void hideNavigation() override;
    void toggleInspector() override;
    void cycleDisplayMode() override;
    void setDisplayMode(DisplayMode mode) override;
    void toggleFixedWindowSize() override;
    void togglePin() override;
    bool preventSleep();
    void allowSleep();
    void sort(ScannerSortKey key) override;
    void setTransparencyGrid(bool on);
    void relayoutThumbnails();
    void setHasShadow(bool shadow);

    // --- file actions ---
    std::optional<std::vector<std::string>> selectedURLs() override;
    std::optional<std::string> currentURL() override;
    void copySelected() override;
    void deleteSelected() override;
    void rotateSelected() override;
    void openSelectedInFinder() override;
    void openWithApp(const commands::AppInfo& app) override;

    std::shared_ptr<PictureController> self() {
        return std::static_pointer_cast<PictureController>(shared_from_this());
    }
    std::weak_ptr<PictureController> weakSelf() { return self(); }

  private:
    friend struct DisplayRoad;
    void displayOnMain(const ScannerPtr& scanner, const ImageRefPtr& picture, DisplayMode mode,
                       Completion completion, AnimateFlags animate);
    void finishLoad(std::uint64_t id, const ScannerPtr& scanner, std::optional<DisplayMode> mode,
                    Completion completion, AnimateFlags animate, bool promptOnEmpty);
    // Tells in the window why a load of paths shows nothing.
    void promptLoadFailure(bool foundPictures);
    bool showWrapped(std::int64_t step, AnimateFlags flags, Completion completion);
    bool stepError(std::int64_t step, AnimateFlags flags, const Completion& completion);
    void gotoEnd(bool last, Completion completion);
    // The folder steps: `search` runs on a work thread and finds the folder to show.
    using FolderSearch =
        std::function<ScannerPtr(PictureController&, const ScannerPtr&, DisplayMode)>;
    bool stepDirectory(Completion completion, AnimateFlags flags, FolderSearch search);

    std::atomic<std::uint64_t> _scannerLoaderId{0};
    std::int64_t _windowHashValue = 0;
    std::uint32_t _assertionID = 0;
    std::optional<platform::Size> _liveWindowResize;
    foundation::Config _config;
    ScannerPtr _topScanner;
    mutable std::mutex _rootPathMutex;
    std::optional<std::string> _rootPath;
    bool _displayInspector = false;
    WindowPortPtr _window;
};

using PictureControllerPtr = std::shared_ptr<PictureController>;

}  // namespace gm::app
