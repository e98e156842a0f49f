// SPDX-License-Identifier: MIT
// The work queue at the scale of a grid of a hundred thousand cards: a cancel, and a holder's
// teardown, look only at the works they are about, and the waiting order survives callbacks
// that change the list while a start walks it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

// Keeps work bodies until the test runs them; pauses are not taken.
class HeldBodies final : public WorkQueue::Runner {
  public:
    void submit(std::function<void()> body) override { bodies.push_back(std::move(body)); }
    void pause(double) override {}
    std::deque<std::function<void()>> bodies;
};

// A work that counts every question the queue asks about it, and logs its answers.
class CountedWork final : public WorkBase {
  public:
    CountedWork(std::string name, const AnyObject& holder, std::uint64_t priority,
                std::vector<std::string>& log, int& questions)
        : WorkBase(nullptr, holder, 0, priority, nullptr, nullptr),
          _name(std::move(name)),
          _log(log),
          _questions(questions) {
        setCallback([this](WorkResult) { _log.push_back("done " + _name); });
        setAborted([this] { _log.push_back("aborted " + _name); });
    }

    bool holderGone() const override { return ++_questions, WorkBase::holderGone(); }
    AnyObject target() const override { return ++_questions, WorkBase::target(); }
    bool isHeld() const override { return ++_questions, WorkBase::isHeld(); }
    std::int64_t flag() const override { return ++_questions, WorkBase::flag(); }

    std::pair<bool, WorkResult> check() override {
        if (!ready) return {false, {}};
        return {true, _name};
    }
    void run(WorkResolve resolve, WorkReject) override { resolve(_name); }
    void cleanup() override {}

    bool ready = false;

  private:
    std::string _name;
    std::vector<std::string>& _log;
    int& _questions;
};

class WorkQueueScaleTest : public ::testing::Test {
  protected:
    std::shared_ptr<CountedWork> work(const std::string& name, const AnyObject& holder,
                                      std::uint64_t priority, int& questions) {
        return std::make_shared<CountedWork>(name, holder, priority, log, questions);
    }
    // A holder that lives as long as the test.
    AnyObject alive() { return holders.emplace_back(std::make_shared<int>(0)); }

    platform::ManualClockScope clock;
    std::shared_ptr<HeldBodies> runner = std::make_shared<HeldBodies>();
    WorkQueue queue{"scale", 1, runner};
    std::vector<std::string> log;
    std::vector<AnyObject> holders;
    int blockerQuestions = 0;
    int bystanderQuestions = 0;
    int ownQuestions = 0;
};

// A thousand works of other holders wait ahead of the one a cancel is about. Neither a cancel
// nor a holder's teardown asks anything of them, and they keep waiting.
TEST_F(WorkQueueScaleTest, ACancelLooksOnlyAtItsOwnWorks) {
    struct Case {
        const char* name;
        std::function<void(WorkQueue&, const WorkPtr&, AnyObject&)> cancel;
    };
    const Case cases[] = {
        {"cancel", [](WorkQueue& q, const WorkPtr& w, AnyObject&) { q.cancel(w); }},
        {"holder's cancel", [](WorkQueue& q, const WorkPtr&,
                               AnyObject& h) { q.cancelMatching(h.get(), nullptr, {}); }},
        {"holder's teardown",
         [](WorkQueue& q, const WorkPtr&, AnyObject& h) {
             const void* key = h.get();
             h.reset();
             q.cancelMatching(key, nullptr, {});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkQueue one{"one", 1, runner};
        log.clear();
        AnyObject others = std::make_shared<int>(1);
        AnyObject holder = std::make_shared<int>(2);
        one.add(work("blocker", others, 5, blockerQuestions));
        for (int i = 0; i < 1000; ++i) one.add(work("bystander", alive(), 5, bystanderQuestions));
        auto own = work("own", holder, 5, ownQuestions);
        one.add(own);
        bystanderQuestions = 0;
        c.cancel(one, own, holder);
        EXPECT_EQ(bystanderQuestions, 0);
        EXPECT_EQ(log, (std::vector<std::string>{"aborted own"}));
        EXPECT_FALSE(one.contains(own));
        EXPECT_EQ(one.waitingPool().size(), 1000u);
        one.cancelMatching(nullptr, nullptr, std::nullopt);
        runner->bodies.clear();
    }
}

// A holder's cancel takes its works in the order they would start, and leaves a work of the
// same holder that no longer matches.
TEST_F(WorkQueueScaleTest, AHoldersCancelTakesItsWorksInOrder) {
    AnyObject holder = std::make_shared<int>(2);
    queue.add(work("blocker", alive(), 1, blockerQuestions));
    auto late = work("late", holder, 9, ownQuestions);
    auto early = work("early", holder, 3, ownQuestions);
    auto other = work("other", alive(), 5, bystanderQuestions);
    queue.add(late);
    queue.add(other);
    queue.add(early);
    queue.cancelMatching(holder.get(), nullptr, std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{"aborted early", "aborted late"}));
    EXPECT_EQ(queue.waitingPool(), (std::deque<WorkPtr>{other}));
}

// A work answered at once whose callback cancels the next waiting work and adds another: the
// start goes on from where it was, over the list as the callback left it.
TEST_F(WorkQueueScaleTest, AStartReadsOnOverWhatACallbackChanged) {
    auto blocker = work("blocker", alive(), 1, blockerQuestions);
    queue.add(blocker);
    auto ready = work("ready", alive(), 5, ownQuestions);
    ready->ready = true;
    auto next = work("next", alive(), 5, ownQuestions);
    auto added = work("added", alive(), 5, ownQuestions);
    auto last = work("last", alive(), 6, ownQuestions);
    ready->setCallback([&](WorkResult) {
        log.push_back("done ready");
        queue.cancel(next);
        queue.add(added);
    });
    queue.add(ready);
    queue.add(next);
    queue.add(last);
    runner->bodies.front()();  // the blocker ends: the start walks ready, next, last
    runner->bodies.pop_front();
    platform::drainMainQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"done blocker", "done ready", "aborted next"}));
    EXPECT_TRUE(queue.isRunning(added));
    EXPECT_EQ(queue.waitingPool(), (std::deque<WorkPtr>{last}));
}

// A cancelled work added again waits behind the works of its priority added meanwhile.
TEST_F(WorkQueueScaleTest, AWorkAddedAgainWaitsAtTheBack) {
    queue.add(work("blocker", alive(), 1, blockerQuestions));
    auto a = work("a", alive(), 5, ownQuestions);
    auto b = work("b", alive(), 5, ownQuestions);
    queue.add(a);
    queue.add(b);
    queue.cancel(a);
    queue.add(a);
    EXPECT_EQ(queue.waitingPool(), (std::deque<WorkPtr>{b, a}));
}

// A covered grid holds a read for each of its cards. A start looks at a held work once, not at
// every add and completion after it, and the held works keep their places until resumed.
TEST_F(WorkQueueScaleTest, HeldWorksAreLookedAtOnceWhileHeld) {
    auto hold = std::make_shared<bool>(true);
    std::vector<std::shared_ptr<CountedWork>> held;
    for (int i = 0; i < 1000; ++i) {
        held.push_back(work("held", alive(), 5, bystanderQuestions));
        held.back()->setHold(hold);
        queue.add(held.back());
    }
    EXPECT_TRUE(queue.runningPool().empty());
    for (int i = 0; i < 3; ++i) {
        queue.add(work("other", alive(), 9, ownQuestions));
        runner->bodies.front()();
        runner->bodies.pop_front();
        platform::drainMainQueue();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"done other", "done other", "done other"}));
    // Each held work is asked whether its holder has gone and whether it is held, once.
    EXPECT_LE(bystanderQuestions, 2 * 1000 + 100);
    auto order = queue.waitingPool();
    EXPECT_EQ(std::vector<WorkPtr>(order.begin(), order.end()),
              std::vector<WorkPtr>(held.begin(), held.end()));

    *hold = false;
    queue.resumeHeld();
    EXPECT_TRUE(queue.isRunning(held[0]));
    EXPECT_EQ(queue.waitingPool().front(), held[1]);
}

}  // namespace
}  // namespace gm::imaging
