// SPDX-License-Identifier: MIT
// The solo view's two satellites: the inspector panel with its remembered place, and the
// overview mini-map while the picture overflows.

#include "foundation/config.h"
#include "platform/layers/transaction.h"
#include "solo/image_layer.h"
#include "solo/overview_layer.h"
#include "solo/satellite_placement.h"
#include "solo/solo_view.h"

namespace gm::solo {
namespace {

// Creates, positions and drops the view's inspector panel and mini-map, both of which are built on
// first use and null while hidden. The panel goes first: its frame comes from a position code in
// the host's config, and the mini-map is then laid out around that frame. Dragging moves the panel
// freely, and the drop writes a new code for the next placement.
constexpr double kInspectorZPosition = 9;

}  // namespace

// Also runs on each picture change while the panel is open, so an existing panel is kept and just
// gets the current host and picture.
void SoloView::showInspector() {
    if (!_picInspector) {
        _picInspector = PictureInspector::make();
        // This pointer shares ownership with the view itself but points at its delegate base.
        _picInspector->setInspectorDelegate(std::shared_ptr<PictureInspectorDelegate>(
            self(), static_cast<PictureInspectorDelegate*>(this)));
        _picInspector->layer()->setZPosition(kInspectorZPosition);
    }
    _picInspector->setHost(host());
    addSubview(_picInspector);
    _picInspector->setImageRef(_imageRef);
    placeInspector();
    placeOverview();
}

void SoloView::hideInspector() {
    if (!_picInspector) return;
    _picInspector->removeFromSuperview();
    // Cleared before layout(), so that placement no longer reserves room for the panel.
    _picInspector = nullptr;
    layout();
}

void SoloView::placeInspector() {
    if (!_picInspector) return;
    // Fitting comes first because the rectangle below is computed from the panel's resulting size.
    _picInspector->fitToHostSize();
    const auto h = host();
    foundation::Config* config = h ? h->controllerConfig() : nullptr;
    // Without a host or a config the code falls back to 0.
    const std::int64_t code = config ? config->soloInspectorPosition() : 0;
    _picInspector->setFrame(inspectorRect(code, bounds().size, _picInspector->frame().size));
}

void SoloView::inspectorDragged(PictureInspector& panel, const platform::Event& event) {
    if (event.type == platform::EventType::leftMouseDragged) {
        panel.setFrame(
            draggedInspectorRect(panel.frame(), event.deltaX, event.deltaY, bounds().size));
        return;
    }
    if (event.type != platform::EventType::leftMouseUp) return;
    const auto h = host();
    if (foundation::Config* config = h ? h->controllerConfig() : nullptr) {
        config->setSoloInspectorPosition(dropCode(panel.frame(), bounds().size));
    }
}

void SoloView::showOverview() {
    if (_imageLayer->isEmpty() || !_imageLayer->imageRef()) return removeOverview();
    if (!_overviewLayer) {
        _overviewLayer = OverviewLayer::make();
        layer()->addSublayer(_overviewLayer);
    }
    {
        platform::TransactionScope scope;
        // Without this the layer would animate its new frame and contents. The origin is kept
        // here; placeOverview() sets it.
        platform::Transaction::setDisableActions(true);
        const platform::Size size = overviewSize(_imageLayer->imageRef()->pixelSize());
        _overviewLayer->setFrame({_overviewLayer->frame().origin, size});
        _overviewLayer->setContents(_imageLayer->cgImage());
    }
    _overviewLayer->setTarget(_imageLayer);
}

void SoloView::removeOverview() {
    if (!_overviewLayer) return;
    _overviewLayer->setTarget(nullptr);
    _overviewLayer->removeFromSuperlayer();
    _overviewLayer = nullptr;
    layout();
}

void SoloView::placeOverview() {
    if (!_overviewLayer) return;
    platform::TransactionScope scope;
    platform::Transaction::setDisableActions(true);
    std::optional<platform::Rect> panel;
    if (_picInspector) panel = _picInspector->frame();
    _overviewLayer->setFrame(overviewRect(bounds().size, _overviewLayer->frame().size, panel));
}

}  // namespace gm::solo
