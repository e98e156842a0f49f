// SPDX-License-Identifier: MIT
// Where a picture card's work stands in the shared queue beside the thumbnails of other cards.

#include "thumbnails/thumbnail_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/promise_work.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "solo/image_layer.h"
#include "thumbnail_fakes.h"
#include "thumbnails/display_plan.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {
namespace {

using imaging::PromiseWork;
using imaging::WorkQueue;

bool queueIsIdle() {
    const WorkQueue& queue = WorkQueue::shared();
    return queue.waitingPool().empty() && queue.runningPool().empty();
}

// Holds every slot of the shared queue with works that wait for the gate, so that works added
// meanwhile stay waiting in the queue's order. Opening the gate lets everything run out.
class BusyQueue {
  public:
    BusyQueue() : _open(_gate.get_future().share()) {
        for (int i = 0; i < 3; ++i) {
            WorkQueue::shared().add(PromiseWork::make(
                nullptr, nullptr, 0, 0,
                [open = _open](const imaging::WorkResolve& resolve, const imaging::WorkReject&) {
                    open.wait();
                    resolve({});
                }));
        }
    }
    ~BusyQueue() { open(); }
    BusyQueue(const BusyQueue&) = delete;
    BusyQueue& operator=(const BusyQueue&) = delete;

    void open() {
        if (_opened) return;
        _opened = true;
        _gate.set_value();
        platform::runMainUntil(queueIsIdle, 20);
    }

  private:
    std::promise<void> _gate;
    std::shared_future<void> _open;
    bool _opened = false;
};

imaging::WorkPtr thumbnailWork(int priority) {
    return PromiseWork::make(
        nullptr, nullptr, 0, static_cast<std::uint64_t>(priority),
        [](const imaging::WorkResolve& resolve, const imaging::WorkReject&) { resolve({}); });
}

TEST(ThumbnailImage, ANameWithLineBreaksIsTitledOnOneLine) {
    auto picture = testing::FakePicture::make("/p/two\nlines\r\n.jpg", {600, 300});
    auto card = ThumbnailImage::make(picture);
    EXPECT_EQ(card->titleLayer()->string(), "two\u21B5lines\u21B5.jpg");
}

// A large folder's cards all ask for their sizes before the first screen is shown; the
// thumbnails on screen must not wait until the last card far below has been measured, while
// the cards off screen, shown later in the band, wait for the layout their sizes give.
TEST(ThumbnailImage, ASizeReadRunsBehindTheScreensThumbnailsAndAheadOfTheBandsOthers) {
    ASSERT_TRUE(platform::runMainUntil(queueIsIdle, 20));
    auto picture = testing::FakePicture::make("/p/closed.jpg", {600, 300});
    picture->opened = false;
    auto card = ThumbnailImage::make(picture);
    ASSERT_FALSE(card->thumbAspect());
    BusyQueue busy;
    std::optional<bool> prepared;
    card->prepare([&](bool ok) { prepared = ok; });
    const auto onScreen = thumbnailWork(DisplayPlanner::onScreenPriority);
    const auto offScreen = thumbnailWork(DisplayPlanner::offScreenPriority);
    WorkQueue::shared().add(onScreen);
    WorkQueue::shared().add(offScreen);

    const auto waiting = WorkQueue::shared().waitingPool();
    ASSERT_EQ(waiting.size(), 3U);
    EXPECT_EQ(waiting[0], onScreen);
    EXPECT_EQ(waiting[1]->target().get(), picture.get()) << "the card's size read";
    EXPECT_EQ(waiting[2], offScreen);
    EXPECT_FALSE(prepared.has_value());

    busy.open();
    ASSERT_TRUE(prepared.has_value());
    EXPECT_TRUE(*prepared);
    ASSERT_TRUE(card->thumbAspect());
    EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), 2.0);
}

// A card prepared again while its size read waits (a reveal of a card not measured yet) is
// answered by that read, after the first asker: a read of its own would queue behind the reads
// of every card since. A read cancelled fails both.
TEST(ThumbnailImage, APrepareWhileTheSizeIsReadIsAnsweredByThatRead) {
    struct Case {
        const char* name;
        bool cancelled;
    };
    for (const Case& c : {Case{"read", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::runMainUntil(queueIsIdle, 20));
        auto picture = testing::FakePicture::make("/p/closed.jpg", {600, 300});
        picture->opened = false;
        auto card = ThumbnailImage::make(picture);
        BusyQueue busy;
        std::vector<std::pair<std::string, bool>> answers;
        card->prepare([&](bool ok) { answers.emplace_back("first", ok); });
        card->prepare([&](bool ok) { answers.emplace_back("second", ok); });
        EXPECT_EQ(WorkQueue::shared().waitingCount(), 1U) << "one size read";
        EXPECT_TRUE(answers.empty());

        if (c.cancelled) card->unload();
        busy.open();
        const std::vector<std::pair<std::string, bool>> expected{{"first", !c.cancelled},
                                                                 {"second", !c.cancelled}};
        EXPECT_EQ(answers, expected);
    }
}

// A picture opened over the grid asks for its decode at the priority of the grid's cards on
// screen; covering the grid first takes the cards' waiting loads out of its way. The grid asks
// for them again once it shows alone.
TEST(ThumbnailImage, ACoveredGridLeavesTheQueueToThePictureShownOverIt) {
    ASSERT_TRUE(platform::runMainUntil(queueIsIdle, 20));
    testing::ClockScope time;
    const auto pictures = testing::makePictures(3);
    auto document = std::make_shared<ThumbnailDocument>(platform::Rect(0, 0, 800, 600));
    document->updateItems({pictures.begin(), pictures.end()}, 0);
    document->layoutCards(false);
    // Laid out by their sizes, the pictures are not opened yet: each card's thumbnail waits
    // for its picture's open in the queue.
    for (const auto& picture : pictures) picture->opened = false;
    BusyQueue busy;
    document->refreshDisplay();
    const auto isOpenOf = [&](std::size_t i) {
        return [target = pictures[i].get()](const imaging::WorkPtr& work) {
            return work->target().get() == target;
        };
    };
    const auto waiting = [] { return WorkQueue::shared().waitingPool(); };
    ASSERT_EQ(waiting().size(), 3U);

    document->setCovered(true);
    EXPECT_TRUE(waiting().empty());
    const auto decode = thumbnailWork(DisplayPlanner::onScreenPriority);
    WorkQueue::shared().add(decode);

    document->setCovered(false);
    ASSERT_EQ(waiting().size(), 4U);
    EXPECT_EQ(waiting()[0], decode);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_TRUE(isOpenOf(i)(waiting()[i + 1])) << "card " << i;
    for (const auto& card : document->cards()) EXPECT_FALSE(card->isHidden());

    for (const auto& picture : pictures) picture->opened = true;
    busy.open();
    for (const auto& picture : pictures) EXPECT_EQ(picture->decodes.size(), 1U);
}

// While a picture is shown over the grid, the cards still waiting for their sizes keep their
// reads waiting in the queue, so that the hundreds of an archive's pages do not run beside the
// decode of the picture shown; works queued behind them go first. Shown alone again, the grid
// has them read at once.
TEST(ThumbnailImage, ACoveredGridHoldsItsSizeReadsUntilItShowsAgain) {
    ASSERT_TRUE(platform::runMainUntil(queueIsIdle, 20));
    const auto pictures = testing::makePictures(4);
    for (const auto& picture : pictures) picture->opened = false;
    auto document = std::make_shared<ThumbnailDocument>(platform::Rect(0, 0, 800, 600));
    document->setCovered(true);
    document->updateItems({pictures.begin(), pictures.end()}, 0);
    ASSERT_EQ(document->cards().size(), pictures.size());

    std::atomic<bool> laterRan{false};
    WorkQueue::shared().add(PromiseWork::make(
        nullptr, nullptr, 0, ThumbnailImage::sizeReadPriority + 5,
        [&laterRan](const imaging::WorkResolve& resolve, const imaging::WorkReject&) {
            laterRan = true;
            resolve({});
        }));
    ASSERT_TRUE(
        platform::runMainUntil([] { return WorkQueue::shared().runningPool().empty(); }, 20));
    EXPECT_TRUE(laterRan);
    EXPECT_EQ(WorkQueue::shared().waitingPool().size(), pictures.size());
    for (const auto& card : document->cards()) EXPECT_FALSE(card->thumbAspect());

    document->setCovered(false);
    ASSERT_TRUE(platform::runMainUntil(queueIsIdle, 20));
    for (const auto& card : document->cards()) {
        ASSERT_TRUE(card->thumbAspect());
        EXPECT_DOUBLE_EQ(card->thumbAspect()->ratio(), 400.0 / 300.0);
    }
}

// A grid dropped while covered lets its held reads go: nothing is left waiting for good.
TEST(ThumbnailImage, HeldSizeReadsOfAGridDroppedWhileCoveredLeaveTheQueue) {
    ASSERT_TRUE(platform::runMainUntil(queueIsIdle, 20));
    const auto pictures = testing::makePictures(2);
    for (const auto& picture : pictures) picture->opened = false;
    auto document = std::make_shared<ThumbnailDocument>(platform::Rect(0, 0, 800, 600));
    document->setCovered(true);
    document->updateItems({pictures.begin(), pictures.end()}, 0);
    ASSERT_EQ(WorkQueue::shared().waitingPool().size(), pictures.size());
    document.reset();
    EXPECT_TRUE(platform::runMainUntil(queueIsIdle, 20));
}

// A file rewritten on disk: the card loads its thumbnail again and takes the picture's new
// shape in the grid, also when its last load failed (a file still being written shows broken).
TEST(ThumbnailImage, AReloadedPictureLoadsItsThumbnailAgainInItsNewShape) {
    struct Case {
        const char* name;
        bool firstLoadFails;
    };
    for (const Case& c : {Case{"shown", false}, Case{"broken", true}}) {
        SCOPED_TRACE(c.name);
        testing::ClockScope time;
        auto picture = testing::FakePicture::make("/p/turned.jpg", {300, 200});
        auto document = std::make_shared<ThumbnailDocument>(platform::Rect(0, 0, 800, 600));
        document->updateItems({picture}, 0);
        document->layoutCards(false);
        const ThumbnailCardPtr card = document->cards().at(0);
        const platform::Rect before = card->frame();
        ASSERT_GT(before.width(), before.height());
        card->display(DisplayPlanner::onScreenPriority);
        ASSERT_EQ(picture->decodes.size(), 1U);
        if (c.firstLoadFails) {
            auto waiting = std::move(picture->decodes);
            picture->decodes.clear();
            waiting[0].callback(imaging::WorkResult());
            ASSERT_FALSE(card->isThumbLoaded());
        } else {
            picture->answerDecodes(300, 200);
        }

        picture->size = {200, 300};
        picture->emit(imaging::ImageRefChangeType::reloaded, {});
        time.clock.advance(ThumbnailImage::reloadDelay + 0.01);
        EXPECT_EQ(picture->decodes.size(), 1U) << "the thumbnail is loaded again";
        picture->answerDecodes(200, 300);
        EXPECT_TRUE(card->isThumbLoaded());
        time.clock.fireFrame();
        EXPECT_LT(card->frame().width(), card->frame().height()) << "the card turned";
    }
}

// A card whose box grows before its first thumbnail came (the grid reflows as sizes arrive)
// asks for the larger one in place of the first, at the screen's priority: at the priority of
// a sharper decode it would wait behind every size read of the grid.
TEST(ThumbnailImage, AThumbnailEnlargedBeforeItCameKeepsTheScreensPriority) {
    testing::ClockScope time;
    auto picture = testing::FakePicture::make("/p/first-row.jpg", {600, 300});
    auto card = ThumbnailImage::make(picture);
    card->setContainerWidth(800);
    card->display(DisplayPlanner::onScreenPriority);
    ASSERT_EQ(picture->decodes.size(), 1U);
    card->imageLayer()->resize(599);
    ASSERT_EQ(picture->decodes.size(), 2U);
    EXPECT_EQ(picture->decodes[1].priority, std::uint64_t(DisplayPlanner::onScreenPriority));
}

// A card displayed below the screen asks at the band's priority. Come on screen while its
// picture is still being opened, it asks for its thumbnail at the screen's priority once the
// picture is open, ahead of the folder's size reads.
TEST(ThumbnailImage, ACardRaisedWhileItsPictureOpensAsksForItsThumbnailAtTheScreensPriority) {
    ASSERT_TRUE(platform::runMainUntil(queueIsIdle, 20));
    testing::ClockScope time;
    struct Case {
        bool raised;
        std::uint64_t decodePriority;
    };
    for (const Case c : {Case{false, 5}, Case{true, 4}}) {
        auto picture = testing::FakePicture::make("/p/below.jpg", {600, 300});
        auto card = ThumbnailImage::make(picture);
        card->setContainerWidth(800);
        picture->opened = false;
        BusyQueue busy;
        card->display(DisplayPlanner::offScreenPriority);
        ASSERT_TRUE(card->isAwaitingThumbnail());
        if (c.raised) card->raise(DisplayPlanner::onScreenPriority);
        picture->opened = true;
        busy.open();
        ASSERT_EQ(picture->decodes.size(), 1U) << "raised " << c.raised;
        EXPECT_EQ(picture->decodes[0].priority, c.decodePriority) << "raised " << c.raised;
    }
}

}  // namespace
}  // namespace gm::thumbnails
