// SPDX-License-Identifier: MIT
#include "sources/scanner.h"

#include <algorithm>

namespace gm::sources {
namespace {

// Holds a scanner's published lists and current index, and answers moves and lookups on them.
// Readers list an unloaded scanner first, then take a shared pointer to an immutable list under
// the state mutex, so a search goes on undisturbed when another listing publishes. Index changes
// are clamped under that mutex and announced after it is released. New scanners start on these two
// shared empty lists, so the list pointers are not null before the first listing.
const auto kEmptyDirs = std::make_shared<const ScannerList>();
const auto kEmptyImages = std::make_shared<const ImageList>();

}  // namespace

Scanner::Scanner(const ScannerPtr& parent, ScannerSortKey sortKey)
    : _parent(parent), _dirs(kEmptyDirs), _images(kEmptyImages), _sortKey(sortKey) {}

bool Scanner::isLoaded() const {
    std::lock_guard lock(_stateMutex);
    return _isLoaded;
}

ScannerSortKey Scanner::sortKey() const {
    std::lock_guard lock(_stateMutex);
    return _sortKey;
}

void Scanner::setSortKey(ScannerSortKey key) {
    {
        std::lock_guard lock(_stateMutex);
        if (_sortKey == key) return;
        _sortKey = key;
    }
    // Runs after the lock is released, because the mutex is not recursive and listeners may read
    // the scanner. `sorted` is sent for a new key even when the order came out the same.
    sort();
    notify(ScannerChangeType::sorted);
}

void Scanner::ensureLoaded() {
    if (!isLoaded()) load();
}

std::shared_ptr<const ScannerList> Scanner::dirs() {
    ensureLoaded();
    std::lock_guard lock(_stateMutex);
    return _dirs;
}

std::shared_ptr<const ImageList> Scanner::images() {
    ensureLoaded();
    std::lock_guard lock(_stateMutex);
    return _images;
}

std::int64_t Scanner::imageIndex() const {
    std::lock_guard lock(_stateMutex);
    return _imageIndex;
}

ScannerIndexFlag Scanner::imageIndexFlag() const {
    std::lock_guard lock(_stateMutex);
    return _imageIndexFlag;
}

// The caller holds _stateMutex. With 5 pictures, 7 gives index 4 and nextOut, -1 gives 0 and
// prevOut; with none, 0 gives 0 and nextOut.
Scanner::IndexWrite Scanner::writeIndexLocked(std::int64_t value, std::size_t count) {
    const auto size = static_cast<std::int64_t>(count);
    std::int64_t taken = 0;
    if (value < size) {
        _imageIndexFlag = value < 0 ? ScannerIndexFlag::prevOut : ScannerIndexFlag::normal;
        taken = std::max<std::int64_t>(value, 0);
    } else {
        _imageIndexFlag = ScannerIndexFlag::nextOut;
        taken = std::max<std::int64_t>(size - 1, 0);
    }
    // The flag is already written here: a step past the last picture sets nextOut yet reports no
    // move, so listeners hear nothing.
    if (taken == _imageIndex) return {};
    _imageIndex = taken;
    return {true};
}

void Scanner::setImageIndex(std::int64_t value) {
    ensureLoaded();
    IndexWrite write;
    {
        std::lock_guard lock(_stateMutex);
        write = writeIndexLocked(value, _images->size());
    }
    if (write.moved) notify(ScannerChangeType::imageIndex);
}

ScannerPtr Scanner::root() {
    ScannerPtr top = shared_from_this();
    while (ScannerPtr up = top->parent()) top = std::move(up);
    return top;
}

bool Scanner::isEmpty() {
    ensureLoaded();
    std::lock_guard lock(_stateMutex);
    return _images->empty() && _dirs->empty();
}

ImageRefPtr Scanner::move(std::int64_t step) {
    // Kept unclamped: from index 4 of 5, a step of 1 asks for 5, the index stays 4, and null comes
    // back instead of the last picture again.
    const std::int64_t d = imageIndex() + step;
    setImageIndex(d);
    std::lock_guard lock(_stateMutex);
    if (_imageIndexFlag != ScannerIndexFlag::normal) return nullptr;
    // The lock was free since the index was written, so the list may have been replaced by a
    // shorter one.
    if (d < 0 || d >= static_cast<std::int64_t>(_images->size())) return nullptr;
    return (*_images)[static_cast<std::size_t>(d)];
}

ImageRefPtr Scanner::restoreCurrentImage(const ImageRefPtr& current) {
    const auto list = images();
    const std::int64_t index = imageIndex();
    const auto count = static_cast<std::int64_t>(list->size());
    if (index < count && current && (*list)[static_cast<std::size_t>(index)] == current) {
        return current;
    }
    if (const auto found = current ? indexOfImage(current) : std::nullopt) {
        setImageIndex(static_cast<std::int64_t>(*found));
    } else {
        // The picture is gone, so its place is kept as nearly as possible: index 4 in a list of 3
        // becomes 2, and an empty list gives 0.
        setImageIndex(std::max<std::int64_t>(std::min(index, count - 1), 0));
    }
    std::lock_guard lock(_stateMutex);
    if (_imageIndex >= static_cast<std::int64_t>(_images->size())) return nullptr;
    return (*_images)[static_cast<std::size_t>(_imageIndex)];
}

std::optional<std::size_t> Scanner::indexOfImage(const ImageRefPtr& image) {
    const auto list = images();
    const auto found = std::find(list->begin(), list->end(), image);
    if (found == list->end()) return std::nullopt;
    return static_cast<std::size_t>(found - list->begin());
}

std::optional<std::size_t> Scanner::indexOfUrl(const std::string& url) {
    // The temporary shared pointer keeps the list alive until the search returns.
    return indexOfImageUrl(url, *images());
}

std::optional<std::size_t> Scanner::indexOfImageUrl(const std::string& url,
                                                    const ImageList& images) {
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i]->path() == url) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> Scanner::indexOfDir(const ScannerPtr& dir) {
    const auto list = dirs();
    // Searches from the end, so a container listed twice gives its last place, where indexOfDirUrl
    // gives the first. Reading i - 1 keeps the unsigned counter from wrapping below 0.
    for (std::size_t i = list->size(); i > 0; --i) {
        if ((*list)[i - 1] == dir) return i - 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> Scanner::indexOfDirUrl(const std::string& url, const ScannerList& dirs) {
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        // A list of files has no url, and an empty optional equals no string, so it is passed
        // over.
        if (dirs[i]->url() == url) return i;
    }
    return std::nullopt;
}

}  // namespace gm::sources
