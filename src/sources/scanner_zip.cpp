// SPDX-License-Identifier: MIT
#include "sources/scanner_zip.h"

#include <unordered_set>

#include "imaging/image_ref_pool.h"
#include "zip/archive_entry.h"
#include "zip/archive_reader.h"
#include "zip/entry_path.h"

namespace gm::sources {
namespace {

// The picture entries of an archive in directory order, each under its normalised name, a path
// below the archive (backslashes as separators, without root, "." or ".." segments). A picture
// is known by its path alone, so of the entries whose names come to one path ("p/1.jpg",
// "p/./1.jpg", "p\\1.jpg", a name stored twice) only the first is listed: a later one would open
// the first one's bytes.
ImageList pictureEntries(const std::shared_ptr<zip::ArchiveReader>& archive) {
    ImageList images;
    if (!archive) return images;
    std::unordered_set<std::string> seen;
    zip::ArchiveIterator entries = archive->makeIterator();
    while (const std::shared_ptr<zip::ArchiveEntry> entry = entries.next()) {
        if (entry->type() != zip::ArchiveEntry::DirectoryType::file) continue;
        auto name = zip::normalizedEntryPath(entry->fileName());
        if (!name || !seen.insert(std::move(*name)).second) continue;
        if (ImageRefPtr image = imaging::ImageRefPool::getArchiveEntry(entry)) {
            images.push_back(std::move(image));
        }
    }
    return images;
}

}  // namespace

ScannerZip::ScannerZip(std::string url, std::uint64_t fileSize, const ScannerPtr& parent,
                       ScannerSortKey sortKey)
    : Scanner(parent, sortKey), _url(std::move(url)), _fileSize(fileSize) {}

std::shared_ptr<ScannerZip> ScannerZip::init(const std::string& url, std::uint64_t fileSize,
                                             const ScannerPtr& parent, ScannerSortKey sortKey) {
    return std::shared_ptr<ScannerZip>(new ScannerZip(url, fileSize, parent, sortKey));
}

std::shared_ptr<zip::ArchiveReader> ScannerZip::archive() const {
    std::lock_guard lock(_archiveMutex);
    return _archive;
}

void ScannerZip::load() {
    if (isLoaded() || archive()) return;
    const std::uint64_t ticket = beginListing();
    // An archive that cannot be opened ends as a loaded, empty scanner.
    std::shared_ptr<zip::ArchiveReader> reader = zip::ArchiveReader::open(_url);
    ImageList images = pictureEntries(reader);
    {
        std::lock_guard lock(_archiveMutex);
        if (!_archive) _archive = std::move(reader);
    }
    commitListing(ticket, Listing{{}, std::move(images), true});
}

}  // namespace gm::sources
