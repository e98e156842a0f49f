// SPDX-License-Identifier: MIT
// Delayer: keyed restarts, next-frame coalescing and the registry's pruning, driven by a manual
// clock.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/delayer.h"
#include "platform/dispatch/timers.h"

using gm::foundation::Delayer;
using gm::platform::ManualClockScope;

namespace {

// Requests delayed work through Delayer's static functions, then moves a manual clock or fires a
// frame by hand and looks at what ran. Target serves as the handle and counts the calls of its
// members. A handle together with a tag or a member function forms the key, and a new request with
// the same key takes over the earlier one. All delayers live in one registry shared by the tests,
// which the fixture empties at the end of each.
struct Target {
    int refreshes = 0;
    int layouts = 0;
    void refresh() { ++refreshes; }
    void layout() { ++layouts; }
};

class DelayerTest : public ::testing::Test {
  protected:
    // The body runs before the members are destroyed, so the manual clock and the target still
    // exist while the delayers are stopped.
    ~DelayerTest() override {
        // Leave nothing of this test in the registry for the next one.
        for (auto& delayer : std::vector(Delayer::registry())) delayer->stop();
        // Pruning keeps delayers that are still waiting, so it has to come after all have been
        // stopped.
        Delayer::prune();
    }
    // Looks for the handle alone, whatever the tag or selector, so it suits tests with a single
    // delayer for the target.
    static bool registered(const std::shared_ptr<const void>& handle) {
        const auto& all = Delayer::registry();
        return std::any_of(all.begin(), all.end(),
                           [&](const auto& d) { return d->handle() == handle; });
    }
    ManualClockScope time;
    std::shared_ptr<Target> target = std::make_shared<Target>();
};

TEST_F(DelayerTest, ASecondRequestWithTheSameKeyRestartsTheWaitWithItsOwnBlock) {
    std::vector<int> ran;
    Delayer::timeout(
        target, 0, [&] { ran.push_back(1); }, 0.1);
    time.clock.advance(0.05);
    // The second request comes at 0.05 and is due at 0.15. Nothing has run at 0.149, and at 0.151
    // only the second block has.
    Delayer::timeout(
        target, 0, [&] { ran.push_back(2); }, 0.1);
    time.clock.advance(0.099);
    EXPECT_TRUE(ran.empty());
    time.clock.advance(0.002);
    EXPECT_EQ(ran, std::vector<int>{2});
    // A long further wait shows that the replaced block does not come late and that the new one
    // does not repeat.
    time.clock.advance(1);
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(DelayerTest, TheSameTagOnTwoHandlesMakesTwoDelayers) {
    auto other = std::make_shared<Target>();
    int runs = 0;
    Delayer::timeout(
        target, 111, [&] { ++runs; }, 0.1);
    Delayer::timeout(
        other, 111, [&] { ++runs; }, 0.1);
    time.clock.advance(0.2);
    EXPECT_EQ(runs, 2);
}

TEST_F(DelayerTest, ManyFrameRequestsBeforeTheNextFrameSendTheSelectorOnce) {
    for (int i = 0; i < 10; ++i) Delayer::frame(target, &Target::refresh);
    EXPECT_EQ(target->refreshes, 0);
    time.clock.fireFrame();
    EXPECT_EQ(target->refreshes, 1);
    time.clock.fireFrame();
    EXPECT_EQ(target->refreshes, 1);
}

TEST_F(DelayerTest, DifferentSelectorsOfOneHandleAreDifferentKeys) {
    Delayer::frame(target, &Target::refresh);
    Delayer::frame(target, &Target::layout);
    time.clock.fireFrame();
    EXPECT_EQ(target->refreshes, 1);
    EXPECT_EQ(target->layouts, 1);
}

TEST_F(DelayerTest, FrameBlocksHaveNoKeyAndAllRun) {
    // Sizes are compared with this count and not with a fixed number, because the registry belongs
    // to the whole process.
    const auto before = Delayer::registry().size();
    int runs = 0;
    Delayer::frameBlock([&] { ++runs; });
    Delayer::frameBlock([&] { ++runs; });
    EXPECT_EQ(Delayer::registry().size(), before + 2);
    time.clock.fireFrame();
    EXPECT_EQ(runs, 2);
}

TEST_F(DelayerTest, RepeatingDelayersFireUntilCancelled) {
    int ticks = 0;
    Delayer::timeout(
        target, 5, [&] { ++ticks; }, 0.1, true);
    Delayer::frame(target, &Target::refresh, true);
    // 0.35 covers the ticks due at 0.1, 0.2 and 0.3. Advancing the clock fires no frame, so the
    // refreshes come from the three fireFrame calls alone.
    time.clock.advance(0.35);
    for (int i = 0; i < 3; ++i) time.clock.fireFrame();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(target->refreshes, 3);
    Delayer::cancel(target, 5);
    Delayer::cancelSelector(target, &Target::refresh);
    time.clock.advance(1);
    time.clock.fireFrame();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(target->refreshes, 3);
}

TEST_F(DelayerTest, CancelOfAnUnknownKeyDoesNothingAndOfAFiredOneRemovesIt) {
    const auto before = Delayer::registry().size();
    Delayer::cancel(target, 42);
    EXPECT_EQ(Delayer::registry().size(), before);
    Delayer::timeout(
        target, 42, [] {}, 0.1);
    time.clock.advance(0.1);
    // A delayer that has fired stays registered until it is cancelled or pruned.
    EXPECT_TRUE(registered(target));
    Delayer::cancel(target, 42);
    EXPECT_FALSE(registered(target));
}

TEST_F(DelayerTest, AFrameRequestTakesOverATimerOfTheSameKey) {
    Delayer::timeoutSelector(target, &Target::refresh, 0.1);
    // The frame request has the same handle and selector, so it replaces the timer, which would
    // otherwise have fired at 0.1.
    Delayer::frame(target, &Target::refresh);
    time.clock.advance(0.2);
    EXPECT_EQ(target->refreshes, 0);
    time.clock.fireFrame();
    EXPECT_EQ(target->refreshes, 1);
}

TEST_F(DelayerTest, ThePruneAfterAFrameRequestKeepsALongerRunningTimer) {
    int runs = 0;
    Delayer::timeout(
        target, 7, [&] { ++runs; }, 2);
    Delayer::frameBlock([] {});
    time.clock.fireFrame();
    time.clock.advance(0.5);  // the cleaner prunes here
    EXPECT_TRUE(registered(target));
    // 0.5 has passed already, so this completes the wait of 2 and shows that the prune did not
    // disturb it.
    time.clock.advance(1.5);
    EXPECT_EQ(runs, 1);
    // Fired and stopped: the next prune (0.5 s after the last request) drops it.
    Delayer::frameBlock([] {});
    time.clock.fireFrame();
    time.clock.advance(0.5);
    EXPECT_FALSE(registered(target));
}

TEST_F(DelayerTest, AFreedHandleLeavesItsSelectorDelayerHarmlessAndUnfindable) {
    auto doomed = std::make_shared<Target>();
    Delayer::timeoutSelector(doomed, &Target::refresh, 0.1);
    std::weak_ptr<Target> weak = doomed;
    doomed.reset();
    EXPECT_TRUE(weak.expired());  // a pending delayer never keeps its handle alive
    time.clock.advance(0.2);      // fires without effect
    time.clock.advance(0.5);      // the cleaner drops it
    const auto& all = Delayer::registry();
    // The handle is gone and cannot be searched for, so the check is that no delayer with a
    // selector remains.
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const auto& d) { return d->selector(); }));
}

TEST_F(DelayerTest, ABlockDelayerRunsEvenWhenItsHandleIsGone) {
    auto doomed = std::make_shared<int>(0);
    bool ran = false;
    Delayer::timeout(
        doomed, 1, [&] { ran = true; }, 0.1);
    // Unlike a selector, a block needs no object to be called on, so losing the handle does not
    // stop it.
    doomed.reset();
    time.clock.advance(0.1);
    EXPECT_TRUE(ran);
}

TEST_F(DelayerTest, ABlockThatRestartsItsOwnKeyKeepsTheNewWait) {
    int runs = 0;
    // The function has a name and is captured by reference so that it can pass itself on. Each of
    // the first two runs makes a new request while its own delayer is still firing, and finishing
    // that firing must not end the new wait.
    std::function<void()> again = [&] {
        if (++runs < 3) Delayer::timeout(target, 9, again, 0.1);
    };
    Delayer::timeout(target, 9, again, 0.1);
    time.clock.advance(0.1);
    time.clock.advance(0.1);
    time.clock.advance(0.1);
    EXPECT_EQ(runs, 3);
}

TEST_F(DelayerTest, TheHandleIsComparedByIdentityWhateverItsPointerType) {
    int runs = 0;
    const std::shared_ptr<const void> asVoid = target;
    Delayer::timeout(
        target, 3, [&] { runs += 1; }, 0.1);
    Delayer::timeout(
        asVoid, 3, [&] { runs += 10; }, 0.1);
    time.clock.advance(0.1);
    // The second request took over the first, so 10 is added alone. Two separate keys would have
    // given 11.
    EXPECT_EQ(runs, 10);
}

}  // namespace
