// SPDX-License-Identifier: MIT
#include "platform/workspace/file_manager.h"

#include <gio/gio.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

#include "platform/files/file_urls_qt.h"

namespace gm::platform {
namespace {

bool showItemsOverDBus(QDBusConnection bus, const QStringList& uris) {
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

std::string parentFolder(const std::string& path) {
    gchar* folder = g_path_get_dirname(path.c_str());
    std::string out(folder);
    g_free(folder);
    return out;
}

bool reveal(const std::vector<std::string>& paths, const QDBusConnection& bus) {
    if (paths.empty()) return false;
    QStringList uris;
    // Fully encoded, so that the bytes of a name that is not UTF-8 travel as escapes.
    for (const QUrl& url : fileUrlsOfPaths(paths))
        uris.append(QString::fromLatin1(url.toEncoded()));
    if (uris.isEmpty()) return false;
    if (showItemsOverDBus(bus, uris)) return true;
    // Through GIO, which hands the folder's URI to its application as it is; Qt would pass the
    // folder as text.
    const QUrl folder = fileUrlOfPath(parentFolder(paths.front()));
    return folder.isValid() &&
           g_app_info_launch_default_for_uri(folder.toEncoded().constData(), nullptr, nullptr);
}

}  // namespace

bool revealInFileManager(const std::vector<std::string>& paths) {
    return reveal(paths, QDBusConnection::sessionBus());
}

bool revealInFileManagerOnBus(const std::vector<std::string>& paths,
                              const std::string& busAddress) {
    const QString name = QStringLiteral("gm-file-manager-") + QString::fromStdString(busAddress);
    const bool done =
        reveal(paths, QDBusConnection::connectToBus(QString::fromStdString(busAddress), name));
    QDBusConnection::disconnectFromBus(name);
    return done;
}

}  // namespace gm::platform
