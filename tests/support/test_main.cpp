// SPDX-License-Identifier: MIT
// Runs a module's tests inside a headless application whose settings, caches and data live in
// a temporary folder, so that no test touches the user's own files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        qputenv(name, (home.path() + "/" + name).toUtf8());
    }
    // The home shares the data folder's file system, so the trash of files made under it is
    // the private one in the data folder (else it is the one at the top of their mount).
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Its reading thread would hand on events (the temporary folders going) to queues that
    // the ending process tears down.
    gm::platform::FileEventService::shared().stop();
    gm::platform::beginQuit();
    gm::platform::waitForWorkers();
    return result;
}
