// SPDX-License-Identifier: MIT
#include "imaging/image_ref.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "foundation/utilities.h"
#include "imaging/image_ref_load_work.h"
#include "imaging/image_ref_pool.h"
#include "imaging/saturating.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"

namespace gm::imaging {

std::int64_t ImageInfo::thumbnailMaxSide() const {
    if (thumbnail.isNull()) return 0;
    return std::max(thumbnail.width(), thumbnail.height());
}

std::int64_t ImageInfo::originalMaxSide() const {
    return clampToInt64(std::max(originalSize.width, originalSize.height));
}

bool ImageInfo::isFullSize() const {
    return thumbnailMaxSide() >= originalMaxSide();
}

namespace {

// None for a time outside the years 1 to 9999, which a file's times can be set to.
std::optional<Date> factDate(const struct statx_timestamp& stamp) {
    return platform::dateFromUnixTime(stamp.tv_sec, stamp.tv_nsec);
}

}  // namespace

std::optional<FileFacts> readFileFacts(const std::string& path) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_SIZE | STATX_BTIME | STATX_MTIME, &info) != 0) {
        return std::nullopt;
    }
    FileFacts facts;
    if (info.stx_mask & STATX_SIZE) facts.size = info.stx_size;
    if (info.stx_mask & STATX_BTIME) facts.created = factDate(info.stx_btime);
    if (info.stx_mask & STATX_MTIME) facts.added = factDate(info.stx_mtime);
    return facts;
}

ImageRef::ImageRef(std::string path, ImageRefType ext, std::uint64_t fileSize,
                   std::optional<Date> creationDate, std::optional<Date> addDate)
    : _path(std::move(path)),
      _ext(ext),
      _factsOnUse(false),
      _facts{fileSize, creationDate, addDate},
      _fileSize(fileSize) {}

ImageRef::ImageRef(std::string path, ImageRefType ext, FactsOnUse)
    : _path(std::move(path)), _ext(ext), _factsOnUse(true) {}

bool ImageRef::readFactsOnFirstUse() const {
    bool readHere = false;
    if (_factsOnUse) {
        std::call_once(_factsRead, [this, &readHere] {
            _facts = readFileFacts(_path).value_or(FileFacts{});
            _fileSize.store(_facts.size);
            readHere = true;
        });
    }
    return readHere;
}

const FileFacts& ImageRef::facts() const {
    readFactsOnFirstUse();
    return _facts;
}

std::uint64_t ImageRef::fileSize() const {
    readFactsOnFirstUse();
    return _fileSize.load();
}

// One status read, which never opens the file: a FIFO put in the picture's place cannot block
// the handler. A first read of the facts that is under way finishes before, so that its older
// size cannot land after this one.
void ImageRef::readFileSizeAgain() {
    if (isArchiveMember() || readFactsOnFirstUse()) return;
    if (const auto now = readFileFacts(_path)) _fileSize.store(now->size);
}

bool ImageRef::exists() const {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(_path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::optional<ImageInfo> ImageRef::cacheEntry(std::int64_t index) const {
    std::lock_guard lock(_cacheMutex);
    auto found = _thumbnailCache.find(index);
    if (found == _thumbnailCache.end()) return std::nullopt;
    return found->second;
}

std::uint64_t ImageRef::cacheGeneration() const {
    std::lock_guard lock(_cacheMutex);
    return _cacheGeneration;
}

namespace {

// Sizes read on workers, waiting for the main thread to store them. One hop stores every size
// read meanwhile: a grid reading thousands of sizes woke the main thread once per size besides
// once per completion.
struct PendingSizeStores {
    struct Entry {
        std::weak_ptr<ImageRef> ref;
        std::int64_t index;
        Size size;
        std::uint64_t generation;
    };
    std::mutex mutex;
    std::vector<Entry> entries;
    bool posted = false;
};

PendingSizeStores& pendingSizeStores() {
    // Never released: a worker may still post during shutdown.
    static auto* pending = new PendingSizeStores();
    return *pending;
}

}  // namespace

void ImageRef::storeSizeIfAbsent(std::int64_t index, Size size, std::uint64_t generation) {
    if (!platform::isMainThread()) {
        // Read by a work's body, the size goes to the main thread with that work's completion,
        // ahead of it: a grid's size reads woke the main thread twice per picture otherwise.
        std::weak_ptr<ImageRef> weak = weak_from_this();
        if (WorkQueue::beforeCompletion([weak, index, size, generation] {
                if (auto ref = weak.lock()) ref->storeSizeIfAbsent(index, size, generation);
            }))
            return;
        // Elsewhere posted, not waited on: a worker reading sizes for a grid of thousands would
        // otherwise stall on every busy moment of the main thread. The hop is posted under the
        // lock, so a worker that finds one pending knows it is queued already, ahead of the
        // completion of any work that read the size, which is queued after this returns.
        auto& pending = pendingSizeStores();
        std::lock_guard lock(pending.mutex);
        pending.entries.push_back({weak_from_this(), index, size, generation});
        if (pending.posted) return;
        pending.posted = true;
        platform::mainAsync(storePendingSizes);
        return;
    }
    std::lock_guard lock(_cacheMutex);
    // Tested under the cache's lock, so that no emptying falls between test and store.
    if (_cacheGeneration == generation) _thumbnailCache.try_emplace(index, ImageInfo{size, {}});
}

void ImageRef::storePendingSizes() {
    std::vector<PendingSizeStores::Entry> entries;
    {
        auto& pending = pendingSizeStores();
        std::lock_guard lock(pending.mutex);
        entries.swap(pending.entries);
        pending.posted = false;
    }
    for (const auto& entry : entries)
        if (auto ref = entry.ref.lock())
            ref->storeSizeIfAbsent(entry.index, entry.size, entry.generation);
}

void ImageRef::emptyThumbnailCache() {
    std::map<std::int64_t, ImageInfo> old;
    {
        std::lock_guard lock(_cacheMutex);
        old.swap(_thumbnailCache);
        ++_cacheGeneration;
    }
    // The images are released here, outside the lock.
}

std::map<std::int64_t, ImageInfo> ImageRef::thumbnailCache() const {
    std::lock_guard lock(_cacheMutex);
    return _thumbnailCache;
}

std::uint64_t ImageRef::memoryCost() const {
    std::uint64_t cost = 0;
    {
        std::lock_guard lock(_cacheMutex);
        for (const auto& [index, info] : _thumbnailCache) {
            if (!info.thumbnail.isNull()) {
                cost = saturatingAdd(cost, foundation::estimatedMemorySize(info.thumbnail));
            }
        }
    }
    // Read outside the cache's lock: the opening state has a lock of its own.
    return saturatingAdd(cost, heldBytes());
}

void ImageRef::setThumbnail(std::int64_t index, const platform::Image& image) {
    if (platform::isMainThread()) {
        storeThumbnailOnMain(index, image, std::nullopt);
        return;
    }
    std::weak_ptr<ImageRef> weak = weak_from_this();
    platform::mainSync([&] {
        if (auto self = weak.lock()) self->storeThumbnailOnMain(index, image, std::nullopt);
    });
}

void ImageRef::setThumbnailIfCurrent(std::int64_t index, const platform::Image& image,
                                     std::uint64_t generation) {
    if (platform::isMainThread()) {
        storeThumbnailOnMain(index, image, generation);
        return;
    }
    std::weak_ptr<ImageRef> weak = weak_from_this();
    platform::mainSync([&] {
        if (auto self = weak.lock()) self->storeThumbnailOnMain(index, image, generation);
    });
}

void ImageRef::storeThumbnailOnMain(std::int64_t index, const platform::Image& image,
                                    std::optional<std::uint64_t> generation) {
    if (generation && cacheGeneration() != *generation) return;
    std::optional<Size> size;
    if (auto entry = cacheEntry(index)) size = entry->originalSize;
    // Frame 0's size stands in for a frame not measured yet.
    if (!size) size = pixelSize().size();
    {
        std::lock_guard lock(_cacheMutex);
        // Tested again under the lock: measuring the size may have let a reload empty the cache.
        if (generation && _cacheGeneration != *generation) return;
        _thumbnailCache[index] = ImageInfo{*size, image};
    }
    ImageRefPool::scheduleUpdate();
}

platform::Image ImageRef::cachedThumbnail(std::int64_t index,
                                          std::optional<std::int64_t> maxPixel) const {
    std::lock_guard lock(_cacheMutex);
    auto found = _thumbnailCache.find(index);
    if (found == _thumbnailCache.end() || found->second.thumbnail.isNull()) return {};
    const ImageInfo& info = found->second;
    if (info.isFullSize() || !maxPixel || info.thumbnailMaxSide() >= *maxPixel) {
        return info.thumbnail;
    }
    return {};
}

void ImageRef::clearThumbnails(bool all) {
    if (platform::isMainThread()) {
        clearThumbnailsOnMain(all);
        return;
    }
    std::weak_ptr<ImageRef> weak = weak_from_this();
    platform::mainSync([&] {
        if (auto self = weak.lock()) self->clearThumbnailsOnMain(all);
    });
}

void ImageRef::clearThumbnailsOnMain(bool all) {
    std::vector<platform::Image> released;
    std::lock_guard lock(_cacheMutex);
    if (_thumbnailCache.empty()) return;
    if (all) {
        for (auto& [index, info] : _thumbnailCache) released.push_back(std::move(info.thumbnail));
        _thumbnailCache.clear();
        return;
    }
    for (auto& [index, info] : _thumbnailCache) {
        // The cache entry is the image's only owner: no layer shows it, nothing keeps it.
        if (info.thumbnail.useCount() == 1) info.thumbnail = {};
    }
}

void ImageRef::loadAsync(const AnyObject& holder, WorkCallback callback, WorkAborted aborted) {
    ImageRefPtr self = shared_from_this();
    if (isLoaded()) {
        if (callback) callback(self);
        return;
    }
    // Without a holder the reference holds the work itself, so it is never orphaned.
    const AnyObject owner = holder ? holder : AnyObject(self);
    WorkQueue::shared().add(
        std::make_shared<ImageRefLoadWork>(self, owner, std::move(callback), std::move(aborted)));
}

void ImageRef::cancelLoad(const AnyObject& holder) {
    WorkQueue::shared().cancelMatching(holder.get(), this, std::nullopt);
}

std::uint64_t ImageRef::decodeMemorySize(bool contain, std::int64_t level, Size size) {
    const Size decode = pixelSize().decodeSize(contain, level, size);
    return foundation::estimatedMemorySize(decode.width, decode.height);
}

bool ImageRef::release(const AnyObject& holder) {
    WorkQueue::shared().cancelMatching(holder.get(), this, std::nullopt);
    bool hasEntries = false;
    {
        std::lock_guard lock(_cacheMutex);
        hasEntries = !_thumbnailCache.empty();
    }
    // Owners: the caller's reference and at most one more (the scanner that lists it).
    const bool heldByListOnly = weak_from_this().use_count() <= 2;
    if (hasEntries && (cachePriority() > 10 || heldByListOnly)) {
        unload(nullptr);
        return true;
    }
    setCachePriority(std::numeric_limits<std::uint64_t>::max());
    return false;
}

void ImageRef::emit(ImageRefChangeType type, std::any data) {
    if (platform::isMainThread()) {
        emitOnMain(type, data);
        return;
    }
    std::weak_ptr<ImageRef> weak = weak_from_this();
    platform::mainAsync([weak, type, data = std::move(data)] {
        if (auto self = weak.lock()) self->emitOnMain(type, data);
    });
}

void ImageRef::emitOnMain(ImageRefChangeType type, const std::any& data) {
    ImageRefPtr self = shared_from_this();
    // Read afresh at every step: a listener may add or remove listeners while it is told.
    std::size_t index = 0;
    while (index < _listeners.size()) {
        auto listener = _listeners[index].get();
        if (!listener) {
            _listeners.erase(_listeners.begin() + static_cast<std::ptrdiff_t>(index));
            _listenerCount.store(_listeners.size());
            continue;
        }
        listener->imageRefChanged(self, type, data);
        ++index;
    }
}

void ImageRef::addListener(const std::shared_ptr<ImageRefListener>& listener) {
    if (!listener) return;
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it) {
        if (it->get() == listener) return;
    }
    _listeners.emplace_back(listener);
    _listenerCount.store(_listeners.size());
}

void ImageRef::removeListener(const ImageRefListener* listener) {
    std::erase_if(_listeners, [listener](const auto& box) {
        auto alive = box.get();
        return !alive || alive.get() == listener;
    });
    _listenerCount.store(_listeners.size());
}

// A closed picture is one that the single view's preload or the pool's trim let go of, while a
// card or a view may still show an image of it: those listen, and are the reason to read it.
void ImageRef::fileChanged() {
    // Read before the listeners hear `reloaded` and before the folder sorts again.
    readFileSizeAgain();
    if (isLoaded() || hasListeners()) {
        reload();
        return;
    }
    forgetFile();
    // Told all the same: a listener that came meanwhile asks again.
    emit(ImageRefChangeType::reloaded, {});
}

}  // namespace gm::imaging
