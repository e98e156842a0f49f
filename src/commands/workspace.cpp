// SPDX-License-Identifier: MIT
#include "commands/workspace.h"

#include <filesystem>
#include <system_error>

#include "commands/app_info.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "platform/files/trash.h"
#include "platform/workspace/applications.h"
#include "platform/workspace/clipboard.h"
#include "platform/workspace/file_manager.h"

namespace gm::commands {
namespace {

// Binds the file commands to the real desktop services. A struct of callables is filled with
// platform functions, plus adapters for launching, rotating and stacking; rotating reports
// notPicture when the pool's result is null or not an ImageSource. One set is built on first use
// and handed out by mutable reference, so a replaced callable serves every later caller. The
// archive test stands apart and asks only the file system.
RotateOutcome rotateFile(const std::string& path) {
    const auto source =
        std::dynamic_pointer_cast<imaging::ImageSource>(imaging::ImageRefPool::getIfPicture(path));
    if (!source) return RotateOutcome::notPicture;
    return source->rotate() ? RotateOutcome::rotated : RotateOutcome::failed;
}

}  // namespace

Workspace Workspace::real() {
    Workspace services;
    services.copyFiles = platform::copyFilesToClipboard;
    services.moveToTrash = platform::moveItemToTrash;
    services.revealFiles = platform::revealInFileManager;
    services.openWithApp = [](const AppInfo& app, const std::vector<std::string>& paths) {
        return platform::launchApplication(app.url, paths);
    };
    services.rotatePicture = rotateFile;
    services.stackedImage = [](const std::vector<std::string>& paths) {
        return imaging::ImageRefPool::stackedImage(paths, true, {120, 120});
    };
    return services;
}

Workspace& Workspace::current() {
    static Workspace services = real();
    return services;
}

bool isArchiveMember(const std::string& path) {
    // Starts at the parent, so a plain file does not match itself: /a/b.zip/c/d.png tests
    // /a/b.zip/c, then finds the regular file /a/b.zip.
    std::filesystem::path ancestor = std::filesystem::path(path).parent_path();
    // The parent of a root is the root itself, so without the second test an absolute path would
    // loop forever; relative paths end at the empty one.
    while (!ancestor.empty() && ancestor != ancestor.root_path()) {
        std::error_code error;
        // With an error code this does not throw: an ancestor that cannot be examined counts as no
        // file, and the walk goes on upward.
        if (std::filesystem::is_regular_file(ancestor, error)) return true;
        ancestor = ancestor.parent_path();
    }
    return false;
}

}  // namespace gm::commands
