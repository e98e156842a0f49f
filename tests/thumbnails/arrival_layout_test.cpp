// SPDX-License-Identifier: MIT
// A grid whose sizes arrive a few at a time is laid out from the first card that changed, and
// ends where a full pass over every card would put each card, the content height and the
// scroll offset, whatever the order the sizes arrive in.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "thumbnail_fakes.h"
#include "thumbnails/layout_pass.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {
namespace {

// Lets size reads through one at a time, as the test allows them.
class Gate {
  public:
    void allow(int n) {
        std::lock_guard lock(_mutex);
        _permits += n;
        _changed.notify_all();
    }
    void pass() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _permits > 0; });
        --_permits;
    }

  private:
    std::mutex _mutex;
    std::condition_variable _changed;
    int _permits = 0;
};

// A picture not opened yet whose size read, on a worker, waits for the gate.
class GatedPicture final : public imaging::ImageRef {
  public:
    GatedPicture(int index, imaging::PixelSize size, Gate& gate)
        : ImageRef("/p/" + std::to_string(index) + ".jpg", imaging::ImageRefType::jpeg, 0,
                   std::nullopt, std::nullopt),
          _size(size),
          _gate(gate) {}

    std::optional<imaging::Date> shootDate() override { return std::nullopt; }
    bool isLoaded() const override { return false; }
    imaging::PixelSize pixelSize() override {
        if (!platform::isMainThread()) _gate.pass();
        return _size;
    }
    imaging::ImageRefPtr load() override { return shared_from_this(); }
    void reload() override {}
    void loadCGImage(const imaging::AnyObject&, std::uint64_t, std::optional<std::int64_t>,
                     imaging::WorkCallback, imaging::WorkAborted) override {}
    void preloadCGImage(const imaging::AnyObject&, std::uint64_t, std::int64_t, std::int64_t,
                        imaging::WorkCallback) override {}
    void loadCGImageForSize(const imaging::AnyObject&, std::uint64_t, std::int64_t, bool,
                            std::int64_t, imaging::Size, imaging::WorkCallback) override {}
    void unload(const imaging::AnyObject&) override {}

  private:
    imaging::PixelSize _size;
    Gate& _gate;
};

// Shows 600 points of the document from a given offset.
class Scroller final : public DocumentScroller {
  public:
    platform::Point documentOffset() const override { return {0, y}; }
    platform::Rect visibleArea() const override { return {0, y, 800, 600}; }
    void setDocumentContentSize(platform::Size) override {}
    void setDocumentOffsetY(double to) override { y = to; }
    double y = 0;
};

std::size_t measuredCount(const ThumbnailDocument& document) {
    std::size_t n = 0;
    for (const auto& card : document.cards()) n += card->thumbAspect() ? 1 : 0;
    return n;
}

struct Expected {
    std::vector<CardGeometry> cards;
    LayoutPassResult pass;
};

// What a full pass would make of the document as it is now, on copies of its cards.
Expected fullPassOf(const ThumbnailDocument& document) {
    Expected e;
    for (const auto& card : document.cards()) e.cards.push_back(card->geometry());
    std::vector<LayoutPassCard> list;
    for (CardGeometry& card : e.cards) list.push_back({&card, false});
    const LayoutSettings settings{document.layoutMode(), document.cardColumn(),
                                  document.cardSpace()};
    e.pass = runLayoutPass(settings, list, document.bounds().width(), document.visibleRect());
    return e;
}

struct Case {
    const char* name;
    LayoutMode mode;
    std::int64_t columns;
    std::int64_t focus;
    double scrolledTo;
};

class ArrivalLayoutTest : public ::testing::TestWithParam<Case> {};

TEST_P(ArrivalLayoutTest, EndsAsAFullPassWould) {
    ASSERT_TRUE(platform::runMainUntil(
        [] {
            const auto& q = imaging::WorkQueue::shared();
            return q.waitingPool().empty() && q.runningPool().empty();
        },
        20));
    const Case& c = GetParam();
    testing::ClockScope time;
    Gate gate;
    constexpr int kCards = 60;
    std::vector<ThumbnailItem> items;
    std::vector<imaging::ImageRefPtr> pictures;
    for (int i = 0; i < kCards; ++i) {
        // Portrait, landscape, and every seventh one wide enough for a row of its own.
        const imaging::PixelSize size =
            i % 7 == 3 ? imaging::PixelSize{1000, 200}
                       : imaging::PixelSize{static_cast<double>(300 + (i * 37) % 500),
                                            static_cast<double>(300 + (i * 53) % 400)};
        pictures.push_back(std::make_shared<GatedPicture>(i, size, gate));
        items.emplace_back(pictures.back());
    }
    auto document = std::make_shared<ThumbnailDocument>(platform::Rect(0, 0, 800, 600));
    Scroller scroller;
    document->setScroller(&scroller);
    document->setLayoutMode(c.mode);
    document->setCardColumn(c.columns);
    document->updateItems(items, c.focus);
    document->layoutCards(false);

    std::size_t placed = 0;
    int step = 0;
    for (const int batch : {1, 2, 5, 1, 3, 8, 2, 13, 4, 21}) {
        SCOPED_TRACE(step++);
        const std::size_t before = measuredCount(*document);
        gate.allow(batch);
        ASSERT_TRUE(platform::runMainUntil(
            [&] { return measuredCount(*document) == before + static_cast<std::size_t>(batch); },
            20));
        if (step == 4) scroller.y = c.scrolledTo;
        const Expected expected = fullPassOf(*document);
        time.clock.fireFrame();
        placed += document->lastPassCardCount();
        for (std::size_t i = 0; i < expected.cards.size(); ++i) {
            const CardGeometry& card = document->cards()[i]->geometry();
            EXPECT_EQ(card.frame, expected.cards[i].frame) << "card " << i;
            EXPECT_EQ(card.hidden, expected.cards[i].hidden) << "card " << i;
        }
        EXPECT_DOUBLE_EQ(document->documentFrame().height(), expected.pass.content.height);
        if (expected.pass.scrollY) {
            EXPECT_DOUBLE_EQ(scroller.y, *expected.pass.scrollY);
        }
    }
    // Every pass but masonry's placed the cards from the first arrival on, not all of them.
    if (c.mode != LayoutMode::masonry) {
        EXPECT_LT(placed, 10u * kCards / 2);
    }
    gate.allow(kCards);
    document.reset();
    platform::runMainUntil(
        [] {
            const auto& q = imaging::WorkQueue::shared();
            return q.waitingPool().empty() && q.runningPool().empty();
        },
        20);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ArrivalLayoutTest,
                         ::testing::Values(Case{"rows_in_order", LayoutMode::adaptive, 3, 0, 300},
                                           Case{"rows_from_the_middle", LayoutMode::adaptive, 4, 30,
                                                900},
                                           Case{"one_column", LayoutMode::adaptive, 1, 20, 2000},
                                           Case{"list", LayoutMode::list, 2, 45, 400},
                                           Case{"masonry", LayoutMode::masonry, 3, 10, 500}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gm::thumbnails
