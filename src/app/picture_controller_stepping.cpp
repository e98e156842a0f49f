// SPDX-License-Identifier: MIT
// Picture steps act at once on the solo view or the grid; folder steps search the folder tree in
// a background load and swap the found folder in toward the direction of the step.

#include "app/picture_controller.h"
#include "platform/text/localized.h"
#include "sources/scanner.h"

namespace gm::app {
namespace {

using sources::ScannerIndexFlag;

std::string text(const char* key) {
    return platform::localizedString(key);
}

ImageRefPtr firstPicture(const ScannerPtr& scanner) {
    auto images = scanner->images();
    return images && !images->empty() ? images->front() : nullptr;
}

ImageRefPtr lastPicture(const ScannerPtr& scanner) {
    auto images = scanner->images();
    return images && !images->empty() ? images->back() : nullptr;
}

}  // namespace

// The result says at once whether the step found a picture; whether that picture could be shown
// reaches only the completion.
bool PictureController::move(std::int64_t step, AnimateFlags flags, Completion completion) {
    WindowPort* window = port();
    if (!window || !window->hasBody()) return false;
    if (window->hasSoloView()) {
        const ScannerPtr scanner = window->soloScanner();
        if (!scanner) return stepError(step, flags, completion);
        // Pictures added or removed since this one was shown moved it in the list while the
        // index kept its number: the step goes from where the shown picture stands now.
        if (const ImageRefPtr shown = window->soloPicture()) scanner->restoreCurrentImage(shown);
        // Must be read before move, which may change the flag at an end; the wrap test below
        // compares the value before the step with the one after it.
        const ScannerIndexFlag before = scanner->imageIndexFlag();
        if (ImageRefPtr picture = scanner->move(step)) {
            window->showImage(picture, scanner, std::move(completion));
            return true;
        }
        // A second press past an end (the flag did not change) wraps to the other end.
        if (before == scanner->imageIndexFlag()) {
            // The completion is copied, not moved: when showWrapped finds no picture, stepError
            // still has to call it.
            if (showWrapped(step, flags, completion)) return true;
        }
        return stepError(step, flags, completion);
    }
    if (window->hasThumbView() && window->thumbScanner()) {
        // The grid never wraps, and a step passes over the pictures it leaves out.
        const ScannerPtr scanner = window->thumbScanner();
        // The moves in the loop shift the index. When no picture that the grid shows lies that
        // way, the index goes back to this value, so a failed step leaves the place as it was.
        const std::int64_t start = scanner->imageIndex();
        // With step 1 from index 4, and 5 left out by the grid, the second round tries 6 and
        // reveals it.
        for (ImageRefPtr picture = scanner->move(step); picture; picture = scanner->move(step)) {
            if (!window->gridShows(picture)) continue;
            window->reveal(picture, std::move(completion));
            return true;
        }
        scanner->setImageIndex(start);
    }
    return stepError(step, flags, completion);
}

// Relies on move having checked the window and its solo scanner; both are used here without a
// test.
bool PictureController::showWrapped(std::int64_t step, AnimateFlags, Completion completion) {
    WindowPort* window = port();
    const ScannerPtr scanner = window->soloScanner();
    const ScannerIndexFlag flag = scanner->imageIndexFlag();
    ImageRefPtr picture;
    IconId icon = IconId::refresh;
    // The step must point past the end the flag names: nextOut with step 1 wraps to the first
    // picture, while nextOut with step -1 finds nothing and ends in stepError.
    if (flag == ScannerIndexFlag::nextOut && step > 0) {
        picture = firstPicture(scanner);
    } else if (flag == ScannerIndexFlag::prevOut && step < 0) {
        picture = lastPicture(scanner);
        icon = IconId::refreshMirrored;
    }
    if (!picture) return false;
    window->showImage(picture, scanner, std::move(completion));
    window->prompt(icon, std::nullopt);
    return true;
}

// Always returns false, so that move can return it directly; a step of 0 counts as a previous one
// in the message.
bool PictureController::stepError(std::int64_t step, AnimateFlags flags,
                                  const Completion& completion) {
    if (WindowPort* window = port()) {
        window->promptErrorAndBounce(flags, IconId::refreshSlashed,
                                     text(step <= 0 ? "No Previous!" : "No Next!"));
    }
    if (completion) completion(false);
    return false;
}

void PictureController::gotoFirst(Completion completion) {
    gotoEnd(false, std::move(completion));
}

void PictureController::gotoLast(Completion completion) {
    gotoEnd(true, std::move(completion));
}

void PictureController::gotoEnd(bool last, Completion completion) {
    WindowPort* window = port();
    if (window && window->hasSoloView()) {
        const ScannerPtr scanner = window->soloScanner();
        const ImageRefPtr picture =
            scanner ? (last ? lastPicture(scanner) : firstPicture(scanner)) : nullptr;
        if (!picture) {
            window->promptError(IconId::picture,
                                text(last ? "No picture found" : "No picture found!"));
            return;
        }
        auto weak = weakSelf();
        // The message waits until the picture is shown and is left out if it could not be; the
        // weak pointer lets the controller go while the window still loads.
        window->showImage(picture, scanner, [weak, last, completion](bool shown) {
            auto self = weak.lock();
            if (shown && self && self->port()) {
                self->port()->prompt(IconId::picture, text(last ? "Goto Last" : "Goto First"));
            }
            if (completion) completion(shown);
        });
        return;
    }
    if (window && window->hasThumbView()) {
        if (const ScannerPtr scanner = window->thumbScanner()) {
            const auto count = static_cast<std::int64_t>(scanner->images()->size());
            // The index moves along with the scroll: with 12 pictures the last is 11, and the next
            // grid step in move starts from there.
            scanner->setImageIndex(last ? count - 1 : 0);
        }
        window->scrollToEnd(last, [completion](bool) {
            if (completion) completion(true);
        });
        return;
    }
    if (completion) completion(false);
}

// True means the search has started, not that it found a folder. That outcome goes to the
// completion, and only while no newer load has begun.
bool PictureController::stepDirectory(Completion completion, AnimateFlags flags,
                                      FolderSearch search) {
    WindowPort* window = port();
    const ScannerPtr scanner = window && window->hasBody() ? window->bodyScanner() : nullptr;
    if (!scanner) {
        if (window)
            window->promptErrorAndBounce(flags, IconId::noPicture, text("No picture found!"));
        if (completion) completion(false);
        return false;
    }
    const DisplayMode mode = displayMode();
    auto weak = weakSelf();
    // The scanner and mode are those of the moment of the call, so the search starts from the
    // folder shown then and its find opens in the same mode. The last argument makes finishLoad
    // report an empty search with a bounce.
    startLoad(
        [weak, scanner, mode, search = std::move(search)]() -> ScannerPtr {
            auto self = weak.lock();
            if (!self) return nullptr;
            return search(*self, scanner, mode);
        },
        mode, std::move(completion), flags, true);
    return true;
}

bool PictureController::previousDirectory(Completion completion, AnimateFlags flags) {
    return stepDirectory(std::move(completion), flags,
                         [](PictureController& self, const ScannerPtr& scanner, DisplayMode mode) {
                             if (mode == DisplayMode::solo)
                                 return self.previousPictureFolder(scanner);
                             return self.parentScanner(scanner, true);
                         });
}

bool PictureController::nextDirectory(Completion completion, AnimateFlags flags) {
    return stepDirectory(std::move(completion), flags,
                         [](PictureController& self, const ScannerPtr& scanner, DisplayMode mode) {
                             if (mode != DisplayMode::solo)
                                 return self.nextSiblingFolder(scanner, true, false, false);
                             // Tried in this order: nextSiblingFolder is asked only when
                             // findPictureFolder, told to skip the scanner itself, returns null.
                             if (auto found = self.findPictureFolder(scanner, false, true))
                                 return found;
                             return self.nextSiblingFolder(scanner, false, true, true);
                         });
}

bool PictureController::upperDirectory(Completion completion) {
    WindowPort* window = port();
    const ScannerPtr scanner = window && window->hasBody() ? window->bodyScanner() : nullptr;
    // Unlike in stepDirectory, no message is shown when there is no scanner; only the completion
    // hears of it.
    if (!scanner) {
        if (completion) completion(false);
        return false;
    }
    const DisplayMode current = displayMode();
    // A parent folder opened from solo is shown as masonry, and other modes are kept.
    // stepDirectory would not do here, as it stays in the current mode.
    const DisplayMode mode = current == DisplayMode::solo ? DisplayMode::masonry : current;
    auto weak = weakSelf();
    startLoad(
        [weak, scanner]() -> ScannerPtr {
            auto self = weak.lock();
            return self ? self->parentScanner(scanner, false) : nullptr;
        },
        mode, std::move(completion), AnimateFlags::pop, true);
    return true;
}

}  // namespace gm::app
