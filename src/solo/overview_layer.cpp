// SPDX-License-Identifier: MIT
#include "solo/overview_layer.h"

#include "foundation/fonts.h"
#include "platform/layers/transaction.h"
#include "solo/image_layer.h"
#include "solo/overview_mark.h"

namespace gm::solo {
namespace {

// The percentage strip along the lower edge, in points.
constexpr double kLabelHeight = 30;
constexpr double kCornerRadius = 6;

}  // namespace

// The percentage's one style: white 14-point text, centred.
const widgets::Style& overviewLabelStyle() {
    static const widgets::Style style(widgets::Style::Init{
        .color = platform::Color{1, 1, 1, 1},
        .font = foundation::systemFont14(),
        .alignment = platform::TextAlignment::center,
    });
    return style;
}

OverviewLayer::OverviewLayer(Passkey)
    : _shapeLayer(std::make_shared<platform::ShapeLayer>()),
      _labelLayer(widgets::LabelLayer::make(widgets::LabelIcon(), std::nullopt, false,
                                            overviewLabelStyle())) {}

std::shared_ptr<OverviewLayer> OverviewLayer::make() {
    auto layer = std::make_shared<OverviewLayer>(Passkey{});
    layer->setOpacity(0.9);
    // A starting value: each layout sets the radius again to suit the overview's size.
    layer->setCornerRadius(kCornerRadius);
    // The mark reaches past the overview where the view shows more than the picture; the mask cuts
    // that part off.
    layer->setMasksToBounds(true);
    layer->_shapeLayer->setFillColor(platform::Color{0, 0, 0, 0.6});
    // With even-odd, a point inside both the outer rect and the mark counts twice and stays clear,
    // so only the surroundings are dimmed.
    layer->_shapeLayer->setFillRule(platform::FillRule::evenOdd);
    layer->_shapeLayer->setStrokeColor(std::nullopt);
    layer->addSublayer(layer->_shapeLayer);
    layer->addSublayer(layer->_labelLayer);
    return layer;
}

OverviewLayer::~OverviewLayer() {
    // The target may outlive this layer and lists its observers by owner address, so the entry has
    // to go with the owner.
    if (_target) _target->observeFrame(this, nullptr);
}

void OverviewLayer::setTarget(const std::shared_ptr<ImageLayer>& target) {
    if (target == _target) return;
    if (_target) _target->observeFrame(this, nullptr);
    _target = target;
    if (_target) {
        // The overview owns its target, so an observer that owned the overview would close a cycle
        // and neither would be freed. shared_from_this() needs a shared_ptr to hold the layer
        // already, as after make().
        std::weak_ptr<OverviewLayer> weak =
            std::static_pointer_cast<OverviewLayer>(shared_from_this());
        _target->observeFrame(this, [weak] {
            if (auto overview = weak.lock()) overview->update();
        });
    }
    update();
}

void OverviewLayer::update() {
    // Until the target sits in a superlayer there is no view to compare it with, and the label and
    // mark stay as they are.
    if (!_target || !_target->superlayer()) return;
    const double w = _target->bounds().width();
    // Points shown per picture pixel: 4000 pixels across 1000 points give 0.25, "25 %". Without a
    // picture reference the width is compared with itself, and the floor of 1 keeps a zero width
    // from dividing by zero.
    const double p = _target->imageRef() ? _target->imageRef()->pixelSize().width() : w;
    updateLabel(w / std::max(1.0, p));
    markFromTarget();
}

bool OverviewLayer::markFromTarget() {
    if (!_target) return false;
    auto superlayer = _target->superlayer();
    if (!superlayer) return false;
    updateMark(_target->frame(), superlayer->bounds().size);
    return true;
}

void OverviewLayer::updateLabel(double ratio) {
    _labelLayer->setText(zoomPercentText(ratio));
    _labelLayer->refresh();
}

void OverviewLayer::updateMark(const platform::Rect& pictureFrame, platform::Size viewSize) {
    const platform::Rect mark = overviewMark(pictureFrame, viewSize, frame().size);
    // An unchanged mark needs no new path. The zero rect is passed on even when it is stored
    // already, so that the dimming is cleared.
    if (mark == platform::Rect() || mark != _markRect) setMarkRect(mark);
}

void OverviewLayer::setMarkRect(const platform::Rect& mark) {
    _markRect = mark;
    if (mark == platform::Rect()) {
        _shapeLayer->setPath(platform::Path());
        return;
    }
    platform::Path path;
    path.addRect(bounds());
    const platform::Size corner = markCornerSize(mark);
    path.addRoundedRect(mark, corner.width, corner.height);
    _shapeLayer->setPath(path);
}

void OverviewLayer::setFrame(const platform::Rect& frame) {
    platform::Layer::setFrame(frame);
    layoutSublayers();
}

void OverviewLayer::layoutSublayers() {
    platform::TransactionScope scope;
    platform::Transaction::setDisableActions(true);
    setCornerRadius(overviewCornerRadius(frame().size));
    // The mark is in overview points and has to follow a resize: when the width grows from 200 to
    // 300, an edge at 50 moves to 75. On the first layout the shape layer still has its zero
    // frame, and the mark is left alone.
    if (_shapeLayer->frame() != platform::Rect()) markFromTarget();
    // The label is a strip along y = 0, the lower edge in the unflipped solo view.
    _labelLayer->setFrame({0, 0, frame().width(), kLabelHeight});
    _labelLayer->layoutSublayers();
    _shapeLayer->setFrame(bounds());
}

}  // namespace gm::solo
