// SPDX-License-Identifier: MIT
#pragma once

// The image reference of an SVG picture file: keeps the file's text, measures it with the SVG
// size reader, and renders it into frame 0 of the frame cache through a work on the shared
// queue. The text and the size are filled once, under the reference's own lock, by whichever
// thread first needs them.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "imaging/image_ref.h"

namespace gm::imaging {

class ImageSVG : public ImageRef {
  public:
    // The largest SVG file read, in bytes; a larger one counts as unreadable.
    static constexpr std::uint64_t kMaxTextBytes = 64ull << 20;

    ImageSVG(std::string path, ImageRefType ext, std::uint64_t fileSize,
             std::optional<Date> creationDate, std::optional<Date> addDate);
    ImageSVG(std::string path, ImageRefType ext, FactsOnUse);
    ~ImageSVG() override;

    std::optional<Date> shootDate() override { return std::nullopt; }
    bool isLoaded() const override;
    PixelSize pixelSize() override;

    // The file's text, read on first use; empty when unreadable.
    std::string svgXml();

    ImageRefPtr load() override;
    // Reads the text again and tells the listeners, as a raster picture does: a view of a
    // picture deleted or rewritten on disk draws it again (and finds it gone). Keeps the pixel
    // size.
    void reload() override;
    void unload(const AnyObject& holder) override;

    void loadCGImage(const AnyObject& holder, std::uint64_t priority,
                     std::optional<std::int64_t> maxPixel, WorkCallback callback,
                     WorkAborted aborted) override;
    void preloadCGImage(const AnyObject& holder, std::uint64_t cachePriority, std::int64_t flag,
                        std::int64_t maxPixel, WorkCallback callback) override;
    void loadCGImageForSize(const AnyObject& holder, std::uint64_t cachePriority, std::int64_t flag,
                            bool contain, std::int64_t level, Size size,
                            WorkCallback callback) override;

  protected:
    // Forgets the text and the frames, keeping the pixel size as a reload does.
    void forgetFile() override;
    // Reads the file's text (the step tests interrupt); absent when unreadable.
    virtual std::optional<std::string> readText();

  private:
    AnyObject asTarget() { return std::static_pointer_cast<ImageRef>(shared_from_this()); }

    // Forgets the text (reload and unload); a read still running then stores nothing.
    void forgetText();

    mutable std::mutex _textMutex;
    std::optional<std::string> _svgXml;
    // Raised by every forgetting of the text, so that a read racing it keeps nothing stale.
    std::uint64_t _textGeneration = 0;
    std::optional<PixelSize> _pixelSize;
    // One read of the file at a time.
    std::mutex _loadMutex;
};

// Reads a whole XML file as UTF-8 text, in the encoding the document names (a byte-order mark
// dropped, its declaration then naming UTF-8); absent when it cannot be read, is larger than
// `maxBytes`, or does not decode in its encoding.
std::optional<std::string> readXmlText(const std::string& path, std::uint64_t maxBytes);

}  // namespace gm::imaging
