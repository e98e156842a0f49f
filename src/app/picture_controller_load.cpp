// SPDX-License-Identifier: MIT
// The load road: a list of paths becomes a scanner built on a work thread under the
// controller's load generation, and only the newest load shows its result.

#include <atomic>

#include "app/display_rules.h"
#include "app/load_runner.h"
#include "app/picture_controller.h"
#include "platform/dispatch/dispatch.h"
#include "platform/text/localized.h"
#include "sources/scanner_pool.h"

namespace gm::app {
namespace {

// Works on the text alone, with no look at the disk: "/a/b" gives "/a", "/a" gives "/", and a path
// without a slash gives nothing.
std::optional<std::string> parentPath(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    const auto slash = path->find_last_of('/');
    if (slash == std::string::npos) return std::nullopt;
    return slash == 0 ? std::string("/") : path->substr(0, slash);
}

}  // namespace

void PictureController::load(std::vector<std::string> urls, Completion completion) {
    // An empty list ends before startLoad, so the load generation does not advance and a load
    // already running stays current.
    if (urls.empty()) {
        if (completion) completion(false);
        return;
    }
    const DisplayMode mode =
        loadDisplayMode(isContainerRequest(urls), displayMode(), foundation::Config::displayMode());
    auto weak = weakSelf();
    // The mode and the sort key are read here because the build runs on a work thread, where the
    // window and the config must not be touched.
    const ScannerSortKey key = _config.scannerSortKey();
    // Set by the build when it found something to show, so that a failure to show it is told
    // apart from finding nothing.
    auto found = std::make_shared<std::atomic<bool>>(false);
    Build build = [weak, urls, key, found]() -> ScannerPtr {
        auto self = weak.lock();
        if (!self) return nullptr;
        ScannerPtr scanner = sources::ScannerPool::scannerFor(urls, nullptr, key);
        if (!scanner || scanner->isEmpty()) return nullptr;
        self->setRootPath(parentPath(scanner->url()));
        found->store(true);
        return scanner;
    };
    auto wrapper = [weak, found, completion = std::move(completion)](bool result) {
        auto self = weak.lock();
        if (!result && self) self->promptLoadFailure(found->load());
        if (completion) completion(result);
    };
    // promptOnEmpty stays false because the wrapper already tells the failure; true would put a
    // second message in the window.
    startLoad(std::move(build), mode, std::move(wrapper), AnimateFlags::none, false);
}

void PictureController::promptLoadFailure(bool foundPictures) {
    // A new controller's failed load gets here with no window and tells nothing; initWithUrls then
    // shows an empty window and calls again.
    if (!_window) return;
    if (foundPictures) {
        _window->promptError(IconId::noPicture, platform::localizedString("Load Picture Fail!"));
    } else {
        _window->promptError(IconId::picture, platform::localizedString("No picture found!"));
    }
}

void PictureController::startLoad(Build build, std::optional<DisplayMode> mode,
                                  Completion completion, AnimateFlags animate, bool promptOnEmpty) {
    // Makes the earlier loads stale at once: with load 1 still building, the next call takes 2,
    // and finishLoad drops the result of 1.
    const std::uint64_t id = ++_scannerLoaderId;
    if (_window) _window->showLoading(0);
    auto self = this->self();
    auto guardedBuild = [self, id, build = std::move(build)]() -> ScannerPtr {
        // Saves the work of a build that was overtaken while it waited; finishLoad tests again,
        // since a newer load can also start during the build.
        if (self->_scannerLoaderId.load() != id) return nullptr;
        return build();
    };
    auto result = [self, id, mode, completion, animate, promptOnEmpty](const ScannerPtr& scanner) {
        self->finishLoad(id, scanner, mode, completion, animate, promptOnEmpty);
    };
    auto aborted = [self, id, completion] {
        // An overtaken load ends here without its completion, so callers can't count on being
        // called back for each load.
        if (self->_scannerLoaderId.load() != id) return;
        // The spinner of an aborted current load goes too: no newer load owns it.
        if (self->_window) self->_window->hideLoading();
        if (completion) completion(false);
    };
    LoadRunner::current().run(self, std::move(guardedBuild), std::move(result), std::move(aborted));
}

void PictureController::finishLoad(std::uint64_t id, const ScannerPtr& scanner,
                                   std::optional<DisplayMode> mode, Completion completion,
                                   AnimateFlags animate, bool promptOnEmpty) {
    // A stale result neither hides the spinner nor calls its completion: the newer load owns both.
    if (_scannerLoaderId.load() != id) return;
    // Must come before showScanner: the display road may call showLoading again while a new window
    // loads hidden, and a later hide would remove that spinner.
    if (_window) _window->hideLoading();
    if (scanner) {
        showScanner(scanner, mode, std::move(completion), animate);
        return;
    }
    if (promptOnEmpty && _window) {
        _window->promptErrorAndBounce(animate, IconId::noPicture,
                                      platform::localizedString("No picture found!"));
    }
    if (completion) completion(false);
}

void PictureController::showScanner(const ScannerPtr& scanner, std::optional<DisplayMode> mode,
                                    Completion completion, AnimateFlags animate) {
    const ScannerPtr current = _window && _window->hasBody() ? _window->bodyScanner() : nullptr;
    const AnimateFlags animation = current == scanner ? AnimateFlags::none : animate;
    // False when no scanner was shown before, so the first scanner of a window opens without the
    // path message.
    const bool changed = current && current != scanner;
    const DisplayMode shownMode = mode.value_or(displayMode());
    auto weak = weakSelf();
    auto wrapper = [weak, changed, scanner, completion = std::move(completion)](bool result) {
        auto self = weak.lock();
        // The port is looked up when the display ends, so after a swap the path appears in the new
        // window.
        if (changed && scanner && scanner->url() && self && self->port()) {
            self->port()->prompt(IconId::picture, *scanner->url());
        }
        if (completion) completion(result);
    };
    display(scanner, nullptr, shownMode, std::move(wrapper), animation);
}

void PictureController::display(ScannerPtr scanner, ImageRefPtr picture, DisplayMode mode,
                                Completion completion, AnimateFlags animate) {
    auto self = this->self();
    // Capturing by reference holds because mainSync returns only after the closure has run;
    // displayOnMain takes its own copy of the completion, which may be called later.
    platform::mainSync([&] { self->displayOnMain(scanner, picture, mode, completion, animate); });
}

}  // namespace gm::app
