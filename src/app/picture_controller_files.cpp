// SPDX-License-Identifier: MIT
// File actions on the selection: the shown picture, else the grid's selected cards. The
// built-in commands do the work on their "files"; these operations hand them the selection and
// tell the outcome in the window.

#include <filesystem>

#include "app/picture_controller.h"
#include "commands/app_info.h"
#include "commands/builtin.h"
#include "commands/command.h"
#include "commands/user_info.h"
#include "commands/workspace.h"
#include "platform/text/localized.h"

namespace gm::app {
namespace {

using commands::Builtin;
using commands::Command;

std::string text(const char* key) {
    return platform::localizedString(key);
}

// The info is taken by value and the command gets a pointer to that copy, so the pointer is good
// only until perform returns and the caller's info stays as it was.
bool performOn(Builtin id, commands::PictureControllerInterface* controller,
               commands::UserInfo info) {
    return Command::builtin(id)->perform(controller, &info);
}

// One path gives its file name, so "/a/b.png" reads "b.png"; three paths give "3 Files".
std::string itemsText(const std::vector<std::string>& urls) {
    if (urls.size() == 1) return std::filesystem::path(urls.front()).filename().string();
    return std::to_string(urls.size()) + " Files";
}

// A picture inside an archive is shown in the file manager as its archive.
std::string revealable(const std::string& path) {
    std::string candidate = path;
    // Cuts one path part per round until isArchiveMember rejects the rest: if it accepts the first
    // two, "/d/a.zip/x/1.png" becomes "/d/a.zip/x" and then "/d/a.zip".
    while (commands::isArchiveMember(candidate)) {
        const auto slash = candidate.find_last_of('/');
        // Ends the loop when no parent is left to cut to: a slash at 0 would leave an empty path,
        // and npos is no length that resize can take.
        if (slash == std::string::npos || slash == 0) break;
        candidate.resize(slash);
    }
    return candidate;
}

}  // namespace

std::optional<std::vector<std::string>> PictureController::selectedURLs() {
    WindowPort* window = port();
    if (!window || !window->hasBody()) return std::nullopt;
    // A solo view that holds no picture falls through to the grid's selection, so the order of
    // these two tests decides which one wins.
    if (window->hasSoloView()) {
        if (ImageRefPtr picture = window->soloPicture()) {
            return std::vector<std::string>{picture->path()};
        }
    }
    if (window->hasThumbView()) return window->selectedURLs();
    return std::nullopt;
}

// Unlike selectedURLs, cards selected in a grid do not count here: without a solo picture there is
// no result.
std::optional<std::string> PictureController::currentURL() {
    WindowPort* window = port();
    if (!window || !window->hasSoloView()) return std::nullopt;
    ImageRefPtr picture = window->soloPicture();
    return picture ? std::optional(picture->path()) : std::nullopt;
}

void PictureController::copySelected() {
    const auto selection = selectedURLs();
    if (!selection) return;
    const bool copied = performOn(Builtin::copyPicture, nullptr, commands::filesInfo(*selection));
    // Read after the command, so the message goes to the window the controller holds by then, if
    // it still has one.
    if (!_window) return;
    if (copied) {
        _window->prompt(IconId::picture, text("Copy Success"));
    } else {
        _window->promptError(IconId::picture, text("Copy Fail!"));
    }
}

void PictureController::deleteSelected() {
    const auto selection = selectedURLs();
    if (!selection) {
        if (_window) _window->promptError(IconId::trash, text("No Picture to Delete!"));
        return;
    }
    // The command asks for confirmation, refuses pictures inside archives and reports the
    // files it could not move to the trash; it never deletes for good.
    auto keep = self();
    // The controller is handed to the command and used again after it, for the message, which is
    // why keep holds it until the end. A false result gets no message from here.
    if (!performOn(Builtin::delete_, this, commands::filesInfo(*selection))) return;
    if (_window) _window->prompt(IconId::trash, text("Move to Trash: ") + itemsText(*selection));
}

void PictureController::rotateSelected() {
    const auto selection = selectedURLs();
    if (!selection) {
        if (_window) _window->promptError(IconId::rotate, text("No picture found!"));
        return;
    }
    const bool rotated = performOn(Builtin::rotate90, nullptr, commands::filesInfo(*selection));
    if (!_window) return;
    if (rotated) {
        _window->prompt(IconId::rotate, std::nullopt);
    } else {
        _window->promptError(IconId::rotate, text("Can't Rotate Picture!"));
    }
}

void PictureController::openSelectedInFinder() {
    const auto selection = selectedURLs();
    if (!selection) {
        if (_window) _window->promptError(IconId::finder, text("Not Open in Finder!"));
        return;
    }
    std::vector<std::string> shown;
    for (const auto& path : *selection) shown.push_back(revealable(path));
    performOn(Builtin::openInFinder, this, commands::filesInfo(shown));
}

void PictureController::openWithApp(const commands::AppInfo& app) {
    const auto selection = selectedURLs();
    if (!selection) {
        if (_window) _window->promptError(IconId::openInApp, text("No picture found!"));
        return;
    }
    commands::UserInfo info = commands::filesInfo(*selection);
    info.emplace(std::string(commands::extras::app), app);
    if (performOn(Builtin::openApp, this, std::move(info))) return;
    // app is read again here, after the command, so the caller's object must outlive the whole
    // call.
    if (_window) _window->promptError(IconId::openInApp, "Open " + app.name + " Fail!");
}

}  // namespace gm::app
