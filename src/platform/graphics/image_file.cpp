// SPDX-License-Identifier: MIT
#include "platform/graphics/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "platform/graphics/image_qt.h"

namespace gm::platform {

bool writePng(const Image& image, const std::string& path) {
    if (image.isNull()) return false;
    // Opened by its bytes, so that a name that is not UTF-8 is the file written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = false;
    {
        QFile file;
        written = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
                  ImageAccess::toQImage(image).save(&file, "PNG") && file.flush();
    }
    return ::close(fd) == 0 && written;
}

}  // namespace gm::platform
