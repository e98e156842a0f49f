// SPDX-License-Identifier: MIT
#include "platform/settings/atomic_file.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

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

const char* writeBlockerKind(mode_t mode) {
    if (S_ISDIR(mode)) return "folder";
    if (S_ISFIFO(mode)) return "FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "device";
    if (S_ISSOCK(mode)) return "socket";
    return "special file";
}

}  // namespace

std::optional<std::string> writeRefusal(const QString& path) {
    // stat follows links, as the load does: a link is judged, and written, at its target.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::string(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode))
        return std::string("not a regular file (") + writeBlockerKind(info.st_mode) + ")";
    // Its owner's choice binds whoever runs the program, the super-user too, whom the
    // permissions themselves would let write it.
    if ((info.st_mode & S_IWUSR) == 0) return std::string("read-only");
    return std::nullopt;
}

bool writeFileAtomically(const QString& path, const QByteArray& data,
                         std::optional<qint64> interruptAfter) {
    if (writeRefusal(path)) return false;
    if (!ensureFolder(path)) return false;
    // QSaveFile resolves a link to its final target and renames the new file over that target.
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
