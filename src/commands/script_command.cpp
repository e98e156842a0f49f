// SPDX-License-Identifier: MIT
// Performing a user's script command: the items it acts on become five environment variables
// and the positional parameters; the outcome is prompted on the window when the script exits.

#include <filesystem>
#include <string_view>

#include "commands/command.h"
#include "commands/script_runner.h"
#include "commands/workspace.h"
#include "imaging/image_ref_type.h"

namespace gm::commands {
namespace {

using Paths = std::vector<std::string>;

// The kernel takes no single environment string ("name=value" and its NUL) longer than this,
// and a shell given one does not start at all.
constexpr std::size_t kEnvironmentStringLimit = 128 * 1024;

// The paths joined by spaces, as many whole ones as the variable `name` can hold; "$@" carries
// every one.
std::string joined(const Paths& paths, std::string_view name) {
    const std::size_t room = kEnvironmentStringLimit - name.size() - 2;
    std::string out;
    for (const auto& path : paths) {
        const std::size_t gap = out.empty() ? 0 : 1;
        if (out.size() + gap + path.size() > room) break;
        if (gap != 0) out += ' ';
        out += path;
    }
    return out;
}

// The "files" extra, else the controller's selection, else nothing.
Paths itemsOf(PictureControllerInterface* controller, const UserInfo* info) {
    if (const Paths* files = extraFiles(info)) return *files;
    if (controller == nullptr) return {};
    return controller->selectedURLs().value_or(Paths{});
}

std::string folderOf(const std::string& picture) {
    if (picture.empty()) return {};
    return std::filesystem::path(picture).parent_path().string();
}

struct ScriptItems {
    Paths selected;
    Paths folders;
    Paths pictures;
    std::string picture;
};

ScriptItems classify(const Paths& items, PictureControllerInterface* controller) {
    ScriptItems out;
    for (const auto& path : items) {
        out.selected.push_back(path);
        const auto type = imaging::detectUrlType(path).first;
        if (type == imaging::UrlType::Pic) out.pictures.push_back(path);
        if (type == imaging::UrlType::Dir) out.folders.push_back(path);
    }
    const auto current = controller != nullptr ? controller->currentURL() : std::nullopt;
    if (current && !isArchiveMember(*current)) {
        out.picture = *current;
    } else if (!out.pictures.empty()) {
        out.picture = out.pictures.front();
    }
    return out;
}

ScriptEnvironment environmentOf(const ScriptItems& items) {
    return {{"seleteds", joined(items.selected, "seleteds")},
            {"folders", joined(items.folders, "folders")},
            {"pictures", joined(items.pictures, "pictures")},
            {"folder", folderOf(items.picture)},
            {"picture", items.picture}};
}

void promptOutcome(const std::weak_ptr<PictureControllerInterface>& weak, const std::string& name,
                   const ScriptResult& result) {
    const auto controller = weak.lock();
    PictureWindowInterface* window = controller ? controller->picWindow() : nullptr;
    if (window == nullptr) return;
    std::string outcome = name + (result.succeeded ? " Success" : " Fail");
    // A shell that did not start says why, for example that its arguments are too long.
    if (!result.failure.empty()) outcome += ": " + result.failure;
    const std::string message = result.output.value_or(outcome);
    if (result.succeeded) {
        window->prompt(IconId::customize, message);
    } else {
        window->promptError(IconId::customize, message);
    }
}

}  // namespace

void Command::performScript(PictureControllerInterface* controller, const UserInfo* info) const {
    const Paths all = itemsOf(controller, info);
    Paths items;
    for (const auto& path : all) {
        if (!isArchiveMember(path)) items.push_back(path);
    }
    std::weak_ptr<PictureControllerInterface> weak;
    if (controller != nullptr) weak = controller->weak_from_this();
    // Pictures inside archives are never handed to a script; with nothing else, it does not run.
    if (items.empty() && !all.empty()) {
        promptOutcome(weak, _name, ScriptResult{});
        return;
    }
    const ScriptItems classified = classify(items, controller);
    ScriptRunner::run(
        *_code, environmentOf(classified), items,
        [weak, name = _name](const ScriptResult& result) { promptOutcome(weak, name, result); });
}

}  // namespace gm::commands
