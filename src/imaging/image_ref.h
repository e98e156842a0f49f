// SPDX-License-Identifier: MIT
#pragma once

// The handle of one picture: its identity, pixel size, a cache of decoded frames, an eviction
// priority, listeners, and the operations that open and decode it, directly or as works on the
// shared work queue. Shared by reference; made only by ImageRefPool. The frame cache is guarded
// by the reference's own lock and may be read on any thread; listeners belong to the main thread.

#include <any>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/weak_wrap.h"
#include "imaging/image_ref_type.h"
#include "imaging/pixel_size.h"
#include "imaging/work_protocol.h"
#include "platform/graphics/image.h"
#include "platform/text/date_parse.h"

namespace gm::imaging {

using Date = platform::Date;

// One entry of the frame cache: the frame's size with its orientation applied, in pixels, and,
// once decoded, its image (null when only the size is known).
struct ImageInfo {
    Size originalSize;
    platform::Image thumbnail;

    std::int64_t thumbnailMaxSide() const;
    std::int64_t originalMaxSide() const;
    bool isFullSize() const;
};

enum class ImageRefChangeType { reloaded };

class ImageRef;

// What the file system records of a picture's file: its size in bytes, its birth time where the
// file system keeps one, and the date it came into its folder (its last content change).
struct FileFacts {
    std::uint64_t size = 0;
    std::optional<Date> created;
    std::optional<Date> added;
};

// The facts of the file at `path`, links followed; none when its status cannot be read.
std::optional<FileFacts> readFileFacts(const std::string& path);

// How a reference tells its viewers that it changed; always called on the main thread.
class ImageRefListener {
  public:
    virtual ~ImageRefListener() = default;
    virtual void imageRefChanged(const std::shared_ptr<ImageRef>& ref, ImageRefChangeType type,
                                 const std::any& data) = 0;
};

class ImageRef : public std::enable_shared_from_this<ImageRef> {
  public:
    virtual ~ImageRef() = default;
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;

    // The picture's path: a local file, or for an archive member the archive's path, "/" and
    // the normalised entry name (a path that never names a file on disk).
    const std::string& path() const { return _path; }
    ImageRefType ext() const { return _ext; }
    // Given when made, or read from the file at the first of these calls (0 and none when it
    // cannot be read then) and kept. The size is read again when the file changes.
    std::uint64_t fileSize() const;
    std::optional<Date> creationDate() const { return facts().created; }
    std::optional<Date> addDate() const { return facts().added; }
    // When the picture was taken; may read the file on first use.
    virtual std::optional<Date> shootDate() = 0;
    // 0 while shown; larger values are evicted sooner; the largest once released.
    std::uint64_t cachePriority() const { return _cachePriority.load(); }
    void setCachePriority(std::uint64_t value) { _cachePriority.store(value); }
    // An open was attempted since creation or the last reload or unload.
    virtual bool isLoaded() const = 0;
    // Whether pixelSize answers without opening the picture: it is loaded, or its size was read
    // before (when it was last open, or from the head of an archive entry).
    virtual bool hasPixelSize() const { return isLoaded(); }
    // Frame 0's oriented size; may open the file on the reading thread.
    virtual PixelSize pixelSize() = 0;

    // Opens at once on the calling thread; this reference when it opened, else null.
    virtual std::shared_ptr<ImageRef> load() = 0;
    virtual void reload() = 0;
    // Image requests. Callbacks receive a WorkResult holding a platform::Image, or an empty
    // result when decoding gave nothing. A cache hit calls back at once on the calling thread;
    // otherwise a work runs and the callback or abort comes on the main thread.
    virtual void loadCGImage(const AnyObject& holder, std::uint64_t priority,
                             std::optional<std::int64_t> maxPixel, WorkCallback callback,
                             WorkAborted aborted) = 0;
    virtual void preloadCGImage(const AnyObject& holder, std::uint64_t cachePriority,
                                std::int64_t flag, std::int64_t maxPixel,
                                WorkCallback callback) = 0;
    virtual void loadCGImageForSize(const AnyObject& holder, std::uint64_t cachePriority,
                                    std::int64_t flag, bool contain, std::int64_t level, Size size,
                                    WorkCallback callback) = 0;
    virtual void unload(const AnyObject& holder) = 0;

    // Shared behaviour.
    // Whether the picture's name is still listed in its folder as something other than a
    // folder, as the folder's listing took it: a link counts whether or not its target is there.
    bool exists() const;
    void setThumbnail(std::int64_t index, const platform::Image& image);
    platform::Image cachedThumbnail(std::int64_t index, std::optional<std::int64_t> maxPixel) const;
    void clearThumbnails(bool all);
    void loadAsync(const AnyObject& holder, WorkCallback callback, WorkAborted aborted);
    void cancelLoad(const AnyObject& holder);
    std::uint64_t decodeMemorySize(bool contain, std::int64_t level, Size size);
    bool release(const AnyObject& holder);
    void emit(ImageRefChangeType type, std::any data);
    void addListener(const std::shared_ptr<ImageRefListener>& listener);
    void removeListener(const ImageRefListener* listener);
    // Whether any listener is registered; any thread. A listener gone without removing itself
    // counts until an emit or a removal prunes it.
    bool hasListeners() const { return _listenerCount.load() > 0; }

    // The picture's file changed on disk: rewritten, renamed over, removed or made again. Any
    // thread; the file watcher calls it on the worker that brings the events. The file's size is
    // read again from its status, open or closed, before anyone hears of the change. A picture
    // that is open, or that a view or a card listens to, is read again (`reload`), so that
    // whoever shows an image of it, open or closed, asks for it anew; any other only forgets
    // what it read of the old file and is not opened. The listeners hear `reloaded` either way.
    void fileChanged();

    // Raised each time reload or unload empties the frame cache. Whatever was read from the
    // file before such an emptying is stale: stores made from it are dropped.
    std::uint64_t cacheGeneration() const;
    // setThumbnail, unless the cache was emptied since `generation` was read.
    void setThumbnailIfCurrent(std::int64_t index, const platform::Image& image,
                               std::uint64_t generation);

    // A copy of the frame cache, and the estimated bytes of its images (width x height x 8)
    // with the bytes the opened picture holds besides them.
    std::map<std::int64_t, ImageInfo> thumbnailCache() const;
    std::uint64_t memoryCost() const;
    // Bytes the opened picture holds besides its frames (an archive entry read whole); none for
    // a file, which is read again for each decode.
    virtual std::uint64_t heldBytes() const { return 0; }

    // Makes a reference whose file facts are read on first use: a folder of thousands of
    // pictures is listed without reading each file's status.
    struct FactsOnUse {};

  protected:
    // Forgets what was read of the file without reading it again, as a closed picture whose
    // file changed must: the frame cache, and in the implementations what they measured.
    virtual void forgetFile() { emptyThumbnailCache(); }
    // Archive pictures are never files: their size is their entry's, and they are never rotated.
    virtual bool isArchiveMember() const { return false; }

    ImageRef(std::string path, ImageRefType ext, std::uint64_t fileSize,
             std::optional<Date> creationDate, std::optional<Date> addDate);
    ImageRef(std::string path, ImageRefType ext, FactsOnUse);

    std::optional<ImageInfo> cacheEntry(std::int64_t index) const;
    // Stores a size-only entry when the frame has none yet, unless the cache was emptied since
    // `generation` was read. Any thread: elsewhere it posts the store to the main thread and
    // returns without waiting for it; in a work's body, the store runs with the work's
    // completion, just ahead of it.
    void storeSizeIfAbsent(std::int64_t index, Size size, std::uint64_t generation);
    // Empties the cache on the calling thread (reload and unload) and raises its generation.
    void emptyThumbnailCache();

  private:
    // Main thread: stores the sizes that workers read since the last such hop.
    static void storePendingSizes();
    void storeThumbnailOnMain(std::int64_t index, const platform::Image& image,
                              std::optional<std::uint64_t> generation);
    void clearThumbnailsOnMain(bool all);
    void emitOnMain(ImageRefChangeType type, const std::any& data);

    const FileFacts& facts() const;
    // Reads the facts of a reference made to read them on first use, unless they were read
    // before; true when this call read them.
    bool readFactsOnFirstUse() const;
    // The file's size as its status tells it now; kept as it was when the status cannot be read
    // (the file is gone).
    void readFileSizeAgain();

    const std::string _path;
    const ImageRefType _ext;
    const bool _factsOnUse;
    mutable std::once_flag _factsRead;
    // Written once: in the constructor, or under `_factsRead`. Its size is the one first known;
    // `_fileSize` follows the file.
    mutable FileFacts _facts;
    mutable std::atomic<std::uint64_t> _fileSize{0};
    std::atomic<std::uint64_t> _cachePriority{0};

    mutable std::mutex _cacheMutex;
    std::map<std::int64_t, ImageInfo> _thumbnailCache;
    std::uint64_t _cacheGeneration = 0;
    // Main thread only.
    std::vector<foundation::WeakWrap<ImageRefListener>> _listeners;
    // The entries of `_listeners`, for readers on other threads.
    std::atomic<std::size_t> _listenerCount{0};
};

using ImageRefPtr = std::shared_ptr<ImageRef>;

}  // namespace gm::imaging
