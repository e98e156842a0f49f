// SPDX-License-Identifier: MIT
// Runs the default-application tests against a private desktop: the settings and data folders
// point into a temporary folder holding this program's desktop entry and a second viewer's,
// set before anything asks GIO about applications.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"
#include "roles_fixture.h"

namespace {

void writeEntry(const QString& path, const char* name, const QByteArray& types) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + name +
               "\nExec=/bin/true %U\nMimeType=" + types + "\n");
}

// The types the program's own desktop entry declares, so that the roles claim what an
// installed program would.
QByteArray ownTypes() {
    QFile file(QStringLiteral(GM_TEST_SOURCE_DIR "/data/glintmosaic.desktop"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("MimeType=")) return line.mid(9);
    }
    return {};
}

// The index that update-desktop-database writes: GIO reads the types of a folder's entries from
// it when it is there.
void writeMimeCache(const QString& path) {
    const QStringList own = QString(ownTypes()).split(';', Qt::SkipEmptyParts);
    const QStringList other =
        QString(gm::preferences::testing::kOtherTypes).split(';', Qt::SkipEmptyParts);
    QByteArray text = "[MIME Cache]\n";
    for (const QString& type : own) {
        text += type.toUtf8() + "=glintmosaic.desktop;";
        if (other.contains(type)) text += "other-viewer.desktop;";
        text += "\n";
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (!root.isValid()) return 2;
    const QString base = root.path();
    // The settings folder lies deep, so that the list's path is too long for the role editor's
    // panel, as a home folder's can be.
    const QString config = base + "/home/someone/dotfiles/machines/workstation/config";
    for (const QString& dir : {config, base + "/data/applications", base + "/system"}) {
        QDir().mkpath(dir);
    }
    // The picture types' family tree comes from the system's MIME database.
    QFile::link(QStringLiteral("/usr/share/mime"), base + "/system/mime");
    if (ownTypes().isEmpty()) return 2;
    writeEntry(base + "/data/applications/glintmosaic.desktop", "Glintmosaic", ownTypes());
    writeEntry(base + "/data/applications/other-viewer.desktop", "Other Viewer",
               gm::preferences::testing::kOtherTypes);
    writeMimeCache(base + "/data/applications/mimeinfo.cache");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_CONFIG_DIRS", config.toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
    qputenv("XDG_DATA_DIRS", (base + "/system").toUtf8());
    qputenv("XDG_CACHE_HOME", (base + "/cache").toUtf8());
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
