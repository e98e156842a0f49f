// SPDX-License-Identifier: MIT
#include "imaging/image_source.h"

#include <algorithm>
#include <cstdio>

#include "foundation/cg_context_maker.h"
#include "imaging/exif_info.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_ref_requests.h"
#include "imaging/image_source_load_work.h"
#include "imaging/saturating.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/orientation_writer.h"

namespace gm::imaging {

ImageSource::ImageSource(std::string path, ImageRefType ext, std::uint64_t fileSize,
                         std::optional<Date> creationDate, std::optional<Date> addDate)
    : ImageRef(std::move(path), ext, fileSize, creationDate, addDate) {}

ImageSource::ImageSource(std::string path, ImageRefType ext, FactsOnUse)
    : ImageRef(std::move(path), ext, FactsOnUse{}) {}

ImageSource::~ImageSource() {
    // The pool prunes this reference's dead wrapper about a second later.
    ImageRefPool::scheduleTrim();
}

bool ImageSource::isLoaded() const {
    std::lock_guard lock(_stateMutex);
    return _state != OpenState::closed;
}

bool ImageSource::hasPixelSize() const {
    std::lock_guard lock(_stateMutex);
    return _state != OpenState::closed || _pixelSize.has_value();
}

std::int64_t ImageSource::imageCount() const {
    std::lock_guard lock(_stateMutex);
    return _cgisrc ? _cgisrc->count() : 0;
}

std::shared_ptr<platform::PictureSource> ImageSource::makePictureSource() {
    // No separate test that the file exists: the open refuses anything but a regular file,
    // and a grid reading thousands of sizes would pay for that test on every picture.
    return platform::PictureSource::openFile(path());
}

std::shared_ptr<platform::PictureSource> ImageSource::openedSource() const {
    std::lock_guard lock(_stateMutex);
    return _cgisrc;
}

std::shared_ptr<platform::PictureSource> ImageSource::openSource() {
    bool opened = false;
    auto src = openSourceOnce(opened);
    // Puts frame 0's size into the cache; may hop to the main thread, so no lock is held.
    if (opened && src && src->count() > 0) originalSize(0);
    return src;
}

std::shared_ptr<platform::PictureSource> ImageSource::openSourceOnce(bool& openedHere) {
    {
        std::lock_guard lock(_stateMutex);
        if (_state != OpenState::closed) return _cgisrc;
    }
    std::unique_lock openLock(_openMutex);
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(_stateMutex);
        if (_state != OpenState::closed) return _cgisrc;
        generation = _generation;
    }
    auto picture = makePictureSource();
    {
        std::lock_guard lock(_stateMutex);
        // A close while the file was read makes this open stale: hand it out, keep nothing.
        if (generation == _generation) {
            _cgisrc = picture;
            _state = picture ? OpenState::open : OpenState::failed;
        }
    }
    openedHere = true;
    return picture;
}

void ImageSource::closeSource() {
    std::shared_ptr<platform::PictureSource> old;
    {
        std::lock_guard lock(_stateMutex);
        old = std::move(_cgisrc);
        _cgisrc = nullptr;
        _state = OpenState::closed;
        ++_generation;
    }
    // A decode still running holds its own share of the decoder; ours goes here.
}

std::optional<platform::PropertyMap> ImageSource::properties(std::int64_t index) {
    auto src = openSource();
    if (!src) return std::nullopt;
    return src->properties(index);
}

std::optional<platform::PropertyMap> ImageSource::shownProperties(std::int64_t index) {
    return properties(index);
}

std::optional<std::vector<platform::PropertyValue>> ImageSource::propertyValues(
    const std::vector<std::string>& keys, std::int64_t index) {
    if (keys.empty()) return std::nullopt;
    auto props = properties(index);
    if (!props) return std::nullopt;
    std::vector<platform::PropertyValue> values;
    values.reserve(keys.size());
    for (const auto& key : keys) {
        const auto* value = platform::findProperty(*props, key);
        values.push_back(value ? *value : platform::PropertyValue());
    }
    return values;
}

std::int64_t ImageSource::orientationOfProperties(const platform::PropertyMap& properties) {
    const platform::PropertyValue* value =
        platform::findProperty(properties, platform::property::orientation);
    if (!value) {
        if (auto tiff = platform::findDictionary(properties, platform::property::tiffDictionary)) {
            value = platform::findProperty(*tiff, platform::property::orientation);
        }
    }
    if (value && value->integer()) return *value->integer();
    return 1;
}

std::int64_t ImageSource::orientation(std::int64_t index) {
    auto props = properties(index);
    return props ? orientationOfProperties(*props) : 1;
}

std::optional<Size> ImageSource::orientedSizeOfProperties(const platform::PropertyMap& properties) {
    const auto* width = platform::findProperty(properties, platform::property::pixelWidth);
    const auto* height = platform::findProperty(properties, platform::property::pixelHeight);
    if (!width || !height || !width->integer() || !height->integer()) return std::nullopt;
    const auto w = static_cast<double>(*width->integer());
    const auto h = static_cast<double>(*height->integer());
    return orientedSize(w, h, orientationOfProperties(properties));
}

Size ImageSource::orientedSize(double width, double height, std::int64_t orientation) {
    // Orientations 5 to 8 include a quarter turn.
    return orientation >= 5 && orientation <= 8 ? Size{height, width} : Size{width, height};
}

Size ImageSource::originalSize(std::int64_t index) {
    // Read before the file is: a reload meanwhile makes what is read here stale.
    const std::uint64_t generation = cacheGeneration();
    if (auto entry = cacheEntry(index)) return entry->originalSize;
    // Opened without the open's own read of frame 0: a read of frame 0 here stores it just
    // below, and reading it twice would post its size to the main thread twice.
    bool opened = false;
    const auto src = openSourceOnce(opened);
    if (!src) return {0, 0};
    if (opened && index != 0 && src->count() > 0) originalSize(0);
    auto props = src->properties(index);
    if (!props) return {0, 0};
    // Not cached when unreadable, so that a later call reads the dictionary again.
    const auto size = orientedSizeOfProperties(*props);
    if (!size) return {0, 0};
    storeSizeIfAbsent(index, *size, generation);
    return *size;
}

Size ImageSource::measurePixelSize() {
    return originalSize(0);
}

PixelSize ImageSource::pixelSize() {
    {
        std::lock_guard lock(_stateMutex);
        if (_pixelSize) return *_pixelSize;
    }
    const std::uint64_t generation = cacheGeneration();
    const PixelSize measured(measurePixelSize());
    std::lock_guard lock(_stateMutex);
    // A size measured across a reload belongs to the old file; the reload sets its own.
    if (cacheGeneration() != generation) return measured;
    // A size not known before opening (an archive picture whose head does not tell it) is
    // measured again once the picture is open.
    if (measured.ratio() == 0 && _state == OpenState::closed) return measured;
    if (!_pixelSize) _pixelSize = measured;
    return *_pixelSize;
}

std::optional<Date> ImageSource::shootDate() {
    {
        std::lock_guard lock(_stateMutex);
        if (_shootDate) return *_shootDate;
    }
    const std::uint64_t generation = cacheGeneration();
    auto props = properties(0);
    const std::optional<Date> date = props ? ExifInfo::shootDate(*props) : std::nullopt;
    std::lock_guard lock(_stateMutex);
    if (cacheGeneration() != generation) return date;
    if (!_shootDate) _shootDate = date;
    return *_shootDate;
}

ImageRefPtr ImageSource::load() {
    return openSource() ? shared_from_this() : nullptr;
}

void ImageSource::reload() {
    closeSource();
    emptyThumbnailCache();
    const PixelSize measured(originalSize(0));
    {
        std::lock_guard lock(_stateMutex);
        _pixelSize = measured;
        // The new file's date is read when asked for, as the first one was.
        _shootDate.reset();
    }
    emit(ImageRefChangeType::reloaded, {});
}

void ImageSource::forgetFile() {
    closeSource();
    emptyThumbnailCache();
    std::lock_guard lock(_stateMutex);
    _pixelSize.reset();
    _shootDate.reset();
}

void ImageSource::unload(const AnyObject& holder) {
    WorkQueue::shared().cancelMatching(holder.get(), static_cast<const ImageRef*>(this),
                                       std::nullopt);
    closeSource();
    emptyThumbnailCache();
}

platform::Image ImageSource::createThumbnail(std::int64_t index, std::int64_t maxPixel,
                                             bool fromImageIfAbsent) {
    auto src = openSource();
    if (!src || index < 0 || index >= src->count()) return {};
    const Size size = originalSize(index);
    const std::int64_t longest = clampToInt64(std::max(size.width, size.height));
    const std::int64_t m = maxPixel > 0 ? std::min(maxPixel, longest) : longest;
    platform::Image image = src->thumbnail(index, m, fromImageIfAbsent);
    decodeDone();
    return image;
}

platform::Image ImageSource::cgImageForSize(std::int64_t index, Size size) {
    const std::int64_t m = clampToInt64(std::max(size.width, size.height));
    // A box with no positive side asks for the full size, as createThumbnail reads a maxPixel
    // of 0; only a full-size cached image can stand for it.
    if (m <= 0) return fullSizeImage(index);
    platform::Image cached = cachedThumbnail(index, m);
    if (cached.isNull()) return createThumbnail(index, m, true);
    const double iw = cached.width();
    const double ih = cached.height();
    const double side = static_cast<double>(m);
    const Size target = iw > ih ? Size{side, side * ih / iw} : Size{side * iw / ih, side};
    auto context = foundation::CGContextMaker::make(platform::Opacity::withAlpha,
                                                    platform::Orientation::yUp, target, 1);
    if (!context) return cached;
    context->drawImage(cached, platform::Rect({0, 0}, target));
    platform::Image redrawn = context->makeImage();
    return redrawn.isNull() ? cached : redrawn;
}

platform::Image ImageSource::fullSizeImage(std::int64_t index) {
    const Size size = originalSize(index);
    const std::int64_t longest = clampToInt64(std::max(size.width, size.height));
    platform::Image cached = longest > 0 ? cachedThumbnail(index, longest) : platform::Image();
    return cached.isNull() ? createThumbnail(index, 0, true) : cached;
}

namespace {

// The longest side a decode asks for: the asked one, never above the picture's (`known`); the
// full size when none is asked. A size not known before the picture is opened (an archive
// picture whose header does not tell it) leaves the asked side to the thumbnail, which reads the
// size once open: a side of 0 would ask for the full size.
std::int64_t sideToDecode(std::optional<std::int64_t> maxPixel, std::int64_t known) {
    const std::int64_t asked = maxPixel.value_or(0);
    if (known <= 0) return asked;
    return asked > 0 ? std::min(asked, known) : known;
}

}  // namespace

platform::Image ImageSource::decode(std::int64_t index, std::optional<std::int64_t> maxPixel) {
    const std::uint64_t generation = cacheGeneration();
    const PixelSize size = index == 0 ? pixelSize() : PixelSize(originalSize(index));
    platform::Image image = createThumbnail(index, sideToDecode(maxPixel, size.maxSide()), false);
    if (!image.isNull()) storeDecoded(index, image, generation);
    return image;
}

void ImageSource::storeDecoded(std::int64_t index, const platform::Image& image,
                               std::uint64_t generation) {
    // A reload or unload while the frame was decoded emptied the cache for a reason (the file
    // changed, or the pool freed the memory): the frame is handed out but not kept.
    setThumbnailIfCurrent(index, image, generation);
}

platform::Image ImageSource::cgImage(std::int64_t index, std::optional<std::int64_t> maxPixel) {
    setCachePriority(0);
    auto cached = cachedThumbnail(index, maxPixel);
    return cached.isNull() ? decode(index, maxPixel) : cached;
}

void ImageSource::loadCGImage(const AnyObject& holder, std::uint64_t priority,
                              std::optional<std::int64_t> maxPixel, WorkCallback callback,
                              WorkAborted aborted) {
    loadFrame(holder, priority, maxPixel, 0, std::move(callback), std::move(aborted));
}

void ImageSource::loadFrame(const AnyObject& holder, std::uint64_t priority,
                            std::optional<std::int64_t> maxPixel, std::int64_t index,
                            WorkCallback callback, WorkAborted aborted) {
    requestImage<ImageSourceLoadCGImageWork>(*this, holder, priority, index,
                                             {index, false, maxPixel, std::nullopt, false, 0},
                                             std::move(callback), std::move(aborted));
}

void ImageSource::preloadCGImage(const AnyObject& holder, std::uint64_t cachePriority,
                                 std::int64_t flag, std::int64_t maxPixel, WorkCallback callback) {
    requestPreload<ImageSourceLoadCGImageWork>(*this, holder, cachePriority, flag,
                                               {0, true, maxPixel, std::nullopt, false, 0},
                                               std::move(callback));
}

void ImageSource::loadCGImageForSize(const AnyObject& holder, std::uint64_t cachePriority,
                                     std::int64_t flag, bool contain, std::int64_t level, Size size,
                                     WorkCallback callback) {
    requestPreload<ImageSourceLoadCGImageWork>(*this, holder, cachePriority, flag,
                                               {0, true, std::nullopt, size, contain, level},
                                               std::move(callback));
}

std::int64_t ImageSource::rotatedOrientation(std::int64_t orientation) {
    switch (orientation) {
        case 1:
            return 8;
        case 2:
            return 5;
        case 3:
            return 6;
        case 4:
            return 7;
        case 5:
            return 4;
        case 6:
            return 1;
        case 7:
            return 2;
        case 8:
            return 3;
        default:
            return 1;
    }
}

bool ImageSource::rotate() {
    if (isArchiveMember()) return false;
    auto src = openSource();
    if (!src || src->typeIdentifier().empty()) return false;
    const auto next = static_cast<int>(rotatedOrientation(orientation(0)));
    const auto written = platform::writeOrientation(path(), next);
    using Result = platform::OrientationWrite::Result;
    if (written.result == Result::noDestination) return false;
    if (written.result == Result::failed) {
        std::printf("[ImageSource.rotate Error]: %s\n", written.error.c_str());
        std::fflush(stdout);
        return false;
    }
    reload();
    return true;
}

}  // namespace gm::imaging
