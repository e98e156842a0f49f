// SPDX-License-Identifier: MIT
#include "sources/scanner_local.h"

#include <chrono>
#include <string_view>
#include <unordered_map>

#include "imaging/image_ref_pool.h"
#include "imaging/image_ref_type.h"
#include "platform/files/directory_listing.h"
#include "platform/files/file_event_service.h"
#include "platform/files/file_path.h"
#include "sources/scanner_pool.h"

namespace gm::sources {

using platform::DirectoryEntry;
using platform::FileKind;

namespace {

// Seconds since 1970 as the image pool's dates.
std::optional<imaging::Date> dateOf(std::optional<double> seconds) {
    // A missing date stays missing instead of turning into 1970.
    if (!seconds) return std::nullopt;
    const auto since = std::chrono::duration<double>(*seconds);
    // The cast is explicit because fractional seconds do not convert implicitly to a duration
    // counted in whole ticks.
    return imaging::Date(std::chrono::duration_cast<imaging::Date::duration>(since));
}

}  // namespace

// The previous lists, found by path, so that kept children and pictures stay the same objects.
struct ScannerLocal::Previous {
    // The keys are views, not copies: here into dirUrls, and in the map below into the text of
    // path(), which has to live as long as the pictures that imageList holds.
    std::unordered_map<std::string_view, ScannerPtr> dirs;
    std::unordered_map<std::string_view, ImageRefPtr> images;
    std::shared_ptr<const ScannerList> dirList;
    std::shared_ptr<const ImageList> imageList;
    std::vector<std::string> dirUrls;  // keeps the keys of `dirs` alive

    Previous(std::shared_ptr<const ScannerList> d, std::shared_ptr<const ImageList> i)
        : dirList(std::move(d)), imageList(std::move(i)) {
        dirUrls.reserve(dirList->size());
        // All urls are stored before the first view is taken, as a growing vector moves its
        // strings and would leave views of short ones dangling.
        for (const ScannerPtr& dir : *dirList) dirUrls.push_back(dir->url().value_or(""));
        // The first position wins, as in a lookup from the front.
        for (std::size_t k = dirList->size(); k > 0; --k) dirs[dirUrls[k - 1]] = (*dirList)[k - 1];
        // Walked backwards for the same reason: of pictures at positions 0 and 3 with one path, 3
        // is written first and 0 replaces it.
        for (auto it = imageList->rbegin(); it != imageList->rend(); ++it)
            images[(*it)->path()] = *it;
    }
    ScannerPtr dir(const std::string& url) const {
        const auto found = dirs.find(url);
        return found == dirs.end() ? nullptr : found->second;
    }
    ImageRefPtr image(const std::string& url) const {
        const auto found = images.find(url);
        return found == images.end() ? nullptr : found->second;
    }
};

// What a listing found: kept objects and new ones, in the order of the listing.
struct ScannerLocal::Found {
    ScannerList dirs;
    ImageList images;

    // `make` runs only when nothing was kept, so the pool lookup, and for an archive the reading
    // of its size, is spared for children already known.
    template <typename Make>
    void addDir(ScannerPtr kept, Make make) {
        dirs.push_back(kept ? std::move(kept) : make());
    }
};

ScannerLocal::ScannerLocal(std::optional<std::string> url, const ScannerPtr& parent,
                           ScannerSortKey key)
    : Scanner(parent, key), _url(std::move(url)) {}

std::shared_ptr<ScannerLocal> ScannerLocal::init(const std::string& url, const ScannerPtr& parent,
                                                 ScannerSortKey sortKey) {
    // The constructor is private, out of reach of make_shared, hence the plain new.
    return std::shared_ptr<ScannerLocal>(new ScannerLocal(url, parent, sortKey));
}

std::shared_ptr<ScannerLocal> ScannerLocal::initWithUrls(const std::vector<std::string>& urls,
                                                         const ScannerPtr& parent,
                                                         ScannerSortKey sortKey) {
    std::shared_ptr<ScannerLocal> scanner(new ScannerLocal(std::nullopt, parent, sortKey));
    // Called once a shared_ptr owns the scanner: setUrls uses shared_from_this, which would throw
    // inside the constructor.
    scanner->setUrls(urls);
    return scanner;
}

ScannerLocal::~ScannerLocal() {
    // Without a watched folder there is neither a registration to give back nor a root watcher to
    // reconsider.
    if (!_watchedFolder) return;
    platform::FileEventService::shared().removeFolder(_folderWatch);
    // The watched folder is passed rather than the url, which setUrls may have cleared since the
    // watch began.
    ScannerPool::scannerGone(*_watchedFolder);
}

std::optional<std::string> ScannerLocal::url() const {
    std::lock_guard lock(_urlMutex);
    // Returned as a copy made under the lock, since setUrls may clear the url on another thread.
    return _url;
}

// May be called repeatedly: an active registration is left as it is, and one that has ended is
// replaced. The folder is fixed at the first call, so a scanner later turned into a list scanner
// still watches, and finally releases, that same folder.
void ScannerLocal::startFolderWatch() {
    std::lock_guard lock(_urlMutex);
    if (!_url && !_watchedFolder) return;
    auto& service = platform::FileEventService::shared();
    if (_folderWatch != 0 && service.isActive(_folderWatch)) return;
    if (!_watchedFolder) _watchedFolder = _url;
    service.removeFolder(_folderWatch);
    _folderWatch = service.addFolder(*_watchedFolder);
}

bool ScannerLocal::scan(bool isReload) {
    const auto folder = url();
    // A list scanner has no folder to read, so even a reload leaves its contents alone.
    if (!folder || (!isReload && isLoaded())) return false;
    // Taken before the disk is read, so that of two overlapping scans the one that began later
    // prevails, whichever finishes first.
    const std::uint64_t ticket = beginListing();
    // A link to a folder is followed for the folder itself, not for its entries.
    std::vector<DirectoryEntry> entries;
    // A missing folder, like a listing that fails, leaves the entries empty, and that is published
    // as any result: the former children and pictures are dropped and listeners are told.
    if (platform::folderExists(*folder)) {
        // Sizes and dates of plain files are read when something asks for them.
        entries = platform::listDirectory(*folder, platform::HiddenEntries::skip,
                                          platform::EntryDetails::kindWhereKnown)
                      .value_or(std::vector<DirectoryEntry>{});
    }
    // Used only to reuse objects. Whether anything changed is decided in commitListing, against
    // the lists published by then.
    const Previous previous(currentDirs(), currentImages());
    // Handed to new children as their starting key; commitListing reads the key again before it
    // sorts this scanner's pictures.
    const ScannerSortKey key = sortKey();
    const ScannerPtr self = shared_from_this();
    Found found;
    for (const DirectoryEntry& entry : entries) {
        std::string path = platform::appendPathComponent(*folder, entry.name);
        if (entry.info.kind == FileKind::directory) {
            found.addDir(previous.dir(path), [&] { return ScannerPool::local(path, self, key); });
        } else if (ImageRefPtr kept = previous.image(path)) {
            // A known picture skips the type check and the image pool, and keeps its identity,
            // which is what lets an untouched folder compare as unchanged.
            found.images.push_back(std::move(kept));
        } else if (const auto type = imaging::imageRefTypeFromUrl(entry.name)) {
            found.images.push_back(
                entry.detailed ? imaging::ImageRefPool::get(path, *type, entry.info.size,
                                                            dateOf(entry.info.creationTime),
                                                            dateOf(entry.info.modificationTime))
                               : imaging::ImageRefPool::getListed(path, *type));
        } else if (platform::pathExtension(entry.name) == "zip") {
            // The size is read inside the lambda, so a reload touches the file only for archives
            // it has not seen. The pool gets `false` for the lookup because the size is already
            // known; a failed read passes the default size.
            found.addDir(previous.dir(path), [&] {
                // An archive's size is read here, where the listing did not read it.
                const std::uint64_t size =
                    entry.detailed ? entry.info.size
                                   : platform::fileInfo(path, platform::LinkHandling::noFollow)
                                         .value_or(platform::FileInfo{})
                                         .size;
                return ScannerPool::zip(path, size, false, self, key);
            });
        }
    }
    return publish(ticket, std::move(found));
}

void ScannerLocal::setUrls(const std::vector<std::string>& urls) {
    {
        std::lock_guard lock(_urlMutex);
        // Cleared first, so that a scan or reload starting from here on returns early instead of
        // replacing the list with the folder's contents.
        _url.reset();
    }
    const std::uint64_t ticket = beginListing();
    const Previous previous(currentDirs(), currentImages());
    const ScannerSortKey key = sortKey();
    const ScannerPtr self = shared_from_this();
    Found found;
    for (const std::string& url : urls) {
        const auto [kind, type] = imaging::detectUrlType(url);
        if (kind == imaging::UrlType::Pic) {
            if (ImageRefPtr kept = previous.image(url)) {
                found.images.push_back(std::move(kept));
            } else if (ImageRefPtr made = imaging::ImageRefPool::getLocal(url, *type)) {
                // The image pool may return null, and such a path is left out.
                found.images.push_back(std::move(made));
            }
        } else if (kind == imaging::UrlType::Dir) {
            // A differently spelled path misses the previous list, but the pool makes it canonical
            // and still returns the registered scanner. A path given twice yields two entries.
            found.addDir(previous.dir(url), [&] { return ScannerPool::local(url, self, key); });
        } else if (kind == imaging::UrlType::Zip) {
            // No listing supplied a size here, so 0 is passed and the pool reads it if it has to
            // make the scanner.
            found.addDir(previous.dir(url),
                         [&] { return ScannerPool::zip(url, 0, true, self, key); });
        }
    }
    publish(ticket, std::move(found));
}

bool ScannerLocal::publish(std::uint64_t ticket, Found found) {
    Listing listing{std::move(found.dirs), std::move(found.images)};
    // Superseded and unchanged both give false and send no update, though an unchanged listing has
    // still marked the scanner as loaded.
    if (commitListing(ticket, std::move(listing)) != ListingOutcome::changed) return false;
    // Follows any index notification from commitListing, so listeners hear of the moved index
    // before the new lists.
    notify(ScannerChangeType::updated);
    return true;
}

}  // namespace gm::sources
