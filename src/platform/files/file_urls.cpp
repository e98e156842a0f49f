// SPDX-License-Identifier: MIT
#include "platform/files/file_urls_qt.h"

#include <glib.h>

#include <QFile>

#include "platform/text/glib_text.h"

namespace gm::platform {

QUrl fileUrlOfPath(const std::string& path) {
    // GLib percent-encodes the bytes themselves; QUrl keeps an escape that is not UTF-8 as it is.
    const GText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri || path.find('\0') != std::string::npos) return {};
    return QUrl::fromEncoded(QByteArray(uri.get()), QUrl::StrictMode);
}

QList<QUrl> fileUrlsOfPaths(const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const auto& path : paths) {
        QUrl url = fileUrlOfPath(path);
        if (url.isValid()) urls.append(std::move(url));
    }
    return urls;
}

std::optional<std::string> pathOfFileUrl(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QByteArray encoded = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
    const GText path(g_filename_from_uri(encoded.constData(), nullptr, nullptr));
    if (path) return std::string(path.get());
    // A host GLib does not take: the path Qt reads, which is text.
    const QByteArray bytes = QFile::encodeName(url.toLocalFile());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace gm::platform
