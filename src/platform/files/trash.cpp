// SPDX-License-Identifier: MIT
#include "platform/files/trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

namespace gm::platform {

bool moveItemToTrash(const std::string& path) {
    // The home trash lives in the data folder; without that folder Qt falls back to a trash
    // relative to the current folder, so make sure it exists first.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return QFile::moveToTrash(QString::fromStdString(path));
}

}  // namespace gm::platform
