// SPDX-License-Identifier: MIT
#pragma once

// A retained layer: a rect with a background, border, rounded corners, opacity, transform and
// contents image, and sublayers drawn above it clipped to it when it masks to its bounds. The
// hosting view paints the tree. Geometry is in points, y-up unless the hosting view is flipped.
// Main thread only. Layers are shared objects: make them with std::make_shared.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry/geometry.h"
#include "platform/graphics/color.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/image.h"
#include "platform/layers/layer_state.h"
#include "platform/layers/transaction_group.h"

namespace gm::platform {

struct PaintContext;  // the painter a hosting view hands to its layers (platform only)

// Where the contents image goes inside the bounds. Top and bottom are as seen on screen.
enum class ContentsGravity {
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    resize,
    resizeAspect,
    resizeAspectFill,
};

class Layer : public std::enable_shared_from_this<Layer> {
  public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // --- tree ---
    std::shared_ptr<Layer> superlayer() const { return _superlayer.lock(); }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return _sublayers; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();
    void removeAllSublayers();
    // Sublayers drawn from back to front: by zPosition, then in their order.
    std::vector<Layer*> sublayersInDrawingOrder() const;

    // --- geometry (model values; what is on screen may still be animating towards them) ---
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return _model.bounds; }
    void setBounds(const Rect& bounds);
    Point position() const { return _model.position; }
    void setPosition(Point position);
    Point anchorPoint() const { return _model.anchorPoint; }
    void setAnchorPoint(Point anchor);
    AffineTransform transform() const { return _model.transform; }
    void setTransform(const AffineTransform& transform);

    // Called on each sublayer after this layer's bounds changed size, so that sublayers that
    // place themselves can follow. Does nothing unless overridden.
    virtual void resizeWithOldSuperlayerSize(Size oldSize);

    // --- appearance ---
    double opacity() const { return _model.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);
    std::optional<Color> backgroundColor() const { return _model.backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    std::optional<Color> borderColor() const { return _model.borderColor; }
    void setBorderColor(std::optional<Color> color);
    double borderWidth() const { return _model.borderWidth; }
    void setBorderWidth(double width);
    double cornerRadius() const { return _model.cornerRadius; }
    void setCornerRadius(double radius);
    bool masksToBounds() const { return _masksToBounds; }
    void setMasksToBounds(bool masks);
    const Image& contents() const { return _contents; }
    void setContents(Image image);
    ContentsGravity contentsGravity() const { return _contentsGravity; }
    void setContentsGravity(ContentsGravity gravity);
    // Pixels per point of the contents image (the backing scale it was made for).
    double contentsScale() const { return _contentsScale; }
    void setContentsScale(double scale);
    // Draws the contents image as a pattern instead of once: copies of it laid edge to edge from
    // the visual top-left corner of an area this many contents pixels large, which the gravity
    // places in the bounds as it would an image of that size. Only the part of the area inside
    // the bounds is drawn, whether the layer clips or not; the cost follows the pixels painted,
    // not the area. None (the default): the image is placed once.
    const std::optional<Size>& contentsPatternArea() const { return _contentsPatternArea; }
    void setContentsPatternArea(std::optional<Size> area);
    // A soft shadow of the layer's rounded bounds, drawn below it: shown when the opacity is
    // above 0. The offset is in the layer's coordinates (y-up: negative y falls downward on
    // screen); the radius is the blur's reach in points.
    std::optional<Color> shadowColor() const { return _shadow.color; }
    void setShadowColor(std::optional<Color> color);
    double shadowOpacity() const { return _shadow.opacity; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return _shadow.offset; }
    void setShadowOffset(Size offset);
    double shadowRadius() const { return _shadow.radius; }
    void setShadowRadius(double radius);

    // Higher values are drawn above lower ones among siblings (0 unless set).
    double zPosition() const { return _zPosition; }
    void setZPosition(double z);
    // Whether y grows downward in this layer's tree: the hosting view sets it on the root layer
    // from its own flippedness, and every layer of the tree reads it from there.
    bool isGeometryFlipped() const;
    void setGeometryFlipped(bool flipped);
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // --- display ---
    // Marks the drawn content stale (it is drawn again before the next paint) and asks the
    // hosting view to paint again.
    void setNeedsDisplay();
    // Content drawn by code: called with a context the size of the bounds (in points, at the
    // backing scale, y-up or flipped as the hosting view is, user space = bounds coordinates)
    // whenever the content is stale. The result is kept until setNeedsDisplay or a new size.
    void setDrawer(std::function<void(DrawingContext&)> drawer);
    // Set by the hosting view on its root layer: called when anything in the tree changed,
    // with the area to paint again in the view's coordinates (points, the root layer's
    // superlayer space): where the changed layers were and where they are now.
    void setDisplayObserver(std::function<void(const Rect&)> observer);
    // Set with the observer: whether anything shows the tree now. A tree that nothing shows
    // works out no areas to paint (building a large hidden view changes thousands of layers).
    void setDisplayGate(std::function<bool()> gate);

    // --- animation ---
    // The values on screen now: the model with running animations applied.
    LayerState presentation() const;
    bool hasAnimations() const { return !_animations.empty(); }
    // Ends every running animation of this layer at its model values.
    void removeAllAnimations();
    // Moves the animations to `time` (seconds of the clock); collects the transaction groups
    // of those that finished. Returns whether any is still running. Called by the animator.
    bool advanceAnimations(double time, std::vector<TransactionGroups>& finished);

    // --- geometry queries ---
    // Converts a point in this layer's coordinates to its superlayer's, and back.
    Point convertToSuperlayer(Point point) const;
    Point convertFromSuperlayer(Point point) const;
    // The deepest visible layer under `point`, given in the superlayer's coordinates.
    std::shared_ptr<Layer> hitTest(Point point);

    // Draws this layer's own content between its contents image and its sublayers, in its own
    // coordinates. Subclasses inside the platform layer (shape and text layers) override it.
    virtual void paintOwnContent(PaintContext& context) const;
    // The rect, in its own coordinates, that the layer's own drawing may cover: its bounds,
    // unless its own content reaches beyond them.
    virtual Rect paintBounds(const Rect& bounds) const { return bounds; }

  protected:
    // Asks the hosting view to paint this layer's area again without marking drawn content
    // stale.
    void invalidate() const;

  private:
    struct Animation {
        LayerProperty property;
        LayerState from;
        LayerState to;
        double start = 0;
        double duration = 0;
        TimingFunction timing = TimingFunction::linear;
        double paced = 0;
        TransactionGroups groups;
        bool done = false;
    };

    void change(std::initializer_list<LayerProperty> properties,
                const std::function<void(LayerState&)>& mutate);
    void resizeSublayers(Size oldSize);
    void dropAnimations(std::initializer_list<LayerProperty> properties);
    void adopt(const std::shared_ptr<Layer>& layer);
    AffineTransform toSuperlayerTransform() const;
    // The root's display observer with the presentation transform from this layer's
    // coordinates to the view's; no observer when the tree is not shown.
    std::shared_ptr<const Layer> rootObserver(AffineTransform& superToView) const;
    // Unites into `old` the areas the subtree had at the last look and into `now` the ones it
    // has now, and remembers the new ones.
    void collectAreas(const AffineTransform& superToView, Rect& old, Rect& now) const;

    LayerState _model;
    std::vector<Animation> _animations;
    bool _hidden = false;
    bool _masksToBounds = false;
    Image _contents;
    ContentsGravity _contentsGravity = ContentsGravity::resize;
    double _contentsScale = 1;
    std::optional<Size> _contentsPatternArea;
    double _zPosition = 0;
    bool _geometryFlipped = false;
    std::string _name;
    std::weak_ptr<Layer> _superlayer;
    std::vector<std::shared_ptr<Layer>> _sublayers;
    std::function<void(const Rect&)> _displayObserver;
    std::function<bool()> _displayGate;
    // The area the layer's own drawing covered at the last change (view coordinates).
    mutable Rect _shownArea;
    std::function<void(DrawingContext&)> _drawer;
    struct DrawnContent {
        Image image;
        Size size;
        double scale = 0;
        Orientation orientation = Orientation::yUp;
        bool stale = true;
    };
    mutable DrawnContent _drawn;
    struct Shadow {
        std::optional<Color> color = Color{0, 0, 0, 1};
        double opacity = 0;
        Size offset{0, -3};
        double radius = 3;
    };
    Shadow _shadow;
    // The blurred shape last made, and what it was made for.
    struct ShadowPicture {
        Image image;
        Size size;
        double cornerRadius = 0;
        double radius = 0;
        double scale = 0;
        Color color;
    };
    mutable ShadowPicture _shadowPicture;
    friend struct LayerShadowAccess;
    friend const Image& drawnContentOf(const Layer& layer, Size size, double scale,
                                       Orientation orientation);
};

// The layer's drawn content for a bounds size, backing scale and orientation, drawn again when
// stale; a null image when the layer has no drawer.
const Image& drawnContentOf(const Layer& layer, Size size, double scale, Orientation orientation);

}  // namespace gm::platform
