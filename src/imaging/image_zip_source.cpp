// SPDX-License-Identifier: MIT
#include "imaging/image_zip_source.h"

#include <cstdio>

#include "zip/archive_entry.h"
#include "zip/entry_path.h"

namespace gm::imaging {

ImageZipSource::ImageZipSource(std::shared_ptr<zip::ArchiveEntry> archiveEntry, std::string path,
                               ImageRefType ext, std::uint64_t fileSize,
                               std::optional<Date> creationDate, std::optional<Date> addDate)
    : ImageSource(std::move(path), ext, fileSize, creationDate, addDate),
      _archiveEntry(std::move(archiveEntry)) {}

std::shared_ptr<platform::PictureSource> ImageZipSource::makePictureSource() {
    // Never looks at `path` on disk: the bytes come from the entry alone. The CRC-32 is not
    // compared on this road.
    try {
        auto bytes = std::make_shared<const platform::Bytes>(_archiveEntry->data(false));
        return platform::PictureSource::openData(std::move(bytes));
    } catch (const std::exception& error) {
        std::printf("[ImageZipSource Error]: %s\n", error.what());
    } catch (...) {
        std::printf("[ImageZipSource Error]: unknown\n");
    }
    std::fflush(stdout);
    return nullptr;
}

std::optional<std::string> archivePicturePath(const std::string& archivePath,
                                              std::string_view entryName) {
    auto normalized = zip::normalizedEntryPath(entryName);
    if (!normalized) return std::nullopt;
    return archivePath + "/" + *normalized;
}

}  // namespace gm::imaging
