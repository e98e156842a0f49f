// SPDX-License-Identifier: MIT
// Publishing new lists: a listing or a sort builds its lists outside the lock (sorting may read
// files) and swaps them in under it; when the lists or the sort key changed meanwhile it
// compares and sorts again, so a listing is always measured against the latest lists.

#include <algorithm>
#include <unordered_map>

#include "sources/scanner.h"

namespace gm::sources {
namespace {

// One process-wide callback and the mutex that guards it; commitListing runs the callback before
// it first reads the published state.
struct PublishHook {
    std::mutex mutex;
    std::function<void(Scanner&)> hook;
};

// Allocated once and never freed, so the hook stays usable while other static objects are
// destroyed at exit.
PublishHook& publishHook() {
    static auto* instance = new PublishHook();
    return *instance;
}

// The hook is copied under its mutex and called after release, so a hook that itself calls
// setPublishHook does not deadlock.
void runPublishHook(Scanner& scanner) {
    std::function<void(Scanner&)> hook;
    {
        std::lock_guard lock(publishHook().mutex);
        hook = publishHook().hook;
    }
    if (hook) hook(scanner);
}

// Whether the lists hold the same objects, each as often, in any order.
template <typename T>
bool sameMembers(const std::vector<std::shared_ptr<T>>& found,
                 const std::vector<std::shared_ptr<T>>& published) {
    // Equal sizes let the loop below stop at the first mismatch without looking for leftovers.
    // With found {A, A} and published {A, B}, the second A meets a count of 0 and the lists
    // differ.
    if (found.size() != published.size()) return false;
    std::unordered_map<const T*, std::size_t> counts;
    counts.reserve(published.size());
    for (const auto& item : published) ++counts[item.get()];
    for (const auto& item : found) {
        const auto it = counts.find(item.get());
        if (it == counts.end() || it->second == 0) return false;
        --it->second;
    }
    return true;
}

}  // namespace

void Scanner::setPublishHook(std::function<void(Scanner&)> hook) {
    std::lock_guard lock(publishHook().mutex);
    publishHook().hook = std::move(hook);
}

// A ticket must be taken before the source is read, since its number ranks how fresh the listing
// is. If ticket 6 publishes first, ticket 5 is then turned away as superseded; in the other order
// both may publish.
std::uint64_t Scanner::beginListing() {
    std::lock_guard lock(_stateMutex);
    return ++_nextTicket;
}

Scanner::ListingOutcome Scanner::commitListing(std::uint64_t ticket, Listing listing) {
    runPublishHook(*this);
    for (;;) {
        std::shared_ptr<const ScannerList> dirsBefore;
        std::shared_ptr<const ImageList> imagesBefore;
        ScannerSortKey key;
        {
            std::lock_guard lock(_stateMutex);
            if (ticket < _publishedTicket) return ListingOutcome::superseded;
            dirsBefore = _dirs;
            imagesBefore = _images;
            key = _sortKey;
        }
        // Compared and sorted outside the lock, as sorting may read files; published only
        // when nothing was published meanwhile, else compared again with what was.
        const bool dirsChanged = !sameMembers(listing.dirs, *dirsBefore);
        // Pointers are compared, not paths, so a listing has to reuse the published objects for
        // what it kept, or everything counts as changed.
        const bool imagesChanged = !sameMembers(listing.images, *imagesBefore);
        if (dirsChanged) sortDirs(listing.dirs);
        if (imagesChanged) sortImages(listing.images, key);
        IndexWrite write;
        {
            std::lock_guard lock(_stateMutex);
            if (ticket < _publishedTicket) return ListingOutcome::superseded;
            // A retry loses nothing: the listing is moved from only below this check, and
            // sameMembers ignores the order that sorting gave it.
            if (_dirs != dirsBefore || _images != imagesBefore || _sortKey != key) continue;
            _publishedTicket = ticket;
            // Set for an unchanged listing too, so an empty folder counts as loaded after its
            // first listing.
            _isLoaded = true;
            if (dirsChanged) _dirs = std::make_shared<const ScannerList>(std::move(listing.dirs));
            if (imagesChanged) {
                _images = std::make_shared<const ImageList>(std::move(listing.images));
            }
            if (imagesChanged || listing.alwaysPlaceIndex) {
                // Signed, so that an empty list gives -1 rather than a huge unsigned value. With
                // index 7 and 5 pictures left, min(7, 4) places the index at 4.
                const auto count = static_cast<std::int64_t>(_images->size());
                write = writeIndexLocked(std::min(_imageIndex, count - 1), _images->size());
            }
        }
        // Sent after the lock is released, because on the main thread listeners run inside this
        // call and may read the lists.
        if (write.moved) notify(ScannerChangeType::imageIndex);
        return dirsChanged || imagesChanged ? ListingOutcome::changed : ListingOutcome::unchanged;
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

// Sorts without the lock and starts over when the sort key changed meanwhile, so the stored order
// matches the key in force. Neither the ticket nor the loaded flag is touched.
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
    sortPublished();
}

bool Scanner::sortPublished() {
    for (;;) {
        std::shared_ptr<const ImageList> before;
        ScannerSortKey key;
        {
            std::lock_guard lock(_stateMutex);
            before = _images;
            key = _sortKey;
        }
        // Published lists are const and shared with readers, so a copy is sorted and swapped in;
        // snapshots already handed out keep their old order.
        ImageList sorted(*before);
        sortImages(sorted, key);
        // An order that already fits leaves the published pointer alone, and the false result
        // spares sortAgainForContent a notification.
        if (sorted == *before) return false;
        std::lock_guard lock(_stateMutex);
        if (_images != before || _sortKey != key) continue;
        _images = std::make_shared<const ImageList>(std::move(sorted));
        return true;
    }
}

bool Scanner::sortKeyReadsContent(ScannerSortKey key) {
    return key == ScannerSortKey::size || key == ScannerSortKey::photoDate ||
           key == ScannerSortKey::byte;
}

void Scanner::sortAgainForContent() {
    if (!isLoaded() || !sortKeyReadsContent(sortKey())) return;
    if (sortPublished()) notify(ScannerChangeType::sorted);
}

}  // namespace gm::sources
