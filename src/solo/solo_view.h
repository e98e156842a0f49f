// SPDX-License-Identifier: MIT
#pragma once

// The view that shows one picture of a scanner: fitted or at a zoom ratio, anchored, panned by
// drag and wheel, magnified by pinch and press-and-hold; it loads the picture at the screen's
// size, preloads the neighbours in the direction of travel, reloads a changed file, and carries
// the inspector panel and the mini-map. Its one ImageLayer draws the picture. Unflipped (y-up).
// Main thread only; make it with SoloView::make().

#include <functional>
#include <memory>
#include <optional>

#include "imaging/image_ref.h"
#include "platform/views/view.h"
#include "solo/drag_delta.h"
#include "solo/picture_inspector.h"
#include "solo/solo_host.h"
#include "solo/zoom_anchor.h"
#include "sources/scanner.h"

namespace gm::solo {

class ImageLayer;
class OverviewLayer;

class SoloView : public platform::View,
                 public imaging::ImageRefListener,
                 public PictureInspectorDelegate {
  public:
    using Completion = std::function<void(bool)>;
    using FillMode = imaging::PixelSize::FillMode;

    static std::shared_ptr<SoloView> make(const platform::Rect& frame);
    ~SoloView() override;

    // --- host and delegate ---
    void setHost(const std::shared_ptr<SoloHost>& host) { _host = host; }
    std::shared_ptr<SoloHost> host() const { return _host.lock(); }
    void setSoloDelegate(const std::shared_ptr<SoloViewDelegate>& d) { _soloDelegate = d; }

    // --- state ---
    const std::shared_ptr<ImageLayer>& imageLayer() const { return _imageLayer; }
    const std::shared_ptr<sources::Scanner>& scanner() const { return _scanner; }
    const imaging::ImageRefPtr& imageRef() const { return _imageRef; }
    const std::shared_ptr<PictureInspector>& picInspector() const { return _picInspector; }
    const std::shared_ptr<OverviewLayer>& overviewLayer() const { return _overviewLayer; }
    FillMode imageFillMode() const { return _imageFillMode; }
    void setImageFillMode(FillMode mode);
    double zoomRatio() const { return _zoomRatio; }
    const ZoomAnchor& zoomAnchor() const { return _zoomAnchor; }
    bool isOverflow() const { return _isOverflow; }
    void setIsOverflow(bool overflow);
    bool isHoldingZoom() const { return _holdOldZoomRatio.has_value(); }
    bool isLoaded() const;
    bool isBad() const;
    platform::Rect imageFrame();
    bool autoPixelToFit() const;
    void setAutoPixelToFit(bool on);
    bool transparencyGrid() const;
    void setTransparencyGrid(bool on);

    // --- zoom ---
    double currentRatio() const;
    ZoomAnchor anchorAt(platform::Point windowPoint);
    double clampRatio(double ratio) const;
    void zoomBy(std::optional<platform::Point> windowPoint, double delta);
    void zoomTo(std::optional<platform::Point> windowPoint, double ratio);
    void setZoom(std::optional<ZoomAnchor> anchor, double ratio);
    bool holdZoom(platform::Point windowPoint);
    void releaseHoldZoom();
    void notifyZoomChanged();
    // A trackpad pinch at a window point (magnification: the change of scale).
    void magnify(platform::Point windowPoint, double magnification);

    // --- display and preload ---
    void show(const imaging::ImageRefPtr& picture, const std::shared_ptr<sources::Scanner>& scanner,
              Completion completion = nullptr);
    void display(const imaging::ImageRefPtr& picture, Completion completion, bool force);
    void reload(Completion completion = nullptr);
    void notifyPictureChanged();
    void planPreload(std::int64_t previousIndex);
    void schedulePreload(std::int64_t start, std::int64_t step, std::int64_t keep);
    void cancelPreload();
    void preload(std::int64_t start, std::int64_t step, std::int64_t keep);
    void imageRefChanged(const imaging::ImageRefPtr& ref, imaging::ImageRefChangeType type,
                         const std::any& data) override;

    // --- satellites ---
    void showInspector();
    void hideInspector();
    void placeInspector();
    // A drag of the panel (left-mouse-dragged) or its drop (left-mouse-up).
    void inspectorDragged(PictureInspector& panel, const platform::Event& event) override;
    void showOverview();
    void removeOverview();
    void placeOverview();

    // --- placement ---
    void placeImage(platform::Size size);
    void moveImage(platform::Point origin, std::optional<platform::Size> size = std::nullopt);
    platform::Rect dragHandleRect() const;
    platform::Rect leftZoneRect();
    platform::Rect rightZoneRect();

    // --- view ---
    void layout() override;
    void mouseDown(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;
    void mouseDragged(const platform::Event& event) override;
    void mouseMoved(const platform::Event& event) override;
    void scrollWheel(const platform::Event& event) override;
    // A pinch zooms at its place.
    void magnifyWithEvent(const platform::Event& event) override {
        magnify(event.locationInWindow, event.magnification);
    }

    explicit SoloView(const platform::Rect& frame);

  private:
    std::shared_ptr<SoloView> self();
    imaging::AnyObject holder();
    std::shared_ptr<imaging::ImageRefListener> asListener();
    std::optional<imaging::PixelSize> pictureSize() const;
    std::optional<platform::Size> screenSize() const;
    std::int64_t decodeSize();
    std::int64_t indexIn(const imaging::ImageRefPtr& picture) const;
    void displayed(const imaging::ImageRefPtr& picture, bool ok, std::int64_t previousIndex,
                   bool reloaded, const Completion& completion);
    void updateCursor(platform::Point point);

    std::shared_ptr<PictureInspector> _picInspector;
    std::weak_ptr<SoloViewDelegate> _soloDelegate;
    std::weak_ptr<SoloHost> _host;
    std::shared_ptr<ImageLayer> _imageLayer;
    std::shared_ptr<sources::Scanner> _scanner;
    imaging::ImageRefPtr _imageRef;
    std::shared_ptr<OverviewLayer> _overviewLayer;
    FillMode _imageFillMode = FillMode::containIn;
    double _zoomRatio = 0;
    ZoomAnchor _zoomAnchor = ZoomAnchor::center;
    std::optional<std::pair<double, ZoomAnchor>> _holdOldZoomRatio;
    bool _isOverflow = false;
    bool _needsLayout = false;
    bool _closedHand = false;
    DragDelta _drag;
};

}  // namespace gm::solo
