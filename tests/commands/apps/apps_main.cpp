// SPDX-License-Identifier: MIT
// Runs the application tests with the desktop's data and settings folders pointing at a private
// folder filled with test desktop entries, set before anything asks GIO about applications.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "apps_fixture.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (!root.isValid()) return 2;
    gm::commands::testing::writeTestApplications(root.path().toStdString());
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
