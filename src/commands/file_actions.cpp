// SPDX-License-Identifier: MIT
// Built-in actions on the files of the "files" extra: the clipboard, the trash, rotation, the
// favourites, the file manager and other applications. Pictures inside archives are no files:
// these actions leave them out, and fail when nothing else is left.

#include <algorithm>
#include <filesystem>

#include "commands/app_delegate_interface.h"
#include "commands/app_info.h"
#include "commands/builtin_actions.h"
#include "commands/workspace.h"
#include "foundation/config.h"
#include "platform/text/localized.h"
#include "sources/favorite_data.h"

namespace gm::commands::actions {
namespace {

using Paths = std::vector<std::string>;

// Lets the actions run without a controller or a window; callers test the result before they show
// anything.
PictureWindowInterface* windowOf(PictureControllerInterface* controller) {
    return controller != nullptr ? controller->picWindow() : nullptr;
}

// Keeps the order of the paths. The result is empty both for an empty list and for one of archive
// members only, so callers that must tell these apart look at the original list.
Paths withoutArchiveMembers(const Paths& paths) {
    Paths files;
    std::copy_if(paths.begin(), paths.end(), std::back_inserter(files),
                 [](const std::string& path) { return !isArchiveMember(path); });
    return files;
}

// Reports that the command could not act on any of its items, in this desktop's words.
bool refuse(PictureControllerInterface* controller, IconId icon, const std::string& text) {
    if (PictureWindowInterface* window = windowOf(controller)) {
        window->promptError(icon, platform::localizedString(text));
    }
    // Gives false so that an action can report and fail in one return statement.
    return false;
}

std::string countText(std::size_t count) {
    return std::to_string(count) + " Files";
}

// "/pics/a.jpg" gives "a.jpg".
std::string lastComponent(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// One path gives its file name, three give "3 Files".
std::string itemsText(const Paths& paths) {
    return paths.size() == 1 ? lastComponent(paths.front()) : countText(paths.size());
}

// The outcome of a change of the favourites: the text, or the file that refused to store it.
void promptFavorite(PictureControllerInterface* controller, const std::string& text) {
    PictureWindowInterface* window = windowOf(controller);
    if (window == nullptr) return;
    // Must come after the change of the favourites, because it asks whether storing that change
    // was refused. A refusal replaces the success text.
    if (const auto refused = sources::FavoriteData::refusedFile()) {
        window->promptError(IconId::favorite, "Can't Save: " + *refused);
        return;
    }
    window->prompt(IconId::favorite, text, 1.0);
}

}  // namespace

bool copyPicture(PictureControllerInterface* controller, const UserInfo* info) {
    const Paths* files = extraFiles(info);
    if (files == nullptr) {
        // Without a file list the work goes to the controller's selection, and the result is false
        // whatever the controller did. Delete, rotate and the file manager action follow the same
        // pattern.
        if (controller != nullptr) controller->copySelected();
        return false;
    }
    const Paths copied = withoutArchiveMembers(*files);
    // Two archive members leave nothing to copy and are refused here, while a list that was empty
    // from the start goes on to the clipboard call.
    if (copied.empty() && !files->empty()) return refuse(controller, IconId::picture, "Copy Fail!");
    if (!Workspace::current().copyFiles(copied)) {
        return refuse(controller, IconId::picture, "Copy Fail!");
    }
    if (PictureWindowInterface* window = windowOf(controller)) {
        // Counts what was copied: five files, two of them inside archives, give "Copy 3 Files".
        window->prompt(IconId::picture, "Copy " + countText(copied.size()));
    }
    return true;
}

bool deleteItems(PictureControllerInterface* controller, const UserInfo* info) {
    const Paths* files = extraFiles(info);
    if (files == nullptr) {
        if (controller != nullptr) controller->deleteSelected();
        return false;
    }
    const Paths items = withoutArchiveMembers(*files);
    // Unlike copying, this also refuses a list that was empty from the start. It comes before the
    // confirmation, so the user is not asked about nothing.
    if (items.empty()) return refuse(controller, IconId::trash, "No Picture to Delete!");
    Workspace& workspace = Workspace::current();
    if (foundation::Config::deletePrompt()) {
        AppDelegateInterface* delegate = AppDelegateInterface::shared();
        // When the prompt is switched on and no delegate is set, this is false and nothing is
        // deleted.
        const bool confirmed =
            delegate != nullptr &&
            delegate->confirmDelete(itemsText(items), workspace.stackedImage(items),
                                    windowOf(controller));
        // A cancelled deletion ends without a message.
        if (!confirmed) return false;
    }
    // count_if visits each path once, so it also serves as the loop that does the moving, and one
    // failure does not stop the rest. With three files and one failure, two are in the trash, the
    // message counts one, and the result is false.
    const auto failed = std::count_if(items.begin(), items.end(), [&](const std::string& path) {
        return !workspace.moveToTrash(path);
    });
    if (failed > 0) {
        return refuse(controller, IconId::trash,
                      "Can't Move to Trash: " + countText(static_cast<std::size_t>(failed)));
    }
    return true;
}

bool rotate(PictureControllerInterface* controller, const UserInfo* info) {
    const Paths* files = extraFiles(info);
    if (files == nullptr) {
        if (controller != nullptr) controller->rotateSelected();
        return false;
    }
    Paths failed;
    std::size_t rotated = 0;
    for (const auto& path : withoutArchiveMembers(*files)) {
        const RotateOutcome outcome = Workspace::current().rotatePicture(path);
        // Two separate tests, so an outcome that is neither of these adds to no count and brings
        // no message.
        if (outcome == RotateOutcome::rotated) ++rotated;
        if (outcome == RotateOutcome::failed) failed.push_back(path);
    }
    PictureWindowInterface* window = windowOf(controller);
    // Both messages can follow one call, success first. With three files and one failure, the
    // window gets the rotate prompt, then the error with that file's name, and the result is true.
    if (window != nullptr && rotated > 0) window->prompt(IconId::rotate, std::nullopt);
    if (window != nullptr && !failed.empty()) {
        window->promptError(IconId::rotate, "Can't Rotate: " + itemsText(failed));
    }
    return rotated > 0;
}

bool toggleFavorite(PictureControllerInterface* controller, const UserInfo* info) {
    if (const Paths* files = extraFiles(info)) {
        // The number shown is the one toggle() returns, not the length of the list.
        const auto added = sources::FavoriteData::toggle(*files, 0);
        promptFavorite(controller, "Favorite " + std::to_string(added) + " Files");
    }
    return false;
}

bool favorite(PictureControllerInterface* controller, const UserInfo* info) {
    if (const Paths* files = extraFiles(info)) {
        const auto added = sources::FavoriteData::add(*files, 0);
        promptFavorite(controller, "Favorite " + std::to_string(added) + " Files");
    }
    // False whether or not anything was added; the outcome reaches the user only through the
    // window. The other two favourite actions do the same.
    return false;
}

bool cancelFavorite(PictureControllerInterface* controller, const UserInfo* info) {
    if (const Paths* files = extraFiles(info)) {
        sources::FavoriteData::remove(*files, 0);
        // Here the number is the length of the list given, since no count is taken from remove().
        promptFavorite(controller, "Cancel " + std::to_string(files->size()) + " Favorite");
    }
    return false;
}

bool openInFinder(PictureControllerInterface* controller, const UserInfo* info) {
    const Paths* files = extraFiles(info);
    if (files == nullptr) {
        if (controller != nullptr) controller->openSelectedInFinder();
        return false;
    }
    const Paths shown = withoutArchiveMembers(*files);
    // The empty test comes first, so the file manager is not called without files. Both cases give
    // the same message.
    if (shown.empty() || !Workspace::current().revealFiles(shown)) {
        return refuse(controller, IconId::finder, "Not Open in Finder!");
    }
    return true;
}

bool openApp(PictureControllerInterface*, const UserInfo* info) {
    // The application must come with the extras; without it there is nothing to start.
    const auto* app = extra<AppInfo>(info, extras::app);
    if (app == nullptr) return false;
    const Paths* files = extraFiles(info);
    // With no file list at all the application is still opened, with an empty list.
    const Paths opened = files != nullptr ? withoutArchiveMembers(*files) : Paths{};
    // Archive pictures alone give the application nothing to open: that is a failure.
    if (opened.empty() && files != nullptr && !files->empty()) return false;
    return Workspace::current().openWithApp(*app, opened);
}

}  // namespace gm::commands::actions
