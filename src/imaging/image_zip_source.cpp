// SPDX-License-Identifier: MIT
#include "imaging/image_zip_source.h"

#include <algorithm>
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

// The heads read for a size, smallest first. Most pictures tell their size in their first few
// kilobytes; a JPEG's EXIF block (at most 64 KiB, often with an embedded preview) and the frame
// header after it fit in the larger one, which is read only when the small one does not tell.
constexpr std::size_t kHeadSizes[] = {16 * 1024, 256 * 1024};

// Thrown by the consumer to stop reading once the head is read.
struct HeadRead {};

}  // namespace

Size ImageZipSource::measurePixelSize() {
    if (!isLoaded()) {
        if (auto size = headerSize()) return *size;
    }
    return ImageSource::measurePixelSize();
}

std::optional<Size> ImageZipSource::headerSize() {
    for (const std::size_t limit : kHeadSizes) {
        platform::Bytes head;
        head.reserve(limit);
        bool whole = true;
        auto keep = [&](std::span<const std::uint8_t> chunk) {
            const auto take =
                static_cast<std::ptrdiff_t>(std::min(chunk.size(), limit - head.size()));
            head.insert(head.end(), chunk.begin(), chunk.begin() + take);
            if (head.size() < limit) return;
            whole = false;
            throw HeadRead{};
        };
        try {
            _archiveEntry->extract(static_cast<std::int64_t>(limit), true, keep);
        } catch (const HeadRead&) {
        } catch (...) {
            // A damaged entry is reported by the full read that follows.
            return std::nullopt;
        }
        auto source = platform::PictureSource::openData(
            std::make_shared<const platform::Bytes>(std::move(head)));
        auto props = source && source->count() > 0 ? source->properties(0) : std::nullopt;
        if (props) return orientedSizeOfProperties(*props);
        // The whole entry was read and did not tell: a larger head would not either.
        if (whole) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> archivePicturePath(const std::string& archivePath,
                                              std::string_view entryName) {
    auto normalized = zip::normalizedEntryPath(entryName);
    if (!normalized) return std::nullopt;
    return archivePath + "/" + *normalized;
}

}  // namespace gm::imaging
