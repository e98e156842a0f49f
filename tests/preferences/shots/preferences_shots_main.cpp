// SPDX-License-Identifier: MIT
// glintmosaic-preferences-shots: opens the preferences window on a page, optionally with an
// editor panel over it, for screenshots of the real window under a window system. Never
// installed.
//   glintmosaic-preferences-shots general|shortcut|mouse [roles|script|popup] [--seconds N]

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/application/application.h"
#include "platform/dispatch/timers.h"
#include "preferences/command_editor_view.h"
#include "preferences/general_preferences_view.h"
#include "preferences/preferences_opener.h"
#include "preferences/shortcut_preferences_view.h"

using namespace gm;
using preferences::PreferencesController;

namespace {

// Starts the application and, from its launch handler, opens the preferences window on the page
// named by the first argument; a word other than shortcut or mouse gives General. One timer then
// brings up the editor panel named by the second argument, and a later one closes the window.
PreferencesController::Page pageNamed(const std::string& name) {
    if (name == "shortcut") return PreferencesController::Page::Shortcut;
    if (name == "mouse") return PreferencesController::Page::Mouse;
    return PreferencesController::Page::General;
}

void showScript(preferences::ShortcutPreferencesView& page) {
    page.clickAdd();
    // clickAdd() comes first because the editor filled in below is the one it opens.
    auto editor = page.openEditorView();
    editor->customizeClick();
    editor->nameInput()->setString("Tidy");
    editor->keyInput()->setShortcutText("⌥T");
    editor->codeInput()->setString(preferences::CommandEditorView::defaultCodeText() +
                                   "\nfor p in \"${pictures[@]}\"; do\n  echo \"$p\" 42 # done\n"
                                   "done");
}

void showPanel(const std::string& panel) {
    const auto controller = preferences::openPreferencesController();
    // An empty panel name, or a window already closed when the timer fires, changes nothing.
    if (!controller || panel.empty()) return;
    const auto view = controller->rightView();
    // The casts tell which page is showing, so a panel asked for on the wrong page, such as script
    // on general, does nothing.
    if (auto general = std::dynamic_pointer_cast<preferences::GeneralPreferencesView>(view)) {
        if (panel == "roles") general->setDefaultFiles();
    }
    if (auto shortcut = std::dynamic_pointer_cast<preferences::ShortcutPreferencesView>(view)) {
        if (panel == "popup") shortcut->clickAdd();
        if (panel == "script") showScript(*shortcut);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string page = argc > 1 ? argv[1] : "general";
    const std::string panel = argc > 2 && std::strncmp(argv[2], "--", 2) != 0 ? argv[2] : "";
    double seconds = 4;
    // Stopping one short of argc keeps argv[i + 1] in range; a trailing --seconds is ignored and
    // the last pair wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    }
    platform::setLaunchHandler([page, panel, seconds](int, char**) {
        preferences::openPreferences(pageNamed(page));
        // The page swaps in on the next turn of the main queue.
        platform::TimerService::current().schedule(0.3, false, [panel] { showPanel(panel); });
        // Both delays count from launch, so the default of 4 leaves about 3.7 seconds with the
        // panel up.
        platform::TimerService::current().schedule(seconds, false, [] {
            if (auto controller = preferences::openPreferencesController()) {
                controller->window()->close();
            }
        });
    });
    return platform::runApplication(argc, argv);
}
