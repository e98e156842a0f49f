// SPDX-License-Identifier: MIT
// Names that are not text (bytes that are not UTF-8, a line break, a space) keep their bytes on
// the roads out of the program: file URLs (what drags carry too), the clipboard, the file
// manager, written pictures and the trash.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <unistd.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "platform/files/file_urls_qt.h"
#include "platform/files/trash.h"
#include "platform/graphics/image.h"
#include "platform/graphics/image_file.h"
#include "platform/workspace/clipboard.h"
#include "platform/workspace/file_manager.h"
#include "support/fake_screen_saver.h"

namespace gm::platform {
namespace {

struct NameCase {
    const char* name;
    const char* encoded;  // the name in a file URL
};

const NameCase kNames[] = {
    {"bad\377\376name.jpg", "bad%FF%FEname.jpg"},
    {"line\nbreak.jpg", "line%0Abreak.jpg"},
    {"with space.jpg", "with%20space.jpg"},
    {"caf\xC3\xA9.jpg", "caf%C3%A9.jpg"},
    {"50%#1?.jpg", "50%25%231%3F.jpg"},
};

std::vector<std::string> pathsIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& c : kNames) out.push_back(folder + "/" + c.name);
    return out;
}

TEST(PathBytes, FileUrlsKeepEveryByteBothWays) {
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.encoded);
        const std::string path = std::string("/tmp/") + c.name;
        const QUrl url = fileUrlOfPath(path);
        EXPECT_EQ(url.toEncoded(), QByteArray("file:///tmp/") + c.encoded);
        EXPECT_EQ(pathOfFileUrl(url), path);
    }
    EXPECT_FALSE(fileUrlOfPath("relative.jpg").isValid());
    EXPECT_EQ(pathOfFileUrl(QUrl("https://example.org/a.jpg")), std::nullopt);
    EXPECT_EQ(
        fileUrlsOfPaths({"/a.jpg", "relative.jpg", "/b\377.jpg"}),
        (QList<QUrl>{QUrl::fromEncoded("file:///a.jpg"), QUrl::fromEncoded("file:///b%FF.jpg")}));
}

TEST(PathBytes, CopiedFilesAreTheFilesNamed) {
    const std::vector<std::string> paths = pathsIn("/tmp");
    ASSERT_TRUE(copyFilesToClipboard(paths));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    QByteArray gnome("copy");
    ASSERT_EQ(data->urls().size(), static_cast<qsizetype>(std::size(kNames)));
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const QByteArray uri = QByteArray("file:///tmp/") + kNames[i].encoded;
        EXPECT_EQ(data->urls()[static_cast<qsizetype>(i)].toEncoded(), uri);
        gnome += "\n" + uri;
    }
    EXPECT_EQ(data->data("x-special/gnome-copied-files"), gnome);
    EXPECT_EQ(filesOnClipboard(), paths);
}

// A file manager on a private bus that records the URIs it was asked to show. Served from a
// thread of its own, since the reveal blocks on the call.
class FakeFileManager : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "ShowItems" || message.arguments().size() != 2) return false;
        {
            std::lock_guard lock(mutex);
            uris = message.arguments()[0].toStringList();
        }
        connection.send(message.createReply());
        return true;
    }
    std::mutex mutex;
    QStringList uris;
};

TEST(PathBytes, TheFileManagerIsAskedForTheFilesNamed) {
    gm::testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    QThread thread;
    thread.start();
    auto* manager = new FakeFileManager;
    manager->moveToThread(&thread);
    const QString name = "fake-file-manager";
    bool serving = false;
    QMetaObject::invokeMethod(
        manager,
        [&] {
            auto connection =
                QDBusConnection::connectToBus(QString::fromStdString(bus.address()), name);
            serving = connection.registerVirtualObject("/org/freedesktop/FileManager1", manager) &&
                      connection.registerService("org.freedesktop.FileManager1");
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(serving);
    EXPECT_TRUE(revealInFileManagerOnBus(pathsIn("/tmp"), bus.address()));
    QStringList expected;
    for (const auto& c : kNames) expected << QString("file:///tmp/") + c.encoded;
    {
        std::lock_guard lock(manager->mutex);
        EXPECT_EQ(manager->uris, expected);
    }
    QMetaObject::invokeMethod(
        manager, [&] { QDBusConnection::disconnectFromBus(name); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    delete manager;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PathBytes, APictureIsWrittenUnderItsBytes) {
    std::string folder = "/tmp/gm-png-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/bad\377\376name.png";
    EXPECT_TRUE(writePng(Image::filled(4, 3, 0xff3080c0u), path));
    EXPECT_EQ(fileText(path).substr(0, 8), "\x89PNG\r\n\x1a\n");
    ::unlink(path.c_str());
    EXPECT_EQ(::rmdir(folder.c_str()), 0);  // nothing written under another name
}

// A path as the trash entry must hold it: every byte but the plain ones as %XX.
std::string percentEncoded(const std::string& path) {
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

// The tests' home and data folder share one temporary folder (tests/support/test_main.cpp), so
// files made under the home go to the private trash in the data folder.
TEST(PathBytes, TheTrashEntryNamesTheFileOnOneEncodedLine) {
    const char* home = std::getenv("HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(home != nullptr && data != nullptr);
    std::string folder = std::string(home) + "/trash-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.encoded);
        const std::string path = folder + "/" + c.name;
        std::ofstream(path) << "x";
        EXPECT_TRUE(moveItemToTrash(path));
        EXPECT_FALSE(std::ifstream(path).good());
        const std::string trashed = std::string(data) + "/Trash/files/" + c.name;
        const std::string info = std::string(data) + "/Trash/info/" + c.name + ".trashinfo";
        EXPECT_EQ(fileText(trashed), "x");
        std::istringstream entry(fileText(info));
        // Qt's removal of the temporary folder skips names that are not UTF-8.
        ::unlink(trashed.c_str());
        ::unlink(info.c_str());
        std::vector<std::string> lines;
        for (std::string line; std::getline(entry, line);) lines.push_back(line);
        EXPECT_EQ(lines.size(), 3u);
        if (lines.size() < 3) continue;
        EXPECT_EQ(lines[0], "[Trash Info]");
        EXPECT_EQ(lines[1], "Path=" + percentEncoded(path));
        EXPECT_EQ(lines[2].rfind("DeletionDate=", 0), 0u);
    }
    EXPECT_FALSE(moveItemToTrash(folder + "/missing.jpg"));
    ::rmdir(folder.c_str());
}

}  // namespace
}  // namespace gm::platform
