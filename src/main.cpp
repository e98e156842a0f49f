// SPDX-License-Identifier: MIT
#include "app/app_delegate.h"
#include "preferences/app_preferences_host.h"

// Installs preferences first, then exits with whatever status the app delegate returns.
int main(int argc, char** argv) {
    gm::preferences::install();
    return gm::app::AppDelegate::main(argc, argv);
}
