// SPDX-License-Identifier: MIT
// The factory half of ImageRefPool: the only place that makes image references.

#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/image_svg.h"
#include "imaging/image_zip_source.h"
#include "zip/archive_entry.h"

namespace gm::imaging {

ImageRefPtr ImageRefPool::get(const std::string& path, ImageRefType type, std::uint64_t fileSize,
                              std::optional<Date> creationDate, std::optional<Date> addDate) {
    return findOrRegister(path, [&]() -> ImageRefPtr {
        if (type == ImageRefType::svg) {
            return std::make_shared<ImageSVG>(path, type, fileSize, creationDate, addDate);
        }
        return std::make_shared<ImageSource>(path, type, fileSize, creationDate, addDate);
    });
}

ImageRefPtr ImageRefPool::getListed(const std::string& path, ImageRefType type) {
    return findOrRegister(path, [&]() -> ImageRefPtr {
        if (type == ImageRefType::svg) {
            return std::make_shared<ImageSVG>(path, type, ImageRef::FactsOnUse{});
        }
        return std::make_shared<ImageSource>(path, type, ImageRef::FactsOnUse{});
    });
}

ImageRefPtr ImageRefPool::getLocal(const std::string& path, ImageRefType type) {
    auto facts = readFileFacts(path);
    if (!facts) return nullptr;
    return get(path, type, facts->size, facts->created, facts->added);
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
