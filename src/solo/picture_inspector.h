// SPDX-License-Identifier: MIT
#pragma once

// The information panel over the solo view's picture: the file name (a click reveals the file),
// a close icon, a table of file and EXIF facts and, for pictures with a GPS position, a map with
// a pin. Dragging the panel moves it; its delegate places it and stores where it was dropped.
// Flipped (y grows downward). Main thread only; make it with PictureInspector::make().

#include <memory>
#include <optional>
#include <string>

#include "imaging/exif_info.h"
#include "imaging/image_ref.h"
#include "platform/map/map_view.h"
#include "platform/views/view.h"
#include "solo/drag_delta.h"
#include "solo/solo_host.h"
#include "widgets/icon_layer.h"
#include "widgets/label_layer.h"
#include "widgets/table/table_view.h"

namespace gm::solo {

class PictureInspector;

class PictureInspectorDelegate {
  public:
    virtual ~PictureInspectorDelegate() = default;
    // A left-mouse-dragged event of a drag, or the left-mouse-up that ends it.
    virtual void inspectorDragged(PictureInspector& panel, const platform::Event& event) = 0;
};

class PictureInspector : public platform::View {
  public:
    static constexpr double kNameHeight = 35;
    static constexpr double kMapHeight = 150;
    static constexpr double kCloseSide = 12;

    static std::shared_ptr<PictureInspector> make();

    bool isFlipped() const override { return true; }
    void setInspectorDelegate(const std::shared_ptr<PictureInspectorDelegate>& d) {
        _inspectorDelegate = d;
    }
    void setHost(const std::shared_ptr<SoloHost>& host) { _host = host; }

    const imaging::ImageRefPtr& imageRef() const { return _imageRef; }
    // Another picture (or none) rebuilds the panel, and so does the same one when the panel was
    // filled before it was open (its details are read once it is).
    void setImageRef(const imaging::ImageRefPtr& ref);
    void update();
    // Sizes the table and the panel for the rows shown, within limits taken from the host's
    // size; the origin is the host's business.
    void fitSize();
    // Fits the panel again when its host changed size since the last fit: the window fits
    // itself to a new picture only after the panel was filled for it.
    void fitToHostSize();

    const std::shared_ptr<widgets::TableView>& tableView() const { return _tableView; }
    const std::shared_ptr<platform::MapView>& mapView() const { return _mapView; }
    const std::optional<imaging::GpsPosition>& mapPin() const { return _mapPin; }
    std::string nameText() const { return _nameLabel->text().value_or(""); }
    const std::shared_ptr<widgets::LabelLayer>& nameLabel() const { return _nameLabel; }
    platform::Rect nameFrame() const;
    platform::Rect closeFrame() const;

    void layout() override;
    void mouseDown(const platform::Event& event) override;
    void mouseDragged(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;
    void mouseMoved(const platform::Event& event) override;

    PictureInspector();

  private:
    void updateMap(const std::optional<imaging::GpsPosition>& gps);
    double nameFitWidth() const;

    std::weak_ptr<PictureInspectorDelegate> _inspectorDelegate;
    std::weak_ptr<SoloHost> _host;
    std::shared_ptr<widgets::TableView> _tableView;
    std::shared_ptr<widgets::LabelLayer> _nameLabel;
    std::shared_ptr<widgets::IconLayer> _closeBtn;
    std::shared_ptr<platform::MapView> _mapView;
    std::optional<imaging::GpsPosition> _mapPin;
    imaging::ImageRefPtr _imageRef;
    bool _unopened = false;  // the panel was filled while its picture was not open
    std::optional<platform::Size> _fittedHostSize;  // the host's size at the last fit
    bool _dragged = false;
    DragDelta _drag;
};

}  // namespace gm::solo
