// SPDX-License-Identifier: MIT
#include "platform/workspace/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace gm::platform {

bool copyFilesToClipboard(const std::vector<std::string>& paths) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    QList<QUrl> urls;
    QByteArray gnomeFiles("copy");
    for (const auto& path : paths) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
        urls.append(url);
        gnomeFiles.append('\n').append(url.toEncoded());
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnomeFiles);
    clipboard->setMimeData(data);
    const QMimeData* now = clipboard->mimeData();
    return now != nullptr && now->urls() == urls;
}

std::vector<std::string> filesOnClipboard() {
    std::vector<std::string> out;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr) return out;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) out.push_back(url.toLocalFile().toStdString());
    }
    return out;
}

}  // namespace gm::platform
