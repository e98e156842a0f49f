// SPDX-License-Identifier: MIT
#pragma once

// A rectangle of a window that hosts one layer tree and receives input: the base of every view
// of the interface. Frames are in the superview's coordinates (points, y-up unless the
// superview is flipped). Input hooks pass unhandled events up to the superview and at the top
// to the window. Main thread only. Views are shared objects: make them with std::make_shared.
//
// A view made with Hosting::onDemand has no widget until something needs one (a subview with a
// widget, the keyboard focus, a cursor, a tool tip, tracking, a drag, or platform code asking
// for its host). Until then its nearest ancestor with a widget draws it, beneath that
// ancestor's subviews that have widgets, and passes it the presses, wheels and pointer arrivals
// over it. Its subviews have no widgets either: a widget needs its superview's.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"
#include "platform/layers/layer.h"
#include "platform/views/event.h"

namespace gm::platform {

class Window;

// How a view follows its superview's size changes: the flexible margins and sides.
enum class AutoresizingMask : unsigned {
    none = 0,
    minXMargin = 1,
    widthSizable = 2,
    maxXMargin = 4,
    minYMargin = 8,
    heightSizable = 16,
    maxYMargin = 32,
};
constexpr AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b) {
    return static_cast<AutoresizingMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(AutoresizingMask mask, AutoresizingMask flag) {
    return (static_cast<unsigned>(mask) & static_cast<unsigned>(flag)) != 0;
}

enum class DragOperation { none, copy, move, link };

// Whether a view makes its widget with itself or only once one is needed. Thousands of small
// views (the rows and text cells of a table) cost thousands of widgets otherwise.
enum class Hosting { own, onDemand };

// What is dragged over a view: local file paths, and where the pointer is in the view.
struct DragInfo {
    std::vector<std::string> paths;
    Point location;  // the view's coordinates
    ModifierFlags modifierFlags = ModifierFlags::none;
};

// What a tracking area reports, and when.
enum class TrackingOptions : unsigned {
    none = 0,
    mouseEnteredAndExited = 1,  // mouseEntered and mouseExited as the pointer crosses its edge
    mouseMoved = 2,             // mouseMoved while the pointer is inside
    activeInKeyWindow = 4,      // only while the view's window is the key window
    activeAlways = 8,
    inVisibleRect = 16,  // the area follows the view's bounds; its own rect is ignored
};
constexpr TrackingOptions operator|(TrackingOptions a, TrackingOptions b) {
    return static_cast<TrackingOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(TrackingOptions options, TrackingOptions flag) {
    return (static_cast<unsigned>(options) & static_cast<unsigned>(flag)) != 0;
}

// A rect of a view (its coordinates) whose crossings the view is told about.
struct TrackingArea {
    Rect rect;
    TrackingOptions options = TrackingOptions::none;
    const void* owner = nullptr;  // compared by identity only
    bool inside = false;          // the pointer was inside at the last look
};

enum class CursorShape {
    arrow,
    pointingHand,
    openHand,
    closedHand,
    iBeam,
    resizeLeftRight,
    resizeUpDown,
    crosshair
};

class View : public std::enable_shared_from_this<View> {
  public:
    View();
    explicit View(const Rect& frame);
    View(const Rect& frame, Hosting hosting);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // --- tree ---
    std::shared_ptr<View> superview() const { return _superview.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return _subviews; }
    // Adds on top of the other subviews; a view moves here from any other superview.
    void addSubview(const std::shared_ptr<View>& view);
    // Adds directly below `sibling` (on top when it is not a subview).
    void addSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    // Removes every subview at once. Subviews that nobody else keeps go with their hosts
    // directly: taking a host out of its window walks the window's focus chain in Qt, which
    // removing thousands one by one would pay thousands of times.
    void removeAllSubviews();
    bool isDescendantOf(const View* view) const;
    // The window showing this view, if any.
    std::shared_ptr<Window> window() const;

    // --- geometry ---
    Rect frame() const { return _frame; }
    void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin);
    void setFrameSize(Size size);
    // The view's own coordinates: its size at the origin.
    Rect bounds() const { return {0, 0, _frame.width(), _frame.height()}; }
    virtual bool isFlipped() const { return false; }
    AutoresizingMask autoresizingMask() const { return _autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { _autoresizingMask = mask; }
    bool autoresizesSubviews() const { return _autoresizesSubviews; }
    void setAutoresizesSubviews(bool resizes) { _autoresizesSubviews = resizes; }
    // Moves and sizes this view for its superview's change from `oldSize` by its mask.
    virtual void resizeWithOldSuperviewSize(Size oldSize);
    // Called after the size changed and the subviews were autoresized.
    virtual void layout() {}
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);
    // Observers of the frame: each is told, after every change, the frame before it. An owner
    // removes its observers before it goes.
    using FrameObserver = std::function<void(const Rect& oldFrame)>;
    void addFrameObserver(const void* owner, FrameObserver observer);
    void removeFrameObservers(const void* owner);
    // The opacity of the view with its subviews, 0 to 1.
    double alphaValue() const { return _alphaValue; }
    void setAlphaValue(double alpha);

    // Converts between this view's coordinates and another view's of the same window, or the
    // window's content (y-up) when `view` is null.
    Point convertPointFromView(Point point, const View* view) const;
    Point convertPointToView(Point point, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    // The deepest visible view under `point`, given in the superview's coordinates.
    std::shared_ptr<View> hitTest(Point point);

    // --- display ---
    // The root of this view's layer tree; its frame always equals the view's bounds and its
    // geometry is flipped when the view is.
    const std::shared_ptr<Layer>& layer() const;
    void setNeedsDisplay();
    // The area the view's last paint covered (square points): a measure of repaint cost.
    double lastPaintArea() const;
    // Forgets the last paint's area, so that the next paint can be told apart.
    void resetPaintArea();
    // Pixels per point of the screen the view is on.
    double backingScaleFactor() const;

    // --- input ---
    virtual bool acceptsFirstResponder() const { return false; }
    // Called when the view gains or loses the keyboard focus of its window.
    virtual void becomeFirstResponder() {}
    virtual void resignFirstResponder() {}
    // Mouse moves without a pressed button are delivered only when asked for.
    void setAcceptsMouseMoved(bool accepts);
    bool acceptsMouseMoved() const { return _acceptsMouseMoved; }
    void setCursor(CursorShape shape);
    // A cursor from a picture made at `scale` pixels per point; the hot spot is in points from
    // the picture's top-left corner.
    void setCursor(const Image& image, double scale, Point hotSpot);
    void setToolTip(const std::string& text);

    virtual void mouseDown(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void mouseMoved(const Event& event);
    virtual void rightMouseDown(const Event& event);
    virtual void rightMouseUp(const Event& event);
    virtual void rightMouseDragged(const Event& event);
    virtual void otherMouseDown(const Event& event);
    virtual void otherMouseUp(const Event& event);
    virtual void otherMouseDragged(const Event& event);
    // Enter and exit come from the view's tracking areas only and are not passed on.
    virtual void mouseEntered(const Event& event);
    virtual void mouseExited(const Event& event);
    virtual void scrollWheel(const Event& event);
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    virtual void flagsChanged(const Event& event);
    // A touchpad pinch over the view; passed on up to the window unless a view takes it.
    virtual void magnifyWithEvent(const Event& event);
    // Sends the event to the next responder (the superview's hook for its type, or at the top
    // the window), whatever this view's own hooks do with it.
    void handToNextResponder(const Event& event);

    // --- tracking areas ---
    void addTrackingArea(const Rect& rect, TrackingOptions options, const void* owner);
    // Removes, last first, every area whose owner is that very object.
    void removeTrackingAreasOwnedBy(const void* owner);
    const std::vector<TrackingArea>& trackingAreas() const { return _trackingAreas; }
    // Called when the view's size changed, so that subclasses renew their areas.
    virtual void updateTrackingAreas() {}
    // Looks where the pointer is (view coordinates, or nowhere) and reports crossings.
    void trackPointer(std::optional<Point> location, const Event& cause);

    // --- drag and drop ---
    // A view that accepts file drops is asked about files dragged over it.
    void setAcceptsFileDrops(bool accepts);
    virtual DragOperation draggingEntered(const DragInfo& info);
    virtual DragOperation draggingUpdated(const DragInfo& info);
    virtual void draggingExited() {}
    virtual bool performDragOperation(const DragInfo& info);
    // Starts dragging the files out of the window (a copy or move for the receiver); returns
    // when the drag ends. Call from a mouse-dragged hook.
    DragOperation beginDraggingFiles(const std::vector<std::string>& paths, const Image& image);

    struct Host;  // the hosting QWidget (platform only)
    // The widget, made now when the view had none.
    Host* host() const;
    bool hasHost() const { return _host != nullptr; }

  protected:
    // Called as the pointer comes over the view, before any press it makes there: a view can
    // make what it needs for the press (a text field its selectable text) only when asked.
    virtual void pointerArriving() {}
    // Called before the view is painted, with or without a widget of its own: a view can make
    // the subviews it shows only once it is first drawn. It may add and remove its own subviews,
    // not its superview's.
    virtual void viewWillDraw() {}
    // Called when the part of the window's content that no title bar covers may have changed
    // for this view: the view, or a view above it, joined a window, or the window's title bar
    // showed, hid or changed height (Window::contentLayoutRect).
    virtual void windowContentLayoutChanged() {}

  private:
    void updateArea(const Rect& area);
    void placeHost();
    void placeSubviewHosts();
    void makeHost();
    void attachToSuperviewHost();
    void attachHost(View& parent, const View* below);
    void detachHost();
    void showWithoutHost(const View& parent);
    const View* hostedSiblingAbove(const View& parent) const;
    const View* nearestHosted() const;
    // The deepest visible subview without a widget under `point` (this view's coordinates),
    // or this view.
    View* hostlessViewAt(Point point);
    void setOwnMouseTracking(bool tracking);
    void sizeChanged(Size oldSize);
    Point fromSuperview(Point point) const;
    Point toSuperview(Point point) const;
    void forward(void (View::*hook)(const Event&), const Event& event);
    void forwardToWindow(const Event& event);
    // Calls windowContentLayoutChanged on this view and every view below it.
    void tellContentLayoutChanged();

    Rect _frame;
    bool _hidden = false;
    double _alphaValue = 1;
    AutoresizingMask _autoresizingMask = AutoresizingMask::none;
    bool _autoresizesSubviews = true;
    std::weak_ptr<View> _superview;
    std::vector<std::shared_ptr<View>> _subviews;
    std::shared_ptr<Layer> _layer;
    Host* _host = nullptr;          // owned: deleted with the view; made on demand or at once
    std::weak_ptr<Window> _window;  // set on the content view by its window
    std::vector<TrackingArea> _trackingAreas;
    std::vector<std::pair<const void*, FrameObserver>> _frameObservers;
    bool _acceptsMouseMoved = false;
    friend class Window;
};

}  // namespace gm::platform
