// SPDX-License-Identifier: MIT
// Publishing new lists: a listing or a sort builds its lists outside the lock (sorting may read
// files) and swaps them in under it; when the sort key changed meanwhile it sorts again.

#include <algorithm>

#include "sources/scanner.h"

namespace gm::sources {

std::uint64_t Scanner::beginListing() {
    std::lock_guard lock(_stateMutex);
    return ++_nextTicket;
}

bool Scanner::commitListing(std::uint64_t ticket, Listing listing) {
    if (listing.dirs) sortDirs(*listing.dirs);
    for (;;) {
        const ScannerSortKey key = sortKey();
        if (listing.images) sortImages(*listing.images, key);
        IndexWrite write;
        {
            std::lock_guard lock(_stateMutex);
            if (ticket < _publishedTicket) return false;
            if (listing.images && key != _sortKey) continue;
            _publishedTicket = ticket;
            _isLoaded = true;
            if (listing.dirs) _dirs = std::make_shared<const ScannerList>(std::move(*listing.dirs));
            if (listing.images) {
                _images = std::make_shared<const ImageList>(std::move(*listing.images));
                const auto count = static_cast<std::int64_t>(_images->size());
                write = writeIndexLocked(std::min(_imageIndex, count - 1), _images->size());
            }
        }
        if (write.moved) notify(ScannerChangeType::imageIndex);
        return true;
    }
}

std::shared_ptr<const ScannerList> Scanner::currentDirs() const {
    std::lock_guard lock(_stateMutex);
    return _dirs;
}

std::shared_ptr<const ImageList> Scanner::currentImages() const {
    std::lock_guard lock(_stateMutex);
    return _images;
}

void Scanner::setDirs(ScannerList dirs) {
    sortDirs(dirs);
    std::lock_guard lock(_stateMutex);
    _dirs = std::make_shared<const ScannerList>(std::move(dirs));
}

void Scanner::setImages(ImageList images) {
    for (;;) {
        const ScannerSortKey key = sortKey();
        sortImages(images, key);
        std::lock_guard lock(_stateMutex);
        if (key != _sortKey) continue;
        _images = std::make_shared<const ImageList>(std::move(images));
        return;
    }
}

void Scanner::sort() {
    for (;;) {
        std::shared_ptr<const ImageList> before;
        ScannerSortKey key;
        {
            std::lock_guard lock(_stateMutex);
            before = _images;
            key = _sortKey;
        }
        ImageList sorted(*before);
        sortImages(sorted, key);
        std::lock_guard lock(_stateMutex);
        if (_images != before || _sortKey != key) continue;
        _images = std::make_shared<const ImageList>(std::move(sorted));
        return;
    }
}

}  // namespace gm::sources
