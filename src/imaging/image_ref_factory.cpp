// SPDX-License-Identifier: MIT
// The factory half of ImageRefPool: the only place that makes image references.

#include <fcntl.h>
#include <sys/stat.h>

#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/image_svg.h"
#include "imaging/image_zip_source.h"
#include "zip/archive_entry.h"

namespace gm::imaging {
namespace {

struct FileAttributes {
    std::uint64_t size = 0;
    std::optional<Date> created;
    std::optional<Date> modified;
};

// None for a time outside the years 1 to 9999, which a file's times can be set to.
std::optional<Date> dateOf(const struct statx_timestamp& stamp) {
    return platform::dateFromUnixTime(stamp.tv_sec, stamp.tv_nsec);
}

// Size, birth time (where the file system records one) and modification time.
std::optional<FileAttributes> readAttributes(const std::string& path) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_SIZE | STATX_BTIME | STATX_MTIME, &info) != 0) {
        return std::nullopt;
    }
    FileAttributes attributes;
    if (info.stx_mask & STATX_SIZE) attributes.size = info.stx_size;
    if (info.stx_mask & STATX_BTIME) attributes.created = dateOf(info.stx_btime);
    if (info.stx_mask & STATX_MTIME) attributes.modified = dateOf(info.stx_mtime);
    return attributes;
}

}  // namespace

ImageRefPtr ImageRefPool::get(const std::string& path, ImageRefType type, std::uint64_t fileSize,
                              std::optional<Date> creationDate, std::optional<Date> addDate) {
    return findOrRegister(path, [&]() -> ImageRefPtr {
        if (type == ImageRefType::svg) {
            return std::make_shared<ImageSVG>(path, type, fileSize, creationDate, addDate);
        }
        return std::make_shared<ImageSource>(path, type, fileSize, creationDate, addDate);
    });
}

ImageRefPtr ImageRefPool::getLocal(const std::string& path, ImageRefType type) {
    auto attributes = readAttributes(path);
    if (!attributes) return nullptr;
    return get(path, type, attributes->size, attributes->created, attributes->modified);
}

ImageRefPtr ImageRefPool::getArchiveEntry(const std::shared_ptr<zip::ArchiveEntry>& entry) {
    if (!entry || !entry->archive()) return nullptr;
    // An archive picture is named inside its archive's path and never resolved against the
    // archive's folder, so it can never name (or be mistaken for) a file on disk.
    auto path = archivePicturePath(entry->archive()->filePath(), entry->fileName());
    if (!path) return nullptr;
    auto type = imageRefTypeFromUrl(*path);
    if (!type || *type == ImageRefType::svg) return nullptr;
    return findOrRegister(*path, [&]() -> ImageRefPtr {
        return std::make_shared<ImageZipSource>(entry, *path, *type, entry->uncompressedSize(),
                                                std::nullopt, std::nullopt);
    });
}

ImageRefPtr ImageRefPool::getIfPicture(const std::string& path) {
    auto [kind, type] = detectUrlType(path);
    if (kind != UrlType::Pic || !type) return nullptr;
    return getLocal(path, *type);
}

}  // namespace gm::imaging
