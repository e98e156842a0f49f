// SPDX-License-Identifier: MIT
#include "widgets/tip_layer.h"

#include <algorithm>

#include "foundation/geometry_helpers.h"
#include "foundation/tween.h"
#include "platform/layers/transaction.h"
#include "platform/text/localized.h"

namespace gm::widgets {
namespace {

using platform::TimerService;

// Both resize() and show() add the paddings twice to the text's size, and layoutSublayers() takes
// them off again, so the three must agree.
constexpr double kPaddingX = 10;  // each side
constexpr double kPaddingY = 5;
constexpr double kGap = 10;  // between the rect and the tip

// Changes made inside show at once, without animation.
struct Instantly {
    // A member is constructed before the constructor's body runs, so the scope is in place when
    // actions are turned off.
    platform::TransactionScope scope;
    Instantly() { platform::Transaction::setDisableActions(true); }
};

// A window location in the coordinates of `layer`, passing down from the root of its tree.
Point fromRoot(const Layer& layer, Point point) {
    // The chain runs from `layer` up to the root. With a flipped root 600 high, a window y of 100
    // becomes 500 before the walk down.
    std::vector<std::shared_ptr<const Layer>> chain{layer.shared_from_this()};
    while (auto parent = chain.back()->superlayer()) chain.push_back(parent);
    const auto& root = chain.back();
    // A flipped tree counts y from the top of its root, the window from the bottom.
    if (root->isGeometryFlipped()) point.y = root->bounds().height() - point.y;
    // Walks the chain backwards, because each conversion expects a point in the superlayer's
    // coordinates, which the step before has just produced.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->convertFromSuperlayer(point);
    return point;
}

}  // namespace

TipLayer::TipLayer() : _textLayer(std::make_shared<platform::TextLayer>()) {
    _textLayer->setForegroundColor(Color{1, 1, 1, 1});
    _textLayer->setFont(platform::Font::system(14));
    _textLayer->setWrapped(true);
    _textLayer->setTruncationMode(platform::TextTruncation::end);
    setZPosition(11);
    setBackgroundColor(Color{0, 0, 0, 0.6});
    setCornerRadius(5);
}

TipLayer::~TipLayer() {
    TimerService::current().cancel(_timer);
}

// Built on first use and owned by a shared_ptr, which show(), attach() and hide() need for their
// weak and shared references to the tip.
const std::shared_ptr<TipLayer>& TipLayer::shared() {
    static const auto tip = std::make_shared<TipLayer>();
    return tip;
}

void TipLayer::showShared(const std::shared_ptr<Layer>& parent, const std::string& text,
                          const Rect& rect, std::optional<double> delay,
                          std::optional<double> duration) {
    // Only an absent value takes the default; an explicit delay of 0 is passed on and shows the
    // tip at once.
    shared()->show(parent, text, rect, delay.value_or(kDefaultDelay),
                   duration.value_or(kDefaultDuration));
}

void TipLayer::hideShared() {
    shared()->hide();
}

// Without text this gives an empty string rather than nullopt, since setText() stores nullopt as
// "".
std::optional<std::string> TipLayer::text() const {
    return _textLayer->string();
}

void TipLayer::setText(std::optional<std::string> text) {
    {
        Instantly instantly;
        _textLayer->setString(text.value_or(""));
    }
    // Only the measured size changes here; the frame keeps its old size until resize() or show()
    // sets it.
    updateTextSize();
}

void TipLayer::updateTextSize() {
    const std::string& text = _textLayer->string();
    // Measured on one line, at the text's natural width.
    _textSize = text.empty() ? Size{} : _textLayer->font().measure(text);
}

void TipLayer::resize() {
    Instantly instantly;
    setFrame(
        {frame().origin, Size{_textSize.width + 2 * kPaddingX, _textSize.height + 2 * kPaddingY}});
    layoutSublayers();
}

void TipLayer::layoutSublayers() {
    // The text layer joins here: a layer cannot adopt sublayers while it is being made.
    if (_textLayer->superlayer().get() != this) addSublayer(_textLayer);
    const Rect b = bounds();
    // A text 300 wide in a tip 200 wide gets min(300, 180) = 180 and starts at x = 10. The outer
    // max keeps the size from going negative when the tip is smaller than its padding.
    const double w = std::max(0.0, std::min(_textSize.width, b.width() - 2 * kPaddingX));
    const double h = std::max(0.0, std::min(_textSize.height, b.height() - 2 * kPaddingY));
    Instantly instantly;
    _textLayer->setFrame({(b.width() - w) / 2, (b.height() - h) / 2, w, h});
}

// For a tip 30 high, a rect with minY 100 puts it at y = 60, since 100 > 40. With minY 40 the
// strict comparison fails and the tip goes to maxY + 10.
Rect TipLayer::placement(Size size, const Rect& rect, const Rect& parentBounds) {
    const double x = rect.midX() - size.width / 2;
    // y-up: below the rect when its bottom leaves room, else above it.
    const double y =
        rect.minY() > size.height + kGap ? rect.minY() - size.height - kGap : rect.maxY() + kGap;
    return foundation::constrained({x, y, size.width, size.height}, parentBounds,
                                   foundation::Resize::yes, foundation::KeepRatio::no);
}

void TipLayer::show(const std::shared_ptr<Layer>& parent, const std::string& text, const Rect& rect,
                    double delay, double duration) {
    _followRect = rect;
    setText(platform::localizedString(text));
    const Size size{_textSize.width + 2 * kPaddingX, _textSize.height + 2 * kPaddingY};
    {
        Instantly instantly;
        // Without a parent the tip's own size serves as the bounds.
        setFrame(placement(size, rect, parent ? parent->bounds() : Rect{{}, size}));
        // Undoes an earlier fade, and also tells that fade's completion in hide() to leave the tip
        // in place.
        setOpacity(1);
        layoutSublayers();
    }
    // A timer left from an earlier show() would otherwise attach or hide the tip on the old
    // schedule.
    cancelTimer();
    if (delay <= 0) return attach(parent, duration);
    // The monitor must rest while the tip waits: its handler hides a tip that has no superlayer,
    // and hide() would cancel the timer set below.
    eventMonitor().stop();
    removeFromSuperlayer();
    std::weak_ptr<Layer> weakTip = weak_from_this(), weakParent = parent;
    _timer = TimerService::current().schedule(delay, false, [weakTip, weakParent, duration] {
        auto tip = std::static_pointer_cast<TipLayer>(weakTip.lock());
        if (!tip) return;
        // This timer has fired, so its id is cleared before attach() calls cancelTimer().
        tip->_timer = 0;
        // A parent freed while the tip waited gets nothing.
        if (auto parentLayer = weakParent.lock()) tip->attach(parentLayer, duration);
    });
}

void TipLayer::attach(const std::shared_ptr<Layer>& parent, double duration) {
    if (!parent) return;
    parent->addSublayer(shared_from_this());
    // Started only after the tip has its superlayer, which the handler needs to tell whether the
    // pointer is still inside the rect.
    eventMonitor().start();
    cancelTimer();
    std::weak_ptr<Layer> weakTip = weak_from_this();
    _timer = TimerService::current().schedule(duration, false, [weakTip] {
        if (auto tip = std::static_pointer_cast<TipLayer>(weakTip.lock())) {
            tip->_timer = 0;
            tip->hide();
        }
    });
}

void TipLayer::hide() {
    // Reads the member directly so that hiding does not create a monitor. This and the cancel come
    // before the superlayer check, so a tip still waiting for its delay is called off too.
    if (_eventMonitor) _eventMonitor->stop();
    cancelTimer();
    if (!superlayer()) return;
    auto self = std::static_pointer_cast<Layer>(shared_from_this());
    std::weak_ptr<Layer> weak = self;
    foundation::Tween::fadeLayer(
        self,
        [weak] {
            // A tip shown again while it faded is opaque again and stays.
            auto tip = weak.lock();
            if (tip && tip->opacity() == 0) tip->removeFromSuperlayer();
        },
        kFadeDuration);
}

void TipLayer::cancelTimer() {
    TimerService::current().cancel(_timer);
    _timer = 0;
}

LocalEventMonitor& TipLayer::eventMonitor() {
    // Made on first use, not in the constructor, where weak_from_this() would still be empty.
    if (_eventMonitor) return *_eventMonitor;
    std::weak_ptr<Layer> weak = weak_from_this();
    _eventMonitor = std::make_unique<LocalEventMonitor>(
        platform::maskOf(platform::EventType::mouseMoved), [weak](const Event& event) {
            auto tip = std::static_pointer_cast<TipLayer>(weak.lock());
            if (!tip) return std::optional<Event>(event);
            auto parent = tip->superlayer();
            // The rect is in the parent's coordinates, so the window location is converted to
            // those before the test.
            if (parent && tip->_followRect.contains(fromRoot(*parent, event.locationInWindow))) {
                return std::optional<Event>(event);
            }
            tip->hide();
            return std::optional<Event>(event);  // never consumed
        });
    return *_eventMonitor;
}

}  // namespace gm::widgets
