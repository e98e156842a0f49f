// SPDX-License-Identifier: MIT
#include "platform/files/trash.h"

#include <QFile>
#include <QString>

namespace gm::platform {

bool moveItemToTrash(const std::string& path) {
    return QFile::moveToTrash(QString::fromStdString(path));
}

}  // namespace gm::platform
