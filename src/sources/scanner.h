// SPDX-License-Identifier: MIT
#pragma once

// A browsable container of pictures (a folder, a list of files or a zip archive): its child
// containers, its pictures in the order of its sort key, the current picture with the flag
// that tells whether the last move ran past an end, and its listeners. Lists, index and flag
// are published together as one snapshot under a small lock, so any thread may read them while
// another lists; no lock is held while listing, while the pools hop to the main thread or while
// listeners run. Listeners are added, removed and told on the main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/shared_enums.h"
#include "foundation/weak_wrap.h"
#include "imaging/image_ref.h"

namespace gm::sources {

using foundation::ScannerSortKey;
using imaging::ImageRefPtr;

enum class ScannerIndexFlag { normal, nextOut, prevOut };
enum class ScannerChangeType { imageIndex, updated, sorted };

class Scanner;
using ScannerPtr = std::shared_ptr<Scanner>;
using ScannerList = std::vector<ScannerPtr>;
using ImageList = std::vector<ImageRefPtr>;

// How a scanner tells its viewers that it changed; called on the main thread only. Every
// change this module sends carries an empty info.
class ScannerListener {
  public:
    virtual ~ScannerListener() = default;
    virtual void scannerChanged(const ScannerPtr& scanner, ScannerChangeType type,
                                const std::any& info) = 0;
};

class Scanner : public std::enable_shared_from_this<Scanner> {
  public:
    virtual ~Scanner() = default;
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // The container whose listing made this one; null at the top or once it has gone.
    ScannerPtr parent() const { return _parent.lock(); }
    // The folder or archive (canonical path); none for a list of files.
    virtual std::optional<std::string> url() const = 0;
    bool isLoaded() const;
    ScannerSortKey sortKey() const;
    // A change re-sorts the pictures and sends `sorted`; the same key changes nothing.
    void setSortKey(ScannerSortKey key);
    // Lists the content unless it was listed already.
    virtual void load() = 0;
    // Lists again, keeping the objects still there; true when anything changed.
    virtual bool reload() = 0;

    // Snapshots of the lists; an unloaded scanner is listed first, on the calling thread.
    std::shared_ptr<const ScannerList> dirs();
    std::shared_ptr<const ImageList> images();
    std::int64_t imageIndex() const;
    void setImageIndex(std::int64_t value);
    ScannerIndexFlag imageIndexFlag() const;
    ScannerPtr root();
    bool isEmpty();

    void addListener(const std::shared_ptr<ScannerListener>& listener);
    void removeListener(const ScannerListener* listener);
    void notify(ScannerChangeType type, const std::any& info = {});

    // Lists in a work of the shared queue (priority 3) unless nothing has to be listed; the
    // completion runs exactly once: at once when nothing had to be listed, else on the main
    // thread, also when the work was cancelled.
    void loadAsync(bool reload, std::function<void(const ScannerPtr&)> completion);
    void loadIfNeeded(std::function<void(bool isEmpty)> completion);
    ImageRefPtr move(std::int64_t step);
    ImageRefPtr restoreCurrentImage(const ImageRefPtr& current);

    std::optional<std::size_t> indexOfImage(const ImageRefPtr& image);
    std::optional<std::size_t> indexOfUrl(const std::string& url);
    static std::optional<std::size_t> indexOfImageUrl(const std::string& url,
                                                      const ImageList& images);
    std::optional<std::size_t> indexOfDir(const ScannerPtr& dir);
    static std::optional<std::size_t> indexOfDirUrl(const std::string& url,
                                                    const ScannerList& dirs);

    void setDirs(ScannerList dirs);
    void setImages(ImageList images);
    // Sorts the pictures by the current key; children, index and flag stay.
    void sort();
    // Whether `key` orders pictures by what their files hold or weigh (pixel sizes, photo
    // dates, file sizes), which may become known or change after they were listed.
    static bool sortKeyReadsContent(ScannerSortKey key);
    // Some of the pictures' content became known or changed: a listed scanner whose key reads
    // it sorts again, and listeners hear `sorted` when the order changed. Any thread.
    void sortAgainForContent();
    static void sortDirs(ScannerList& dirs);
    static void sortImages(ImageList& images, ScannerSortKey key);

    // Called by every listing on its own thread after it has read its content and before it
    // publishes; none by default. Tests hold listings there to make them overlap.
    static void setPublishHook(std::function<void(Scanner&)> hook);

  protected:
    Scanner(const ScannerPtr& parent, ScannerSortKey sortKey);

    // What a listing found: its whole lists, in any order.
    struct Listing {
        ScannerList dirs;
        ImageList images;
        // Whether the index is brought into the list also when the pictures did not change.
        bool alwaysPlaceIndex = false;
    };
    enum class ListingOutcome { superseded, unchanged, changed };
    // Numbers a listing as it starts, so that an older one never replaces a newer one.
    std::uint64_t beginListing();
    // Publishes a listing against the lists published last, whichever listing published them:
    // a list that differs from them (by its members) is sorted and replaces them, together with
    // the index write of a listing, which brings the index into the new list and tells listeners
    // `imageIndex` when it moved. The scanner ends loaded. A listing that started before the
    // one published last changes nothing and answers `superseded`.
    ListingOutcome commitListing(std::uint64_t ticket, Listing listing);
    // The published lists as they are, without listing an unlisted scanner.
    std::shared_ptr<const ScannerList> currentDirs() const;
    std::shared_ptr<const ImageList> currentImages() const;

  private:
    struct IndexWrite {
        bool moved = false;
    };
    IndexWrite writeIndexLocked(std::int64_t value, std::size_t count);
    // sort(), answering whether the order changed.
    bool sortPublished();
    void notifyOnMain(ScannerChangeType type, const std::any& info);
    void ensureLoaded();

    const std::weak_ptr<Scanner> _parent;
    mutable std::mutex _stateMutex;
    std::shared_ptr<const ScannerList> _dirs;
    std::shared_ptr<const ImageList> _images;
    std::int64_t _imageIndex = 0;
    ScannerIndexFlag _imageIndexFlag = ScannerIndexFlag::normal;
    bool _isLoaded = false;
    ScannerSortKey _sortKey;
    std::uint64_t _nextTicket = 0;
    std::uint64_t _publishedTicket = 0;
    // Main thread only.
    std::vector<foundation::WeakWrap<ScannerListener>> _listeners;
};

}  // namespace gm::sources
