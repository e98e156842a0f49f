// SPDX-License-Identifier: MIT
#pragma once

// The card of a folder or a zip archive: a light blue folder (sand-coloured archive) icon,
// with a preview of the first pictures inside it (the first upright in a frame, up to four
// more as a tilted stack behind it), and the name (with the archive's size) as its title. It
// holds its scanner weakly and is invalid once the scanner has gone. Main thread only; make it
// with ThumbnailFolder::make.

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/layers/shape_layer.h"
#include "sources/scanner.h"
#include "thumbnails/folder_icon.h"
#include "thumbnails/thumbnail_card.h"

namespace gm::thumbnails {

class ThumbnailFolder : public ThumbnailCard {
  public:
    // The aspect a folder card takes: the icon's 93 : 86 at a height of 100.
    static constexpr double kAspectWidth = 108.13953488372093;
    static constexpr double kAspectHeight = 100;
    // Pictures shown in all: the front one and four in the stack.
    static constexpr std::size_t kPreviewCount = 5;
    // Longer side of the stacked pictures' decodes, in pixels, and their priorities.
    static constexpr std::int64_t kStackPixels = 300;
    static constexpr std::uint64_t kStackPriority = 10;
    static constexpr std::uint64_t kFrontPriority = 4;
    // No preview starts while the shared queue's works take longer than this on average.
    static constexpr double kSlowQueueSeconds = 1.0;

    static std::shared_ptr<ThumbnailFolder> make(const sources::ScannerPtr& scanner);
    ThumbnailFolder();
    ~ThumbnailFolder() override;

    // The title a scanner's card shows: its name, and an archive's size in brackets.
    static std::string titleFor(const sources::ScannerPtr& scanner);

    sources::ScannerPtr scanner() const override { return _scanner.lock(); }
    bool isFolder() const override { return true; }
    bool isZip() const;
    FolderIconKind iconKind() const {
        return isZip() ? FolderIconKind::zip : FolderIconKind::folder;
    }
    // The icon (the thumb layer), the stack and the front picture, each when present.
    std::shared_ptr<platform::ShapeLayer> shapeLayer() const;
    std::shared_ptr<platform::Layer> previewLayer() const;
    std::shared_ptr<solo::ImageLayer> imageLayer() const override;
    // Width / height of the front picture; 0 until it has been opened.
    double imageLayerAspect() const { return _imageLayerAspect; }

    bool isThumbLoaded() const override { return true; }
    bool isInvalid() const override { return !scanner(); }
    void setTransparencyGrid(bool on) override;
    std::optional<std::string> url() const override;
    platform::Image thumbImage() const override;
    void setSmaller(bool smaller) override;
    void layoutParts() override;
    std::uint64_t memoryCost() const override;
    platform::Rect imageFrameInDocument() const override;

    void prepare(Prepared then) override;
    void reload() override {}
    void display(int priority) override;
    void preload(std::uint64_t /*priority*/) override {}
    void unload() override;

    // The preview: started on the first display, removed in the list style and built again
    // when the grid style returns.
    void loadPreview();
    void loadPreviewImages();
    void addPreviewImage(const std::shared_ptr<const sources::ImageList>& images,
                         std::size_t index);
    // Where the preview reads the shared queue's mean work time (seconds); tests put a fixed
    // one in its place, and none restores the queue's own.
    static void setAverageWorkTimeSource(std::function<double()> source);
    static platform::Image composePreview(const platform::Image& previous,
                                          const platform::Image& image, double angle);

  private:
    std::weak_ptr<ThumbnailFolder> weakSelf();
    void createFrontPicture(const imaging::ImageRefPtr& picture);
    void styleFrontPicture(solo::ImageLayer& front) const;
    void removePreview();

    std::weak_ptr<sources::Scanner> _scanner;
    double _imageLayerAspect = 0;
};

}  // namespace gm::thumbnails
