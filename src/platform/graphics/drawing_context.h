// SPDX-License-Identifier: MIT
#pragma once

// An offscreen bitmap with a drawing state, in the manner of a Core Graphics bitmap context:
// device space is y-up pixels from the bottom-left corner; the current transform (CTM) maps user
// space to it. The current path is kept in device space: points are transformed by the CTM in
// force when they are added, and painting a path consumes it. One thread at a time; any thread.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/geometry/geometry.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"

namespace gm::platform {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };
enum class Opacity { opaque, withAlpha };
enum class Orientation { yUp, flipped };
// What painting a path does with it.
enum class PathDrawingMode { fill, evenOddFill, stroke, fillStroke, evenOddFillStroke };
// How painted paths meet what is already drawn: over it, or erasing it where they cover.
enum class BlendMode { normal, clear };
// How `drawImage` orients a picture: `asCoreGraphics` puts the picture's first row at the rect's
// maxY edge in user space (upside down on screen in a flipped context); `upright` always shows
// the first row at the top of the output.
enum class ImageOrientation { asCoreGraphics, upright };

class DrawingContext {
  public:
    // A context of pixelWidth x pixelHeight pixels with the identity CTM (y-up device pixels).
    // An opaque context has no alpha channel and starts black; one with alpha starts transparent.
    // Null when either side is below 1 or the pixels cannot be allocated.
    static std::unique_ptr<DrawingContext> create(int pixelWidth, int pixelHeight, Opacity opacity);
    // A context of `size` points at `scale` pixels per point (each side truncated to whole
    // pixels), flipped (y down from the top edge) or y-up, with user space in points.
    static std::unique_ptr<DrawingContext> create(Size size, double scale, Orientation orientation,
                                                  Opacity opacity);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    int pixelWidth() const;
    int pixelHeight() const;
    bool isOpaque() const;

    // Graphics state: the CTM, colours, line style, alpha and clip.
    void saveGState();
    void restoreGState();
    AffineTransform ctm() const;
    // `t` is applied to user-space points before the current CTM.
    void concat(const AffineTransform& t);
    void translate(double x, double y);
    void scale(double sx, double sy);
    void rotate(double radians);

    void setFillColor(Color color);
    void setStrokeColor(Color color);
    Color fillColor() const;
    Color strokeColor() const;
    void setLineWidth(double width);  // in user space, at the CTM in force when stroking
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setLineDash(double phase, std::vector<double> lengths);  // empty lengths: solid
    // Multiplies every paint and image drawn from now on (0 to 1).
    void setAlpha(double alpha);
    void setSmoothImages(bool smooth);
    // Applies to path fills and strokes; part of the saved state.
    void setBlendMode(BlendMode mode);

    // The current path (device space; not part of the saved state).
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadTo(Point control, Point end);
    void addArc(Point center, double radius, double startAngle, double endAngle,
                ArcDirection direction);
    void addArcToPoint(Point p1, Point p2, double radius);
    void closePath();
    void addRect(const Rect& rect);
    void addEllipse(const Rect& rect);
    void addPath(const Path& path);
    bool isPathEmpty() const;
    // The current path's bounds in user space (at the current CTM).
    Rect pathBoundingBox() const;

    // Painting the current path; each empties it.
    void fillPath(FillRule rule = FillRule::nonZero);
    void strokePath();
    void drawPath(PathDrawingMode mode);
    // Intersects the clip with the current path and empties it.
    void clip(FillRule rule = FillRule::nonZero);

    // Shorthands that leave the current path alone.
    void fill(const Rect& rect);
    void stroke(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void fill(const Path& path, FillRule rule = FillRule::nonZero);
    void stroke(const Path& path);
    void clipToRect(const Rect& rect);
    // Makes the pixels under the rect transparent (black in an opaque context).
    void clear(const Rect& rect);

    // Draws the picture stretched into `rect` (user space), at the current alpha and clip.
    void drawImage(const Image& image, const Rect& rect,
                   ImageOrientation orientation = ImageOrientation::asCoreGraphics);
    // Draws one line of text in the fill colour with its baseline starting at `origin` (user
    // space); the glyphs stand upright on screen in both y-up and flipped contexts.
    void drawText(std::string_view text, Point origin, const Font& font);

    // A copy of the pixels drawn so far; drawing may go on afterwards.
    Image makeImage() const;

    struct Impl;

  private:
    explicit DrawingContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace gm::platform
