// SPDX-License-Identifier: MIT
#pragma once

// Runs a callback later on the main thread: after a number of seconds on a run-loop timer, or at
// the next frame of the display's frame clock. The static entry points keep every pending
// delayer in one registry keyed by a handle and a tag, or by a handle and a selector, so that
// asking again with the same key restarts the same delayer. Handles are held weakly and
// compared by identity. Main thread only.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/dispatch/timers.h"

namespace gm::foundation {

class Delayer : public std::enable_shared_from_this<Delayer> {
  public:
    using Block = std::function<void()>;
    using Handle = std::shared_ptr<const void>;
    static constexpr std::int64_t kDefaultTag = std::numeric_limits<std::int64_t>::min();

    // A member operation without arguments of the handle's class: what a selector delayer
    // sends. Two selectors are equal when they name the same member of the same class.
    class Selector {
      public:
        template <class T>
        Selector(void (T::*method)())  // NOLINT: converts like a method name
            : _class(typeid(T)) {
            static_assert(sizeof(method) <= sizeof(Bits));
            std::memcpy(_bits.data(), &method, sizeof(method));
        }
        friend bool operator==(const Selector& a, const Selector& b) {
            return a._class == b._class && a._bits == b._bits;
        }

      private:
        using Bits = std::array<unsigned char, 2 * sizeof(void*)>;
        std::type_index _class;
        Bits _bits{};
    };

    // --- static entry points ---
    static void timeout(const Handle& handle, std::int64_t tag, Block block, double interval,
                        std::optional<bool> repeats = std::nullopt);
    template <class H, class T>
    static void timeoutSelector(const std::shared_ptr<H>& handle, void (T::*method)(),
                                double interval, std::optional<bool> repeats = std::nullopt) {
        timeoutSelector(bind(handle, method), interval, repeats);
    }
    template <class H, class T>
    static void frame(const std::shared_ptr<H>& handle, void (T::*method)(),
                      std::optional<bool> repeats = std::nullopt) {
        frame(bind(handle, method), repeats);
    }
    static void frameBlock(Block block, bool repeats = false);
    static void cancel(const Handle& handle, std::int64_t tag);
    template <class H, class T>
    static void cancelSelector(const std::shared_ptr<H>& handle, void (T::*method)()) {
        cancelSelector(Handle(handle), Selector(method));
    }
    static void cancelSelector(const Handle& handle, const Selector& selector);
    // Keeps only running delayers in the registry (the cleaner's block).
    static void prune();
    // The registered delayers, oldest first.
    static const std::vector<std::shared_ptr<Delayer>>& registry();

    // --- construction ---
    // (a) A stopped delayer keyed by a handle alone.
    static std::shared_ptr<Delayer> make(const Handle& handle);
    // (c) A block delayer; a null handle becomes a placeholder that matches no key. Starts when
    // given an interval.
    static std::shared_ptr<Delayer> make(const Handle& handle, std::int64_t tag, Block block,
                                         std::optional<double> interval, bool repeats = false);
    // (b) A selector delayer. Starts when given an interval.
    template <class H, class T>
    static std::shared_ptr<Delayer> make(const std::shared_ptr<H>& handle, void (T::*method)(),
                                         std::optional<double> interval, bool repeats = false) {
        return make(bind(handle, method), interval, repeats);
    }
    ~Delayer();
    Delayer(const Delayer&) = delete;
    Delayer& operator=(const Delayer&) = delete;

    // --- state ---
    std::int64_t tag() const { return _tag; }
    // The handle while it lives, else null.
    Handle handle() const { return _handle.lock(); }
    const std::optional<Selector>& selector() const { return _selector; }
    const Block& block() const { return _block; }
    bool repeats() const { return _repeats; }
    void setRepeats(bool repeats) { _repeats = repeats; }
    // A run-loop timer that has not fired for good, or a frame request that is pending.
    bool isRunning() const;
    bool hasTimer() const { return !std::holds_alternative<std::monostate>(_timer); }

    // --- operations ---
    template <class H, class T>
    std::shared_ptr<Delayer> setSelector(const std::shared_ptr<H>& handle, void (T::*method)(),
                                         std::optional<bool> repeats = std::nullopt) {
        return setSelector(bind(handle, method), repeats);
    }
    std::shared_ptr<Delayer> setBlock(Block block, std::optional<bool> repeats = std::nullopt);
    // Waits `interval` seconds on a run-loop timer (repeating when `repeats`).
    void start(double interval);
    // Waits for the next frame of the frame clock (every frame when `repeats`).
    void startFrame();
    void stop();
    // Runs the block, or sends the selector to the handle while it lives.
    void fire();

  private:
    // The placeholder handle of delayers made without one; no caller can reach it, so such
    // delayers never match a key.
    struct Empty {
        static const Handle& shared();
    };
    // A selector with the call that sends it to its (weakly held) handle.
    struct BoundSelector {
        Handle handle;
        Selector selector;
        Block send;
    };
    struct TimerTrigger {
        platform::TimerId id;
        friend bool operator==(const TimerTrigger&, const TimerTrigger&) = default;
    };
    struct FrameLink {
        bool running = true;
        std::uint64_t clockSerial = 0;  // the frame clock asked; another clock never answers
    };
    using Trigger = std::variant<std::monostate, TimerTrigger, std::shared_ptr<FrameLink>>;

    template <class H, class T>
    static BoundSelector bind(const std::shared_ptr<H>& handle, void (T::*method)()) {
        static_assert(std::is_base_of_v<T, H>, "the selector must be a member of the handle");
        std::weak_ptr<T> target = std::shared_ptr<T>(handle);
        return {Handle(handle), Selector(method), [target, method] {
                    if (auto object = target.lock()) (object.get()->*method)();
                }};
    }
    static void timeoutSelector(BoundSelector bound, double interval, std::optional<bool> repeats);
    static void frame(BoundSelector bound, std::optional<bool> repeats);
    static std::shared_ptr<Delayer> make(BoundSelector bound, std::optional<double> interval,
                                         bool repeats);
    std::shared_ptr<Delayer> setSelector(BoundSelector bound, std::optional<bool> repeats);
    static std::shared_ptr<Delayer> findTag(const Handle& handle, std::int64_t tag);
    static std::shared_ptr<Delayer> findSelector(const Handle& handle, const Selector& selector);
    static Delayer& cleaner();
    static std::vector<std::shared_ptr<Delayer>>& entries();
    static void remove(const std::shared_ptr<Delayer>& delayer);
    bool isHandle(const Handle& handle) const;
    void requestFrame(const std::shared_ptr<FrameLink>& link);
    void triggered(const Trigger& trigger);

    Delayer() = default;

    std::int64_t _tag = kDefaultTag;
    std::weak_ptr<const void> _handle;
    std::optional<Selector> _selector;
    Block _send;  // sends _selector to the handle
    Block _block;
    Trigger _timer;
    bool _repeats = false;
};

}  // namespace gm::foundation
