// SPDX-License-Identifier: MIT
#include "platform/workspace/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace gm::platform {
namespace {

bool showItemsOverDBus(const QStringList& uris) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool revealInFileManager(const std::vector<std::string>& paths) {
    if (paths.empty()) return false;
    QStringList uris;
    for (const auto& path : paths) {
        uris.append(QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded));
    }
    if (showItemsOverDBus(uris)) return true;
    const QFileInfo first(QString::fromStdString(paths.front()));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(first.absolutePath()));
}

}  // namespace gm::platform
