// SPDX-License-Identifier: MIT
#pragma once

// The zoom mini-map of the solo view: the whole picture small, everything outside the part the
// view shows dimmed, and the zoom as a percentage along its lower edge. It follows its target
// picture layer's frame by itself; its own frame and contents are set by the solo view.
// Main thread only; make it with OverviewLayer::make().

#include <memory>

#include "platform/layers/layer.h"
#include "platform/layers/shape_layer.h"
#include "widgets/label_layer.h"

namespace gm::solo {

class ImageLayer;

class OverviewLayer : public platform::Layer {
  public:
    static std::shared_ptr<OverviewLayer> make();
    ~OverviewLayer() override;

    const std::shared_ptr<ImageLayer>& target() const { return _target; }
    // A different target moves the frame observation and updates the mini-map.
    void setTarget(const std::shared_ptr<ImageLayer>& target);
    const platform::Rect& markRect() const { return _markRect; }
    void setMarkRect(const platform::Rect& mark);
    const std::shared_ptr<widgets::LabelLayer>& labelLayer() const { return _labelLayer; }
    const std::shared_ptr<platform::ShapeLayer>& shapeLayer() const { return _shapeLayer; }

    void update();
    void updateLabel(double ratio);
    // The mark for a picture at `pictureFrame` in a view of `viewSize` (both in the picture's
    // superlayer's coordinates).
    void updateMark(const platform::Rect& pictureFrame, platform::Size viewSize);

    // Frame changes lay the mini-map out again.
    void setFrame(const platform::Rect& frame);

  protected:
    struct Passkey {};

  public:
    explicit OverviewLayer(Passkey);

  private:
    void layoutSublayers();
    bool markFromTarget();

    std::shared_ptr<ImageLayer> _target;
    std::shared_ptr<platform::ShapeLayer> _shapeLayer;
    std::shared_ptr<widgets::LabelLayer> _labelLayer;
    platform::Rect _markRect;
};

}  // namespace gm::solo
