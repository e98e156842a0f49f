// SPDX-License-Identifier: MIT
#pragma once

// File URLs for paths taken as bytes: a name that is not UTF-8 keeps its bytes percent-encoded
// on the way to Qt (clipboard, drags, the file manager) and back. Any thread.

#include <QList>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

namespace gm::platform {

// The file:// URL of an absolute path, every byte kept; an invalid URL for a relative path.
QUrl fileUrlOfPath(const std::string& path);
// The URLs of the absolute paths among `paths`, in order: what drags, the clipboard and the
// file manager are given.
QList<QUrl> fileUrlsOfPaths(const std::vector<std::string>& paths);
// The path a local file URL names, as bytes; absent when the URL is not a local file.
std::optional<std::string> pathOfFileUrl(const QUrl& url);

}  // namespace gm::platform
