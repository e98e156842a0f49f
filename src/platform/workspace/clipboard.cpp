// SPDX-License-Identifier: MIT
#include "platform/workspace/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/files/file_urls_qt.h"

namespace gm::platform {

bool copyFilesToClipboard(const std::vector<std::string>& paths) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    QList<QUrl> urls;
    QByteArray gnomeFiles("copy");
    for (const auto& path : paths) {
        const QUrl url = fileUrlOfPath(path);
        // Leaves before the clipboard is touched, so one bad path keeps the old contents.
        if (!url.isValid()) return false;
        urls.append(url);
        gnomeFiles.append('\n').append(url.toEncoded());
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnomeFiles);
    // The clipboard takes ownership of `data`, and the call reports no result, so the URLs are
    // read back and compared.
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
        // A URL that yields no path is skipped, so the result can be shorter than the URL list.
        if (auto path = pathOfFileUrl(url)) out.push_back(std::move(*path));
    }
    return out;
}

}  // namespace gm::platform
