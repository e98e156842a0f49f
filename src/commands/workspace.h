// SPDX-License-Identifier: MIT
#pragma once

// The desktop services that the file commands use: the clipboard, the trash, the file manager,
// launching an application, rotating a picture file and the picture stack of a confirmation.
// The default instance uses the real services; tests put fakes in its place. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"

namespace gm::commands {

struct AppInfo;

enum class RotateOutcome { notPicture, rotated, failed };

struct Workspace {
    std::function<bool(const std::vector<std::string>& paths)> copyFiles;
    std::function<bool(const std::string& path)> moveToTrash;
    std::function<bool(const std::vector<std::string>& paths)> revealFiles;
    std::function<bool(const AppInfo& app, const std::vector<std::string>& paths)> openWithApp;
    // Rotates picture files other than SVG; anything else is no picture.
    std::function<RotateOutcome(const std::string& path)> rotatePicture;
    std::function<platform::Image(const std::vector<std::string>& paths)> stackedImage;

    // The services in use.
    static Workspace& current();
    // The real services.
    static Workspace real();
};

// A picture inside an archive: a path some proper ancestor of which is a regular file. Such
// paths name no file, so no file command acts on them.
bool isArchiveMember(const std::string& path);

}  // namespace gm::commands
