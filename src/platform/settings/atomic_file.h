// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: whole-file writes that either replace the file completely or leave the old
// one untouched (a temporary file beside it, renamed over it on success). Any thread.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace gm::platform {

// Why the file at `path` must not be replaced, or nothing when it may: only an absent file or a
// regular one is written, and a link at its target, so that a write lands where a load reads.
// A FIFO, a device or a folder under the name (directly or through a link) is refused, and so is a
// file its owner made read-only (no write permission for the owner), whoever runs the program.
std::optional<std::string> writeRefusal(const QString& path);

// Writes `data` to `path` with mode 0600, when `writeRefusal` allows it. On any failure the file at
// `path` keeps its old content and false is returned. `interruptAfter` stops the write after that
// many bytes, as a crash or a full disk would (tests).
bool writeFileAtomically(const QString& path, const QByteArray& data,
                         std::optional<qint64> interruptAfter = std::nullopt);

// Moves a file that cannot be read aside, to "<path>.damaged-<time>"; gives the new path, or an
// empty string when it could not be moved.
QString moveAside(const QString& path);

}  // namespace gm::platform
