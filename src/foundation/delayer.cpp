// SPDX-License-Identifier: MIT
#include "foundation/delayer.h"

#include <algorithm>

namespace gm::foundation {
namespace {

using platform::TimerService;

}  // namespace

// Held strongly for the life of the process, so the weak reference a delayer keeps to it does not
// expire.
const Delayer::Handle& Delayer::Empty::shared() {
    static const auto* empty = new Handle(std::make_shared<Empty>());
    return *empty;
}

std::vector<std::shared_ptr<Delayer>>& Delayer::entries() {
    // Never freed: pending delayers may outlive static destruction order.
    static auto* delayers = new std::vector<std::shared_ptr<Delayer>>;
    return *delayers;
}

// This is the live list, not a snapshot: it changes as delayers are added or removed, so copy it
// before running code that may do either.
const std::vector<std::shared_ptr<Delayer>>& Delayer::registry() {
    return entries();
}

// Made without an interval, so it stays idle until it is started, and each start gives a single
// prune.
Delayer& Delayer::cleaner() {
    static auto* cleaner = new std::shared_ptr<Delayer>(make(
        Empty::shared(), kDefaultTag, [] { prune(); }, std::nullopt, false));
    return **cleaner;
}

// --- construction ---

std::shared_ptr<Delayer> Delayer::make(const Handle& handle) {
    // The constructor is private, which rules out std::make_shared. Shared ownership is required,
    // since `start` calls shared_from_this.
    std::shared_ptr<Delayer> delayer(new Delayer);
    delayer->_handle = handle;
    return delayer;
}

std::shared_ptr<Delayer> Delayer::make(const Handle& handle, std::int64_t tag, Block block,
                                       std::optional<double> interval, bool repeats) {
    auto delayer = make(handle ? handle : Empty::shared());
    delayer->_tag = tag;
    delayer->_block = std::move(block);
    delayer->_repeats = repeats;
    // Must come last: `start` passes `_repeats` to the timer when it schedules.
    if (interval) delayer->start(*interval);
    return delayer;
}

std::shared_ptr<Delayer> Delayer::make(BoundSelector bound, std::optional<double> interval,
                                       bool repeats) {
    auto delayer = make(bound.handle);
    delayer->_selector = bound.selector;
    delayer->_send = std::move(bound.send);
    delayer->_repeats = repeats;
    if (interval) delayer->start(*interval);
    return delayer;
}

Delayer::~Delayer() {
    stop();
}

// --- instance operations ---

std::shared_ptr<Delayer> Delayer::setSelector(BoundSelector bound, std::optional<bool> repeats) {
    // Stopped first so that a wait begun for the old callback cannot fire the new one; the caller
    // has to start it again.
    stop();
    _handle = bound.handle;
    if (repeats) _repeats = *repeats;
    _selector = bound.selector;
    _send = std::move(bound.send);
    // `fire` prefers the block, so one left in place would hide the new selector.
    _block = nullptr;
    return shared_from_this();
}

// Keeps the handle and tag, so the delayer still answers to the same key; it is left stopped.
std::shared_ptr<Delayer> Delayer::setBlock(Block block, std::optional<bool> repeats) {
    stop();
    if (repeats) _repeats = *repeats;
    _selector.reset();
    _send = nullptr;
    _block = std::move(block);
    return shared_from_this();
}

bool Delayer::isRunning() const {
    if (const auto* timer = std::get_if<TimerTrigger>(&_timer)) {
        return TimerService::current().isScheduled(timer->id);
    }
    if (const auto* link = std::get_if<std::shared_ptr<FrameLink>>(&_timer)) {
        // A request made to an earlier frame clock is never answered, so a differing serial counts
        // as not running even though the flag is still set.
        return (*link)->running && (*link)->clockSerial == TimerService::current().serial();
    }
    return false;
}

void Delayer::start(double interval) {
    stop();
    // The timer keeps its delayer alive until it is cancelled or has fired for good.
    auto self = shared_from_this();
    const auto id = TimerService::current().schedule(interval, _repeats, [self] {
        // Copied before firing, because the callback may restart this delayer and overwrite
        // `_timer`.
        const Trigger fired = self->_timer;
        self->triggered(fired);
    });
    _timer = TimerTrigger{id};
}

void Delayer::startFrame() {
    stop();
    // Each start gets a fresh link. A request still queued from an earlier start holds its old
    // link, which `stop` has marked, and so does nothing.
    auto link = std::make_shared<FrameLink>();
    link->clockSerial = TimerService::current().serial();
    _timer = link;
    requestFrame(link);
}

// The frame clock refers to its delayer without owning it.
void Delayer::requestFrame(const std::shared_ptr<FrameLink>& link) {
    TimerService::current().requestFrame([weak = weak_from_this(), link] {
        auto self = weak.lock();
        // Passing this test, `self` keeps the delayer alive through its own callback, even if that
        // drops the last other reference.
        if (!self || !link->running) return;
        self->triggered(link);
        // A callback that stopped or restarted the delayer has cleared this link's flag, so the
        // old chain ends here and does not run beside the new one.
        if (link->running && self->_repeats) self->requestFrame(link);
    });
}

// A timer is cancelled at the service, while a frame request stays queued and is only marked dead.
// Calling this on a stopped delayer does nothing.
void Delayer::stop() {
    if (const auto* timer = std::get_if<TimerTrigger>(&_timer)) {
        TimerService::current().cancel(timer->id);
    } else if (const auto* link = std::get_if<std::shared_ptr<FrameLink>>(&_timer)) {
        (*link)->running = false;
    }
    _timer = std::monostate{};
}

// Fires, then stops unless repeating; a callback that restarted this delayer keeps the new
// trigger, since only the trigger that fired is stopped.
void Delayer::triggered(const Trigger& trigger) {
    fire();
    // Timers compare by id and frame links by identity. If timer 7 fires and the callback starts
    // timer 8, `_timer` no longer equals the fired trigger and 8 survives.
    if (!_repeats && _timer == trigger) stop();
}

// A block runs even when the handle is gone; only the selector path needs a living handle.
void Delayer::fire() {
    if (_block) {
        auto block = _block;  // the block may replace itself while it runs
        block();
    } else if (_selector && _send && !_handle.expired()) {
        _send();
    }
}

}  // namespace gm::foundation
