// SPDX-License-Identifier: MIT
#include "platform/settings/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace gm::platform {
namespace {

// The settings folder holds nothing but the user's own settings: only the user may read it.
bool ensureFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir()) return true;
    if (!QDir().mkpath(folder)) return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

}  // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data,
                         std::optional<qint64> interruptAfter) {
    if (!ensureFolder(path)) return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const qint64 length =
        interruptAfter ? std::min<qint64>(*interruptAfter, data.size()) : data.size();
    if (file.write(data.constData(), length) != length) {
        file.cancelWriting();
        return false;
    }
    if (interruptAfter) {
        file.cancelWriting();  // what an interrupted write leaves: the temporary file, discarded
        return false;
    }
    return file.commit();
}

QString moveAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");
    QString target = path + ".damaged-" + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = path + ".damaged-" + stamp + "-" + QString::number(n);
    }
    return QFile::rename(path, target) ? target : QString();
}

}  // namespace gm::platform
