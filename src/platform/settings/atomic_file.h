// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: whole-file writes that either replace the file completely or leave the old
// one untouched (a temporary file beside it, renamed over it on success). Any thread.

#include <QByteArray>
#include <QString>
#include <optional>

namespace gm::platform {

// Writes `data` to `path` with mode 0600. On any failure the file at `path` keeps its old
// content and false is returned. `interruptAfter` stops the write after that many bytes, as a
// crash or a full disk would (tests).
bool writeFileAtomically(const QString& path, const QByteArray& data,
                         std::optional<qint64> interruptAfter = std::nullopt);

// Moves a file that cannot be read aside, to "<path>.damaged-<time>"; gives the new path, or an
// empty string when it could not be moved.
QString moveAside(const QString& path);

}  // namespace gm::platform
