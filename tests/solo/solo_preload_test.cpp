// SPDX-License-Identifier: MIT
// The solo view's neighbour preload on the manual clock: the 0.5 s wait restarted by each step,
// the pictures decoded ahead, and cancellation when the view moves to another scanner. The
// shared queue is held by a blocker so that the preload works can be looked at while they wait.

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/delayer.h"
#include "imaging/image_fixtures.h"
#include "imaging/queue_blocker.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "solo/preload_plan.h"
#include "solo/solo_fakes.h"
#include "solo/solo_view.h"
#include "sources/scanner_pool.h"

using namespace gm::solo;
using gm::imaging::WorkQueue;
using gm::imaging::testing::QueueBlocker;
using gm::platform::ManualClockScope;
namespace fx = gm::imaging::testing;

namespace {

// Steps a view through folders of copied pictures and looks at what it has queued once the clock
// has moved. The first picture is shown and answered before the blocker is created, because its
// own decode needs the queue too; only then does the time advance to the preload. preloadsWaiting
// turns the held works back into picture indexes, which the tests compare with the neighbours they
// expect.
bool waitUntil(const std::function<bool()>& done) {
    return gm::platform::runMainUntil(done, 30);
}

// A folder of `count` small pictures named 00.jpg, 01.jpg, ...
std::shared_ptr<gm::sources::Scanner> folderOf(int count) {
    const std::string folder = fx::scratchFolder();
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Two digits keep the order by name equal to the order by number, so index 5 is 05.jpg.
        std::snprintf(name, sizeof name, "/%02d.jpg", i);
        std::filesystem::copy_file(fx::fixture("plain.jpg"), folder + name);
    }
    auto scanner =
        gm::sources::ScannerPool::local(folder, nullptr, gm::foundation::ScannerSortKey::name);
    scanner->images();
    return scanner;
}

// The preload works of `view` waiting in the queue, by the index of their picture.
std::vector<std::int64_t> preloadsWaiting(const SoloView& view, gm::sources::Scanner& scanner) {
    std::vector<std::int64_t> indexes;
    for (const auto& work : WorkQueue::shared().waitingPool()) {
        // The queue is shared, so works of other kinds or other views are passed over. A target is
        // matched by identity, and one that is not in `scanner` adds no index.
        if (work->flag() != kPreloadWorkFlag || work->holderKey() != &view) continue;
        const auto list = scanner.images();
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].get() == work->target().get())
                indexes.push_back(static_cast<std::int64_t>(i));
        }
    }
    // The tests compare which pictures wait, not the order they were queued in.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

class SoloPreloadTest : public ::testing::Test {
  protected:
    void SetUp() override { view->setHost(host); }
    void TearDown() override {
        // Works left in the shared queue would show up in the next test. The blocker is a local of
        // the test body, so it is gone by now and the queue can drain.
        waitUntil([] {
            return WorkQueue::shared().runningPool().empty() &&
                   WorkQueue::shared().waitingPool().empty();
        });
    }
    bool show(std::int64_t index, const std::shared_ptr<gm::sources::Scanner>& scanner) {
        std::optional<bool> answer;
        view->show((*scanner->images())[static_cast<std::size_t>(index)], scanner,
                   [&](bool ok) { answer = ok; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }

    // Declared before the view, so that the manual clock is in place when the view is made and
    // outlives it.
    ManualClockScope time;
    std::shared_ptr<SoloView> view = SoloView::make({0, 0, 800, 600});
    std::shared_ptr<gm::solo::testing::FakeHost> host =
        std::make_shared<gm::solo::testing::FakeHost>();
};

TEST_F(SoloPreloadTest, AFirstPictureDecodesItsNeighboursHalfASecondLater) {
    auto scanner = folderOf(12);
    ASSERT_TRUE(show(5, scanner));
    QueueBlocker blocker;
    time.clock.advance(0.4);
    EXPECT_TRUE(preloadsWaiting(*view, *scanner).empty());
    time.clock.advance(0.1);
    // 4, 5 and 6; the shown picture is cached at this size already and needs no work.
    EXPECT_EQ(preloadsWaiting(*view, *scanner), (std::vector<std::int64_t>{4, 6}));
}

TEST_F(SoloPreloadTest, SteppingAgainRestartsTheWaitAndWalksInTheDirectionOfTravel) {
    auto scanner = folderOf(12);
    ASSERT_TRUE(show(5, scanner));
    time.clock.advance(0.3);
    ASSERT_TRUE(show(4, scanner));
    time.clock.advance(0.3);
    ASSERT_TRUE(show(3, scanner));
    // The plan depends on the measured average work time, which varies between machines, so the
    // expected indexes are computed from it instead of being written out.
    const auto plan = planPreload(4, 3, WorkQueue::shared().averageWorkTime());
    ASSERT_LT(plan.step, 0);
    QueueBlocker blocker;
    // The shows came at 0, 0.3 and 0.6 s, so the wait now ends at 1.1 s. Had the last step not
    // restarted it, the wait from 0.3 s would end at 0.8 s, within this advance.
    time.clock.advance(0.4);
    EXPECT_TRUE(preloadsWaiting(*view, *scanner).empty());
    time.clock.advance(0.1);
    std::vector<std::int64_t> expected;
    // With a step of -4, k runs 3, 2, 1, 0; 3 is on show and skipped, which leaves {0, 1, 2}.
    // Inserting at the front gives the ascending order of preloadsWaiting, and k >= 0 stops a
    // longer step at the first picture.
    for (std::int64_t k = 3; k > 3 + plan.step && k >= 0; --k) {
        if (k != 3 && k != 4 && k != 5) expected.insert(expected.begin(), k);
    }
    EXPECT_EQ(preloadsWaiting(*view, *scanner), expected);
}

TEST_F(SoloPreloadTest, AnotherScannerCancelsThePreloadAtOnce) {
    auto first = folderOf(12);
    auto second = folderOf(3);
    ASSERT_TRUE(show(5, first));
    QueueBlocker blocker;
    time.clock.advance(0.5);
    // Without works waiting here, the empty list at the end would prove nothing.
    ASSERT_FALSE(preloadsWaiting(*view, *first).empty());
    // Called directly, since the fixture's show would wait for an answer while the blocker holds
    // the queue. The clock stands still afterwards, so the works have to be gone when this call
    // returns.
    view->show((*second->images())[0], second, nullptr);
    EXPECT_TRUE(preloadsWaiting(*view, *first).empty());
}

TEST_F(SoloPreloadTest, ADestroyedViewRunsNoPreload) {
    auto scanner = folderOf(12);
    ASSERT_TRUE(show(5, scanner));
    view = nullptr;
    QueueBlocker blocker;
    time.clock.advance(1);
    // There is no view left to match as the holder, so the flag alone is checked.
    for (const auto& work : WorkQueue::shared().waitingPool()) {
        EXPECT_NE(work->flag(), kPreloadWorkFlag);
    }
}

TEST_F(SoloPreloadTest, WithoutAPictureWindowNothingIsPreloaded) {
    // Set before the picture is shown, which still succeeds without a screen size; only the
    // preload stays away.
    host->screen = std::nullopt;
    auto scanner = folderOf(6);
    ASSERT_TRUE(show(2, scanner));
    QueueBlocker blocker;
    time.clock.advance(1);
    EXPECT_TRUE(preloadsWaiting(*view, *scanner).empty());
}

}  // namespace
