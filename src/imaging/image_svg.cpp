// SPDX-License-Identifier: MIT
#include "imaging/image_svg.h"

#include <algorithm>

#include "imaging/image_ref_pool.h"
#include "imaging/image_ref_requests.h"
#include "imaging/image_svg_load_work.h"
#include "imaging/saturating.h"
#include "imaging/svg_xml_parser.h"
#include "imaging/work_queue.h"
#include "platform/files/regular_file.h"
#include "platform/text/xml_encoding.h"

namespace gm::imaging {

// Keeps one SVG file's text and pixel size, filled on first use, and hands renders to works. A
// work's run calls svgXml and pixelSize, which both go through load, the one place that stores
// text. Forgetting the text raises a generation number; load and pixelSize note it before their
// slow step and store nothing if it has moved since.
std::optional<std::string> readXmlText(const std::string& path, std::uint64_t maxBytes) {
    // A FIFO or a device under an SVG name is refused, never waited on or read forever.
    auto file = platform::RegularFile::open(path);
    // A file of exactly maxBytes still passes. The limit goes to readAll as well, because the file
    // can grow after this check.
    if (!file || file->size() > maxBytes) return std::nullopt;
    auto read = file->readAll(maxBytes);
    if (!read) return std::nullopt;
    // The size reader and librsvg both get the one UTF-8 text, so that they read it alike.
    return platform::xmlDocumentAsUtf8(*read);
}

ImageSVG::ImageSVG(std::string path, ImageRefType ext, std::uint64_t fileSize,
                   std::optional<Date> creationDate, std::optional<Date> addDate)
    : ImageRef(std::move(path), ext, fileSize, creationDate, addDate) {}

ImageSVG::ImageSVG(std::string path, ImageRefType ext, FactsOnUse)
    : ImageRef(std::move(path), ext, FactsOnUse{}) {}

ImageSVG::~ImageSVG() {
    ImageRefPool::scheduleTrim();
}

bool ImageSVG::isLoaded() const {
    std::lock_guard lock(_textMutex);
    // True after a failed read too, since that stores an empty string rather than nothing.
    return _svgXml.has_value();
}

std::optional<std::string> ImageSVG::readText() {
    return readXmlText(path(), kMaxTextBytes);
}

ImageRefPtr ImageSVG::load() {
    // Held through the disk read, so a second caller waits here and then finds the text stored.
    std::lock_guard loadLock(_loadMutex);
    for (;;) {
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(_textMutex);
            if (_svgXml) return shared_from_this();
            generation = _textGeneration;
        }
        // Read without _textMutex, so that isLoaded and forgetText never wait for the disk.
        auto text = readText();
        std::lock_guard lock(_textMutex);
        // Text read across a reload may be the old file's: read again.
        if (generation != _textGeneration) continue;
        // A failed read stores empty text, so the reference counts as loaded from now on.
        _svgXml = text.value_or(std::string());
        // Only the call whose read failed returns null; later ones find the empty text and return
        // the reference, until the text is forgotten.
        return text ? shared_from_this() : nullptr;
    }
}

std::string ImageSVG::svgXml() {
    // The result is ignored: a failed read and a text forgotten before the next lock both give an
    // empty string.
    load();
    std::lock_guard lock(_textMutex);
    return _svgXml.value_or(std::string());
}

PixelSize ImageSVG::pixelSize() {
    {
        std::lock_guard lock(_textMutex);
        if (_pixelSize) return *_pixelSize;
    }
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(_textMutex);
        generation = _textGeneration;
    }
    // Measured unlocked, because svgXml takes _textMutex itself and the mutex is not recursive.
    const PixelSize measured = SVGXmlParser::pixelSizeOf(svgXml());
    std::lock_guard lock(_textMutex);
    if (generation != _textGeneration) return measured;
    // When two threads measure at once, the first size stored wins and both return it.
    if (!_pixelSize) _pixelSize = measured;
    return *_pixelSize;
}

void ImageSVG::forgetText() {
    std::lock_guard lock(_textMutex);
    _svgXml.reset();
    ++_textGeneration;
}

void ImageSVG::reload() {
    forgetFile();
    load();
    // Sent after the new read and even when it failed, so listeners learn of a vanished file too.
    emit(ImageRefChangeType::reloaded, {});
}

void ImageSVG::forgetFile() {
    forgetText();
    emptyThumbnailCache();
}

void ImageSVG::unload(const AnyObject& holder) {
    // Works are cancelled before the text is forgotten. The pointer is passed as ImageRef, the
    // type under which works hold their target.
    WorkQueue::shared().cancelMatching(holder.get(), static_cast<const ImageRef*>(this),
                                       std::nullopt);
    forgetFile();
}

void ImageSVG::loadCGImage(const AnyObject& holder, std::uint64_t priority,
                           std::optional<std::int64_t> maxPixel, WorkCallback callback,
                           WorkAborted aborted) {
    requestImage<ImageSVGLoadCGImageWork>(*this, holder, priority, 0,
                                          {false, maxPixel, std::nullopt, false, 0},
                                          std::move(callback), std::move(aborted));
}

void ImageSVG::preloadCGImage(const AnyObject& holder, std::uint64_t cachePriority,
                              std::int64_t flag, std::int64_t maxPixel, WorkCallback callback) {
    requestPreload<ImageSVGLoadCGImageWork>(*this, holder, cachePriority, flag,
                                            {true, maxPixel, std::nullopt, false, 0},
                                            std::move(callback));
}

void ImageSVG::loadCGImageForSize(const AnyObject& holder, std::uint64_t cachePriority,
                                  std::int64_t flag, bool contain, std::int64_t level, Size size,
                                  WorkCallback callback) {
    // With no maxPixel the render takes the picture's own size: a 24 x 24 picture asked for an 800
    // x 600 box is drawn at 24 x 24.
    requestPreload<ImageSVGLoadCGImageWork>(*this, holder, cachePriority, flag,
                                            {true, std::nullopt, size, contain, level},
                                            std::move(callback));
}

}  // namespace gm::imaging
