// SPDX-License-Identifier: MIT
#include "fakes.h"

#include <algorithm>
#include <sstream>

#include "icons/icon_id.h"

namespace gm::commands::testing {
namespace {

// Builds the lines that the fakes log and fills in the replacement desktop services. Small helpers
// turn icons, directions, points and path lists into text, with "-" for an absent icon, point or
// prompt text, so tests can spell out a whole call as one string. Enum names are looked up by the
// enum's numeric value. FakeWorkspace works on the one shared Workspace: it saves a copy, assigns
// recording lambdas to its members, and puts the copy back when destroyed.
std::string iconText(std::optional<IconId> icon) {
    return icon ? std::string(icons::iconName(*icon)) : "-";
}

std::string flagText(AnimateFlags flag) {
    // The names must stand in the order of the AnimateFlags values, as the value is used as an
    // index without a range check. A new value needs its name here.
    constexpr const char* kNames[] = {"none", "pop", "left", "right", "up", "down"};
    return kNames[static_cast<int>(flag)];
}

// Indexed by ScannerSortKey, so the order has to follow that enum. Here "size" is what the picture
// size command logs and "byte" what the file size command logs.
constexpr const char* kSortNames[] = {"name",      "addDate", "creationDate",
                                      "photoDate", "size",    "byte"};
constexpr const char* kModeNames[] = {"solo", "adaptive", "masonry"};
constexpr const char* kPositionNames[] = {"left", "center", "right"};

std::string promptText(const char* kind, std::optional<IconId> icon,
                       const std::optional<std::string>& text, std::optional<double> duration) {
    std::ostringstream out;
    // The brackets mark where the text ends, so a duration after it can't be taken for part of the
    // text. A prompt without text reads "prompt rotate [-]".
    out << kind << " " << iconText(icon) << " [" << text.value_or("-") << "]";
    // Left out when absent; a duration of 1.0 gives "prompt favorite [Favorite 1 Files] 1".
    if (duration) out << " " << *duration;
    return out.str();
}

}  // namespace

std::string describe(const std::optional<Point>& point) {
    if (!point) return "-";
    // A stream drops needless decimals, so {12, 34} becomes "12,34"; std::to_string would write
    // six decimals for a floating-point value.
    std::ostringstream out;
    out << point->x << "," << point->y;
    return out.str();
}

std::string joinedPaths(const std::vector<std::string>& paths) {
    std::string out;
    // An empty list gives an empty string, which is why opening an app without files logs "open Ed
    // " with a space at the end.
    for (const auto& path : paths) out += (out.empty() ? "" : "|") + path;
    return out;
}

void FakeWindow::prompt(std::optional<IconId> icon, std::optional<std::string> text,
                        std::optional<double> duration) {
    calls.push_back(promptText("prompt", icon, text, duration));
}
void FakeWindow::promptError(std::optional<IconId> icon, std::optional<std::string> text,
                             std::optional<double> duration) {
    calls.push_back(promptText("promptError", icon, text, duration));
}
void FakeWindow::promptErrorWithImage(const platform::Image&, const std::string& text,
                                      std::optional<double>) {
    // The image and the duration leave no trace in the line, so a test can't check them through
    // the log.
    calls.push_back("promptErrorWithImage [" + text + "]");
}
void FakeWindow::toggleActualSize(std::optional<Point> point) {
    calls.push_back("toggleActualSize " + describe(point));
}
void FakeWindow::fitForPicture(std::optional<Point> point) {
    calls.push_back("fitForPicture " + describe(point));
}
void FakeWindow::fitForScreen() {
    calls.push_back("fitForScreen");
}
void FakeWindow::moveTo(WindowPosition position, bool columnFit, bool smaller) {
    // The leading std::string makes the additions join text; two flags set give "moveTo center
    // column smaller".
    calls.push_back(std::string("moveTo ") + kPositionNames[static_cast<int>(position)] +
                    (columnFit ? " column" : "") + (smaller ? " smaller" : ""));
}

std::shared_ptr<FakeController> FakeController::make(bool withWindow) {
    auto controller = std::make_shared<FakeController>();
    if (withWindow) {
        controller->window = std::make_shared<FakeWindow>();
        // The controller owns the window and the window points back with a raw pointer, so there
        // is no ownership cycle. The window must not be used through that pointer once the
        // controller is gone.
        controller->window->controller = controller.get();
    }
    return controller;
}

void FakeController::showPrevious(AnimateFlags direction) {
    calls.push_back("showPrevious " + flagText(direction));
}
void FakeController::showNext(AnimateFlags direction) {
    calls.push_back("showNext " + flagText(direction));
}
bool FakeController::previousDirectory(AnimateFlags direction) {
    // Logged before the answer, so a refused change of directory still shows in the log.
    calls.push_back("previousDirectory " + flagText(direction));
    return directoryResult;
}
bool FakeController::nextDirectory(AnimateFlags direction) {
    calls.push_back("nextDirectory " + flagText(direction));
    return directoryResult;
}
bool FakeController::upperDirectory() {
    calls.push_back("upperDirectory");
    return directoryResult;
}
void FakeController::zoom(std::optional<Point> point, double delta) {
    std::ostringstream out;
    // The stream writes 0.2 as "0.2" and -1.0 as "-1", the forms the tests expect.
    out << "zoom " << describe(point) << " " << delta;
    calls.push_back(out.str());
}
void FakeController::setDisplayMode(DisplayMode displayMode) {
    calls.push_back(std::string("setDisplayMode ") + kModeNames[static_cast<int>(displayMode)]);
}
void FakeController::sort(ScannerSortKey key) {
    calls.push_back(std::string("sort ") + kSortNames[static_cast<int>(key)]);
}

Log FakeController::allCalls() const {
    Log all = calls;
    // Appends to a copy, so both logs stay as they are. Lines are grouped by receiver: a window
    // call made between two controller calls comes after both.
    if (window) all.insert(all.end(), window->calls.begin(), window->calls.end());
    return all;
}

void FakeAppDelegate::showOpenPanel(PictureControllerInterface* controller) {
    calls.push_back(controller != nullptr ? "showOpenPanel controller" : "showOpenPanel");
}

bool FakeAppDelegate::confirmDelete(const std::string& message, const platform::Image&,
                                    PictureWindowInterface* window) {
    // The window is noted just as present or not, and the image isn't noted at all.
    calls.push_back("confirmDelete [" + message + "]" + (window != nullptr ? " window" : ""));
    return confirms;
}

// The copy is taken in the initializer list, before the body overwrites the services; taken later,
// it would save the fakes themselves.
FakeWorkspace::FakeWorkspace() : _saved(Workspace::current()) {
    Workspace& services = Workspace::current();
    // The lambda captures this object, so the services are usable just as long as it lives; the
    // destructor takes them out again.
    services.copyFiles = [this](const std::vector<std::string>& paths) {
        calls.push_back("copy " + joinedPaths(paths));
        return copySucceeds;
    };
    services.moveToTrash = [this](const std::string& path) {
        calls.push_back("trash " + path);
        // True unless the path is on the refusal list. The attempt is logged either way, so the
        // log counts tries and not successes.
        return std::find(trashRefuses.begin(), trashRefuses.end(), path) == trashRefuses.end();
    };
    services.revealFiles = [this](const std::vector<std::string>& paths) {
        calls.push_back("reveal " + joinedPaths(paths));
        return revealSucceeds;
    };
    services.openWithApp = [this](const AppInfo& app, const std::vector<std::string>& paths) {
        calls.push_back("open " + app.name + " " + joinedPaths(paths));
        return launchSucceeds;
    };
    services.rotatePicture = [this](const std::string& path) {
        calls.push_back("rotate " + path);
        // Checked before the file type, so a listed path fails whatever its ending.
        if (std::find(rotateFails.begin(), rotateFails.end(), path) != rotateFails.end()) {
            return RotateOutcome::failed;
        }
        // Goes by the ending alone and respects case: "/x/a.jpg" is rotated, while
        // "/x/drawing.svg", "/x/folder" or "a.JPG" count as no picture.
        const bool picture = path.ends_with(".jpg") || path.ends_with(".png");
        return picture ? RotateOutcome::rotated : RotateOutcome::notPicture;
    };
    // Gives an empty image and logs nothing, so asking for the picture of a delete prompt doesn't
    // disturb the compared log.
    services.stackedImage = [](const std::vector<std::string>&) { return platform::Image(); };
}

FakeWorkspace::~FakeWorkspace() {
    // Assigns through the shared object, restoring all services at once. Nested fakes must end in
    // reverse order, as scopes do, or an outer copy would be overwritten by an inner one.
    Workspace::current() = _saved;
}

}  // namespace gm::commands::testing
