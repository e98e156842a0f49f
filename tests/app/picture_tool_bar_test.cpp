// SPDX-License-Identifier: MIT
// The title-bar toolbar in a window: item sets, carry-over, updaters, hover, clicks and the
// overflow menu, with a screenshot of each set.

#include <gtest/gtest.h>

#include "icons/icons.h"
#include "platform/views/view_snapshot.h"
#include "tool_bar_fakes.h"
#include "widget_test_support.h"

namespace gm::app {
namespace {

using foundation::DisplayMode;
using platform::EventType;
using platform::Point;
using testing::BarInWindow;
using testing::itemLabelled;
using Flag = PictureToolBar::Flag;

// Checks the title-bar toolbar: which items each flag gives, how they follow the window's state,
// and how pointer events reach commands. `setItems` lays out a set, `refreshItems` brings icons,
// labels and enabled states up to date, and a mouse-up at a face's centre runs that item's
// command, which the fake controller logs. The fake window supplies mode, size and pin state and
// counts the tips it is asked for. Items without a label are separators, written as a bar so that
// expected rows can be compared as plain strings.
std::vector<std::string> labels(const std::vector<PictureToolItemPtr>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->label().value_or("|"));
    return out;
}

// Reads the face's present frame, so it must be called after the items are set, and again whenever
// the layout has changed. An item without room has no useful centre to click.
Point centre(const PictureToolItem& item) {
    const auto f = item.layer()->frame();
    return {f.midX(), f.midY()};
}

// A mouse-up alone is enough, as the bar acts on release. A count of 2 makes it the end of a
// double click.
platform::Event click(Point at, int count = 1) {
    return widgets::testing::mouseEvent(EventType::leftMouseUp, at, count);
}

struct SetCase {
    Flag flag;
    std::vector<std::string> labels;
};

class ItemSets : public ::testing::TestWithParam<SetCase> {};

// The set is taken from the class itself, without a bar or window, so these labels are the ones
// items carry before any window state is applied. The size item, for instance, reads "Fixed Window
// Size" here but "Fixed Size" once it is in a bar.
TEST_P(ItemSets, HoldTheirItemsInOrder) {
    EXPECT_EQ(labels(PictureToolBar::itemSet(GetParam().flag)), GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ItemSets,
    ::testing::Values(
        SetCase{Flag::solo,
                {"Previous Picture", "Next Picture", "|", "Solo Display", "Adaptive Display",
                 "Masonry Display", "|", "Zoom In", "Zoom Out", "Rotate 90°", "|",
                 "Fixed Window Size", "Inspector", "Navigation", "|", "Pin"}},
        SetCase{Flag::thumb,
                {"Upper Directory", "|", "Solo Display", "Adaptive Display", "Masonry Display", "|",
                 "Zoom In", "Zoom Out", "|", "Fixed Window Size", "Navigation", "|", "Pin"}},
        SetCase{Flag::empty,
                {"Solo Display", "Adaptive Display", "Masonry Display", "|", "Fixed Window Size",
                 "Navigation", "|", "Pin"}},
        SetCase{Flag::none, {}}));

TEST(PictureToolBar, KeepsSharedItemsAcrossASetChange) {
    BarInWindow w(800);
    w.bar->setItems(Flag::solo);
    // This has to be a copy: the next call replaces the bar's items, and the old ones are needed
    // for the comparison.
    const auto before = w.bar->items();
    // The thumb set has 13 entries. Together with the bar's two layers that belong to no item,
    // that makes 15 sublayers; more would mean that faces of dropped items were left behind.
    w.bar->setItems(Flag::thumb);
    const auto& after = w.bar->items();
    for (const auto* label : {"Solo Display", "Adaptive Display", "Masonry Display", "Zoom In",
                              "Zoom Out", "Fixed Size", "Navigation", "Pin"}) {
        auto old = std::find_if(before.begin(), before.end(),
                                [&](const auto& i) { return i->label() == label; });
        ASSERT_TRUE(old != before.end()) << "no item labelled " << label << " before the change";
        // Compares the pointers and not just the labels, so an equal item made anew would fail.
        EXPECT_EQ(itemLabelled(*w.bar, label), *old) << label;
    }
    for (const auto& item : after) {
        // Separators have no command and are not carried over: none of the new ones may be among
        // the old items.
        if (!item->command()) {
            EXPECT_EQ(std::find(before.begin(), before.end(), item), before.end());
        }
    }
    // The dropped items' faces left the bar.
    EXPECT_EQ(w.bar->layer()->sublayers().size(), 2 + after.size());
}

TEST(PictureToolBar, DimsTheItemOfTheShownMode) {
    BarInWindow w(800);
    // Set before the items, so that they are dimmed correctly from the start.
    w.window->mode = DisplayMode::solo;
    w.bar->setItems(Flag::solo);
    EXPECT_FALSE(itemLabelled(*w.bar, "Solo Display")->isEnabled());
    EXPECT_DOUBLE_EQ(itemLabelled(*w.bar, "Solo Display")->layer()->opacity(), 0.3);
    EXPECT_TRUE(itemLabelled(*w.bar, "Masonry Display")->isEnabled());
    w.window->mode = DisplayMode::masonry;
    // The mode is changed directly on the fake window, so the refresh is what makes the items look
    // at it again.
    w.bar->refreshItems();
    EXPECT_TRUE(itemLabelled(*w.bar, "Solo Display")->isEnabled());
    EXPECT_FALSE(itemLabelled(*w.bar, "Masonry Display")->isEnabled());
    // A click on the dimmed item performs nothing.
    w.bar->mouseUp(click(centre(*itemLabelled(*w.bar, "Masonry Display"))));
    EXPECT_TRUE(w.controller->calls.empty());
}

TEST(PictureToolBar, ItemsOutsideAWindowAreEnabledAndUnpinned) {
    auto bar = std::make_shared<PictureToolBar>();
    // There is no window to size the bar, so it gets a frame by hand.
    bar->setFrame({0, 0, 800, 38});
    bar->setItems(Flag::empty);
    for (const auto& item : bar->items()) {
        if (item->command()) {
            EXPECT_TRUE(item->isEnabled()) << *item->label();
        }
    }
    // With no window to ask, both items fall back to their off state: not pinned and not fixed.
    EXPECT_EQ(itemLabelled(*bar, "Pin")->icon(), icons::IconId::pin);
    EXPECT_EQ(itemLabelled(*bar, "Fixed Size")->icon(), icons::IconId::sizeToFit);
}

TEST(PictureToolBar, FixedSizeAndPinItemsFollowTheWindow) {
    BarInWindow w(800);
    w.bar->setItems(Flag::solo);
    // Fetched before the change and held, because the label is about to become "Size to Fit" and a
    // later search for "Fixed Size" would find nothing. The checks then show that the same item
    // was updated in place.
    auto fixed = itemLabelled(*w.bar, "Fixed Size");
    auto pin = itemLabelled(*w.bar, "Pin");
    EXPECT_EQ(fixed->tip(), "Window Size to Fit");
    w.window->fixed = true;
    w.window->pinned = true;
    w.bar->refreshItems();
    EXPECT_EQ(fixed->icon(), icons::IconId::fixedSize);
    EXPECT_EQ(fixed->label(), "Size to Fit");
    EXPECT_EQ(fixed->tip(), "Fixed Window Size");
    EXPECT_EQ(pin->icon(), icons::IconId::pinned);
    EXPECT_EQ(pin->tip(), "Window top with prevent hibernation");
    EXPECT_EQ(pin->label(), "Pin");
    // The face is drawn again for the new icon, still 14 x 14.
    EXPECT_EQ(pin->layer()->frame().size, PictureToolBar::itemIconSize);
    w.window->pinned = false;
    w.bar->refreshItems();
    EXPECT_EQ(pin->icon(), icons::IconId::pin);
}

TEST(PictureToolBar, ClickPerformsTheItemsCommandWithTheController) {
    BarInWindow w(800);
    w.bar->setItems(Flag::solo);
    w.bar->mouseUp(click(centre(*itemLabelled(*w.bar, "Navigation"))));
    w.bar->mouseUp(click(centre(*itemLabelled(*w.bar, "Pin"))));
    // The log is compared as a whole, so it proves the order and also that each click ran its
    // command just once.
    EXPECT_EQ(w.controller->calls, (commands::testing::Log{"toggleNavigation", "togglePin"}));
}

TEST(PictureToolBar, DoubleClickOnEmptyBarTogglesTheSizeOnly) {
    BarInWindow w(800);
    w.bar->setItems(Flag::solo);
    // At this point the bar has neither a title nor an item, so the double click goes to the
    // window.
    w.bar->mouseUp(click({300, 19}, 2));
    ASSERT_EQ(w.window->calls.size(), 1u);
    // A result of 0 means that the entry begins with this text; whatever follows it is not
    // checked.
    EXPECT_EQ(w.window->calls[0].rfind("toggleActualSize", 0), 0u);
    // On an item a double click must not toggle the window size, so the window's log stays at one
    // entry.
    w.bar->mouseUp(click(centre(*itemLabelled(*w.bar, "Zoom In")), 2));
    EXPECT_EQ(w.window->calls.size(), 1u);
}

TEST(PictureToolBar, HoverAsksForTheTipOncePerItem) {
    BarInWindow w(800);
    w.bar->setItems(Flag::solo);
    const auto at = centre(*itemLabelled(*w.bar, "Zoom In"));
    w.bar->mouseMoved(widgets::testing::mouseEvent(EventType::mouseMoved, at));
    // Moves 2 points off the centre, still inside the 14-point face. The pointer has not left the
    // item, so no second tip is requested.
    w.bar->mouseMoved(widgets::testing::mouseEvent(EventType::mouseMoved, {at.x + 2, at.y}));
    EXPECT_EQ(w.window->tipsShown, 1);
    EXPECT_EQ(w.window->lastTip, "Zoom picture in");
    ASSERT_TRUE(w.bar->pointerLayer());
    EXPECT_FALSE(w.bar->pointerLayer()->isHidden());
    EXPECT_EQ(w.bar->layer()->sublayers().front(), w.bar->pointerLayer());
    // No item lies here, so leaving the face hides both the highlight and the tip.
    w.bar->mouseMoved(widgets::testing::mouseEvent(EventType::mouseMoved, {300, 5}));
    EXPECT_TRUE(w.bar->pointerLayer()->isHidden());
    EXPECT_EQ(w.window->tipsHidden, 1);
}

TEST(PictureToolBar, TitleTipIsItsPathAndItsClickRevealsTheSelection) {
    BarInWindow w(800);
    w.bar->setTitle("1/3 a.jpg", "/home/u/a.jpg");
    // The text is the same as before, so the call changes nothing and the first path stays,
    // although a different one is passed.
    w.bar->setTitle("1/3 a.jpg", "/elsewhere.jpg");
    EXPECT_EQ(w.bar->titleUrl(), "/home/u/a.jpg");
    const auto f = w.bar->titleLayer()->frame();
    EXPECT_DOUBLE_EQ(f.minX(), 80);
    // The title answers hit tests with an item of its own, which is why hovering and clicking it
    // work as they do for the others.
    EXPECT_EQ(w.bar->itemAt({f.midX(), f.midY()}), PictureToolBar::titleItem());
    w.bar->mouseMoved(widgets::testing::mouseEvent(EventType::mouseMoved, {f.midX(), f.midY()}));
    EXPECT_EQ(w.window->lastTip, "/home/u/a.jpg");
    w.bar->mouseUp(click({f.midX(), f.midY()}));
    EXPECT_EQ(w.controller->calls, (commands::testing::Log{"openSelectedInFinder"}));
}

TEST(PictureToolBar, NarrowBarStartsItsTitleAtTen) {
    BarInWindow w(800);
    // At 600 wide the title starts at 10, against 80 in the 800-wide bar above. The frame is
    // narrowed before the title is set.
    w.bar->setFrame({0, 0, 600, 38});
    w.bar->setTitle("a.jpg", std::nullopt);
    EXPECT_DOUBLE_EQ(w.bar->titleLayer()->frame().minX(), 10);
}

TEST(PictureToolBar, OverflowShowsMoreAndItsMenuListsEveryItem) {
    BarInWindow w(400);
    w.bar->setTitle("a long title for a narrow window", std::nullopt);
    w.bar->setItems(Flag::solo);
    ASSERT_TRUE(w.bar->moreBtn()->isVisible());
    EXPECT_DOUBLE_EQ(w.bar->moreBtn()->layer()->frame().maxX(), 390);
    // The items that fit are the front of the row; the rest hide.
    ASSERT_EQ(w.bar->items().size(), 16u);
    // Items 0 to 7 fit and 8 to 15 are hidden, so the cut falls between Zoom In and Zoom Out.
    EXPECT_TRUE(w.bar->items()[7]->isVisible());
    EXPECT_FALSE(w.bar->items()[8]->isVisible());
    EXPECT_FALSE(w.bar->items().back()->isVisible());

    std::shared_ptr<platform::Menu> shown;
    // Catches the menu instead of popping it up. The shared pointer keeps it alive after the click
    // has returned, so that its entries can be performed later.
    PictureToolBar::setMenuPopper([&](platform::Menu& menu, Point, const platform::View*) {
        shown = menu.shared_from_this();
    });
    w.bar->mouseUp(click(centre(*w.bar->moreBtn())));
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->items().size(), 16u);
    // Separators keep their places in the menu, so its indexes match those of the row.
    EXPECT_TRUE(shown->items()[2]->isSeparator());
    EXPECT_EQ(shown->items()[0]->title(), "Previous Picture");
    // Entry 13 is hidden in the bar, yet its menu entry still runs the command.
    shown->items()[13]->performAction();  // Navigation
    EXPECT_EQ(w.controller->calls, (commands::testing::Log{"toggleNavigation"}));
    widgets::testing::keepForReview(platform::renderView(*w.bar, 2), "toolbar_overflow");

    // Emptied first, so that a menu popped for the empty set would be noticed; none may come.
    shown.reset();
    w.bar->setItems(Flag::none);
    w.bar->showMoreMenu();
    EXPECT_FALSE(shown);
    // The popper is shared by all bars and refers to a local of this test, so it must be removed
    // before the test returns.
    PictureToolBar::setMenuPopper(nullptr);
}

TEST(PictureToolBar, WideEnoughBarShowsTheWholeRow) {
    // The title starts at 80 and a gap of 10 is kept on the right, which leaves 456 of the 546 for
    // title and row. With the whole row visible, the More button has to stay hidden.
    BarInWindow w(80 + 60 + 396 + 10);
    w.bar->setTitle("title", std::nullopt);
    w.bar->setItems(Flag::solo);
    for (const auto& item : w.bar->items()) EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(w.bar->moreBtn()->isVisible());
}

struct ShotCase {
    Flag flag;
    const char* name;
    // Empty when the window shows nothing, so that no display item is dimmed for being the current
    // mode.
    std::optional<DisplayMode> mode;
};

class ItemSetScreenshots : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ItemSetScreenshots, DrawEveryFace) {
    BarInWindow w(640);
    w.window->mode = GetParam().mode;
    w.bar->setTitle("3/12  /home/user/Pictures/holiday/beach.jpg", std::nullopt);
    w.bar->setItems(GetParam().flag);
    // Drawn at scale 2, so every position in points is doubled to find its pixel.
    const auto image = platform::renderView(*w.bar, 2);
    widgets::testing::keepForReview(image, std::string("toolbar_") + GetParam().name);
    // Each shown face has drawn pixels at its centre row.
    for (const auto& item : w.bar->items()) {
        // Separators are skipped; the check is for faces that carry a command. For the empty set
        // the loop does not run, but its screenshot is still kept.
        if (!item->command()) continue;
        const auto f = item->layer()->frame();
        int inked = 0;
        for (int x = int(f.minX() * 2); x < int(f.maxX() * 2); ++x) {
            // The vertical position is flipped, as frames count from the bottom and image rows
            // from the top of the 38-point bar: a centre at 12 is read from row (38 - 12) * 2 =
            // 52.
            const auto c = widgets::testing::pixelColor(image, x, int((38 - f.midY()) * 2));
            // A pixel counts when it is mostly opaque and its red differs by more than 0.1 from
            // the pixel near the corner, which serves as the background. One such pixel in the row
            // is enough.
            inked += c.alpha > 0.5 &&
                     std::abs(c.red - widgets::testing::pixelColor(image, 2, 2).red) > 0.1;
        }
        EXPECT_GT(inked, 0) << *item->label();
    }
}

// The last argument ends each test's name with the case name, such as "solo", in place of an
// index. The names must therefore stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Sets, ItemSetScreenshots,
                         ::testing::Values(ShotCase{Flag::solo, "solo", DisplayMode::solo},
                                           ShotCase{Flag::thumb, "thumb", DisplayMode::adaptive},
                                           ShotCase{Flag::empty, "empty", std::nullopt},
                                           ShotCase{Flag::none, "none", std::nullopt}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gm::app
