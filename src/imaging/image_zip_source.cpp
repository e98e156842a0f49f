// SPDX-License-Identifier: MIT
#include "imaging/image_zip_source.h"

#include <cstdio>
#include <span>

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

namespace {

// Enough for the headers of the usual formats: JPEG's EXIF block is at most 64 KiB and its
// frame header follows; PNG, GIF and WebP give their size in the first bytes.
constexpr std::size_t kHeaderBytes = 256 * 1024;

// Thrown by the consumer to stop inflating once the head is read.
struct HeadRead {};

}  // namespace

Size ImageZipSource::measurePixelSize() {
    if (!isLoaded()) {
        if (auto size = headerSize()) return *size;
    }
    return ImageSource::measurePixelSize();
}

std::optional<Size> ImageZipSource::headerSize() {
    platform::Bytes head;
    try {
        _archiveEntry->extract(64 * 1024, true, [&](std::span<const std::uint8_t> chunk) {
            head.insert(head.end(), chunk.begin(), chunk.end());
            if (head.size() >= kHeaderBytes) throw HeadRead{};
        });
    } catch (const HeadRead&) {
    } catch (...) {
        // A damaged entry is reported by the full read that follows.
        return std::nullopt;
    }
    auto source =
        platform::PictureSource::openData(std::make_shared<const platform::Bytes>(std::move(head)));
    if (!source || source->count() < 1) return std::nullopt;
    auto props = source->properties(0);
    if (!props) return std::nullopt;
    return orientedSizeOfProperties(*props);
}

std::optional<std::string> archivePicturePath(const std::string& archivePath,
                                              std::string_view entryName) {
    auto normalized = zip::normalizedEntryPath(entryName);
    if (!normalized) return std::nullopt;
    return archivePath + "/" + *normalized;
}

}  // namespace gm::imaging
