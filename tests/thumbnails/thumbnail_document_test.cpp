// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_document.h"

#include <gtest/gtest.h>

#include "thumbnail_fakes.h"
#include "thumbnails/thumbnail_image.h"

namespace gm::thumbnails {
namespace {

using testing::ClockScope;
using testing::FakePicture;
using testing::makePictures;

// Drives a ThumbnailDocument through its public calls with fake pictures and checks which cards it
// keeps, finds, selects, lays out and lets go. Most tests follow one path: make pictures, hand
// them over with updateItems, then compare cards() with an earlier copy or with the pictures.
// Nothing runs by itself, because a ClockScope replaces the timer service; layouts, polls and
// timeouts happen only when a test calls them or moves the clock. The scope is the first local of
// each test, so it outlives the document made after it.
std::vector<ThumbnailItem> itemsOf(const testing::FakePictures& pictures) {
    return {pictures.begin(), pictures.end()};
}

std::shared_ptr<ThumbnailDocument> makeDocument(double width = 800, double height = 600) {
    return std::make_shared<ThumbnailDocument>(platform::Rect(0, 0, width, height));
}

TEST(ThumbnailDocument, ReloadingTheSameItemsReusesEveryCardAndClearsTheSelection) {
    ClockScope time;
    const auto pictures = makePictures(5);
    auto document = makeDocument();
    document->updateItems(itemsOf(pictures), 0);
    // A copy, not a reference, so that it still holds the old cards after the second update.
    const std::vector<ThumbnailCardPtr> before = document->cards();
    ASSERT_EQ(before.size(), 5U);
    document->select(ThumbnailItem(pictures[2]));
    document->updateItems(itemsOf(pictures), 3);
    EXPECT_EQ(document->cards(), before);
    EXPECT_FALSE(document->selecteds());
    EXPECT_FALSE(before[2]->selected());
}

TEST(ThumbnailDocument, ANewOrderKeepsTheCardsAndFollowsTheItems) {
    ClockScope time;
    const auto pictures = makePictures(4);
    auto document = makeDocument();
    document->updateItems(itemsOf(pictures), 0);
    const auto old = document->cards();
    const auto extra = FakePicture::make("/p/new.jpg");
    // 99 and -5 lie outside the list, and 4 is one past its last index. The focus may change the
    // order in which cards are visited, but not which card ends up in which place.
    for (std::int64_t focus : {0, 2, 4, 99, -5}) {
        SCOPED_TRACE(focus);
        document->updateItems({pictures[3], extra, pictures[1], pictures[0]}, focus);
        const auto& cards = document->cards();
        ASSERT_EQ(cards.size(), 4U);
        EXPECT_EQ(cards[0], old[3]);
        // The new picture has no card in the first list, so it is recognised by its picture
        // instead of by an old card.
        EXPECT_EQ(cards[1]->imageRef(), extra);
        EXPECT_EQ(cards[2], old[1]);
        EXPECT_EQ(cards[3], old[0]);
        EXPECT_EQ(old[2]->superlayer(), nullptr) << "a card no longer listed leaves";
    }
}

TEST(ThumbnailDocument, APictureListedTwiceKeepsItsCardNearestTheFocus) {
    ClockScope time;
    const auto pictures = makePictures(2);
    auto document = makeDocument();
    document->updateItems({pictures[0], pictures[1]}, 0);
    const auto card = document->cards()[0];
    // Items: a, b, a with the focus on b: the visit order is 1, 2, 0, so the later a wins.
    document->updateItems({pictures[0], pictures[1], pictures[0]}, 1);
    const auto& cards = document->cards();
    ASSERT_EQ(cards.size(), 3U);
    // Only one of the two places can take over the old card. The other gets a fresh card for the
    // same picture, and the cards still stand in the order of the items.
    EXPECT_EQ(cards[2], card);
    EXPECT_NE(cards[0], card);
    EXPECT_EQ(cards[0]->imageRef(), pictures[0]);
}

TEST(ThumbnailDocument, ACardThatCannotBePreparedAtOnceIsNotAdded) {
    ClockScope time;
    const auto good = FakePicture::make("/p/good.jpg");
    // A picture of zero size gives no usable aspect, so its card cannot be prepared.
    const auto empty = FakePicture::make("/p/empty.jpg", imaging::PixelSize(0, 0));
    auto document = makeDocument();
    document->updateItems({good, empty}, 0);
    ASSERT_EQ(document->cards().size(), 1U);
    EXPECT_EQ(document->cards()[0]->imageRef(), good);
    // Neither item yields a card here: the first fails to prepare again, and the second is a path
    // with no picture behind it.
    document->addItems({empty, std::string("/not/an/item")});
    EXPECT_EQ(document->cards().size(), 1U);
    bool filled = false;
    document->layoutCards(false);
    // The clock is never advanced, so the answer has to come from within this call. A card left
    // behind for the empty picture would hold it up.
    document->waitUntilFilled([&](bool ok) { filled = ok; }, 2.0);
    EXPECT_TRUE(filled) << "the good card alone fills the grid at once";
}

TEST(ThumbnailDocument, LookupsMatchByIdentityThenByPath) {
    ClockScope time;
    const auto pictures = makePictures(3);
    auto document = makeDocument();
    document->updateItems(itemsOf(pictures), 0);
    EXPECT_EQ(document->indexOf(ThumbnailItem(pictures[1])), 1U);
    // A bare path is compared with the paths of the cards, while a picture object must be the very
    // one that the card holds.
    EXPECT_EQ(document->indexOf(ThumbnailItem(std::string("/p/2.jpg"))), 2U);
    EXPECT_EQ(document->cardFor(ThumbnailItem(std::string("/p/9.jpg"))), nullptr);
    EXPECT_EQ(document->cardFor(ThumbnailItem(FakePicture::make("/p/0.jpg"))), nullptr)
        << "another picture object at the same path is not the same item";
    EXPECT_EQ(document->cardFor(ThumbnailItem()), nullptr);
    EXPECT_EQ(document->cardMatching(ThumbnailItem(pictures[0])), document->cards()[0]);
}

TEST(ThumbnailDocument, SelectionTogglesAppendsAndListsURLs) {
    ClockScope time;
    const auto pictures = makePictures(3);
    auto document = makeDocument();
    document->updateItems(itemsOf(pictures), 0);
    const auto& cards = document->cards();
    struct Step {
        int card;
        bool toggle, append, answer;
        std::vector<std::string> urls;
    };
    // The steps build on each other. Card 0 is selected, card 1 is appended, and toggling 0 with
    // append leaves only 1. A plain select of 2 replaces that, toggling 2 empties the selection,
    // and toggling 1 then selects it alone. The answer tells whether the card is selected
    // afterwards.
    const Step steps[] = {
        {0, false, false, true, {"/p/0.jpg"}}, {1, false, true, true, {"/p/0.jpg", "/p/1.jpg"}},
        {0, true, true, false, {"/p/1.jpg"}},  {2, false, false, true, {"/p/2.jpg"}},
        {2, true, false, false, {}},           {1, true, false, true, {"/p/1.jpg"}},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(document->select(cards[s.card], s.toggle, s.append), s.answer);
        const auto urls = document->selectedURLs();
        // No list and an empty list count as the same here, which matters for the step that clears
        // the selection.
        EXPECT_EQ(urls.value_or(std::vector<std::string>{}), s.urls);
        for (int i = 0; i < 3; ++i) {
            const bool listed =
                std::count(s.urls.begin(), s.urls.end(), "/p/" + std::to_string(i) + ".jpg") > 0;
            // The flag on each card must agree with the document's list after every step, also for
            // cards that a step did not name.
            EXPECT_EQ(cards[i]->selected(), listed);
        }
    }
    EXPECT_FALSE(document->select(ThumbnailItem(std::string("/nowhere"))));
}

TEST(ThumbnailDocument, RemovingItemsDropsThemFromTheSelectionButRemoveAllKeepsIt) {
    ClockScope time;
    const auto pictures = makePictures(3);
    auto document = makeDocument();
    document->updateItems(itemsOf(pictures), 0);
    const auto first = document->cards()[0];
    document->select(first);
    document->select(document->cards()[1], false, true);
    document->removeItems({pictures[0]});
    ASSERT_EQ(document->selecteds()->size(), 1U);
    EXPECT_EQ(document->cards().size(), 2U);
    // Card 1 is still selected at this point. Clearing the grid takes away its card but leaves the
    // selection, so the count stays at one.
    document->removeAll();
    EXPECT_TRUE(document->cards().empty());
    EXPECT_EQ(document->selecteds()->size(), 1U);
}

// The refresh keeps its list of cards from one refresh to the next: it must follow every
// change of the cards, and must not keep a card that left the document alive.
TEST(ThumbnailDocument, RefreshesFollowTheCardsAndKeepNoneThatLeft) {
    ClockScope time;
    const auto pictures = makePictures(3);
    auto document = makeDocument();
    document->updateItems(itemsOf(pictures), 0);
    document->layoutCards(false);
    document->refreshDisplay();
    // Held weakly on purpose: a strong copy in the test would keep the card alive and make the
    // expiry check below fail.
    const std::weak_ptr<ThumbnailCard> dropped = document->cards()[0];
    ASSERT_FALSE(dropped.lock()->isHidden());

    const auto extra = FakePicture::make("/p/extra.jpg");
    document->updateItems({pictures[1], pictures[2], extra}, 0);
    // Checked before the next refresh, so the list kept from the last one must let go of the card
    // during the update itself.
    EXPECT_TRUE(dropped.expired());
    document->layoutCards(false);
    document->refreshDisplay();
    ASSERT_EQ(document->cards().size(), 3U);
    EXPECT_FALSE(document->cards()[2]->isHidden());

    const std::weak_ptr<ThumbnailCard> last = document->cards()[2];
    document->removeAll();
    EXPECT_TRUE(last.expired());
}

TEST(ThumbnailDocument, PreciseHitTestsMissTheTitleAndTheMargin) {
    ClockScope time;
    const auto pictures = makePictures(2, {100, 100});
    auto document = makeDocument(800, 600);
    document->setCardColumn(1);
    document->updateItems(itemsOf(pictures), 0);
    document->layoutCards(false);
    const auto card = document->cards()[0];
    const platform::Rect thumb = card->thumbFrameInDocument();
    const platform::Point onThumb{thumb.midX(), thumb.midY()};
    // Five points above the card's lower edge is in the title, and one point inside its left edge
    // is in the margin. Both are within the card but off the thumbnail, so only the precise test
    // misses them.
    const platform::Point onTitle{thumb.midX(), card->frame().maxY() - 5};
    const platform::Point onMargin{card->frame().minX() + 1, thumb.midY()};
    EXPECT_EQ(document->cardAt(onThumb, true, false), card);
    EXPECT_EQ(document->cardAt(onTitle, true, false), nullptr);
    EXPECT_EQ(document->cardAt(onTitle, false, false), card);
    EXPECT_EQ(document->cardAt(onMargin, true, false), nullptr);
    EXPECT_EQ(document->cardAt({-10, -10}, false, false), nullptr);
}

TEST(ThumbnailDocument, AFillWaitWithoutCardsPolls33TimesThenAnswersFalse) {
    ClockScope time;
    auto document = makeDocument();
    std::optional<bool> answer;
    document->waitUntilFilled([&](bool ok) { answer = ok; }, 2.0);
    int rounds = 0;
    // The first poll takes place inside the call, so 32 advances make 33 polls. The limit of 100
    // rounds ends the loop if no answer comes.
    while (!answer && rounds < 100) {
        time.clock.advance(ThumbnailDocument::fillPollInterval);
        ++rounds;
    }
    EXPECT_EQ(answer, false);
    EXPECT_EQ(rounds, 32);
    std::optional<bool> once;
    document->waitUntilFilled([&](bool ok) { once = ok; }, -1);
    EXPECT_EQ(once, false) << "a timeout below one poll answers at once";
}

TEST(ThumbnailDocument, AWaitOfAFreedDocumentNeverAnswers) {
    ClockScope time;
    bool called = false;
    {
        auto document = makeDocument();
        // The callback refers to a local of the test, and the document goes at the end of this
        // block while the wait is pending. The clock then passes the one second timeout, which
        // would bring an answer if the wait kept the document alive.
        document->waitUntilVisibleLoaded([&](bool) { called = true; }, 1.0);
    }
    time.clock.advance(2.0);
    EXPECT_FALSE(called);
}

TEST(ThumbnailDocument, TheListModeMakesCardsSmallerAndOnlyAChangeAsksForALayout) {
    ClockScope time;
    const auto pictures = makePictures(2);
    auto document = makeDocument();
    document->updateItems(itemsOf(pictures), 0);
    // Uses up the frame requested by the update, so that the counts below show only what the mode
    // changes ask for. Adaptive is already the mode, hence no new frame.
    time.clock.fireFrame();
    document->setLayoutMode(LayoutMode::adaptive);
    EXPECT_EQ(time.clock.pendingFrames(), 0U);
    document->setLayoutMode(LayoutMode::list);
    EXPECT_EQ(time.clock.pendingFrames(), 1U);
    time.clock.fireFrame();
    for (const auto& card : document->cards()) {
        EXPECT_TRUE(card->smaller());
        EXPECT_EQ(card->frame().height(), ThumbnailLayout::listRowHeight);
    }
}

TEST(ThumbnailDocument, TransparencyGridReachesEveryCard) {
    ClockScope time;
    const auto pictures = makePictures(2);
    auto document = makeDocument();
    document->updateItems(itemsOf(pictures), 0);
    document->setThumbTransparencyGrid(true);
    for (const auto& card : document->cards()) EXPECT_TRUE(card->transparencyGrid());
    // A card added after the setting was made must take it over too, not just those present at the
    // time.
    document->addItems({FakePicture::make("/p/late.jpg")});
    EXPECT_TRUE(document->cards().back()->transparencyGrid());
}

}  // namespace
}  // namespace gm::thumbnails
