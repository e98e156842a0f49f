// SPDX-License-Identifier: MIT
// A virtual scroll view under its window's title bar: the top inset it takes from the bar, the
// offsets it scrolls through, its visible rect and scroller, and how it follows the bar.

#include "platform/views/virtual_scroll_view.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include "platform/views/view_host.h"
#include "platform/windows/window.h"

using namespace gm::platform;

namespace {

constexpr double kBar = 30;

// A 300 x 200 window whose title bar covers the top 30 points of its content, and a scroll
// view over 1000 points of content placed in it.
struct UnderBar {
    explicit UnderBar(const Rect& frame = {0, 0, 300, 200}) {
        window = std::make_shared<Window>(Rect{0, 0, 300, 200});
        window->setContentView(std::make_shared<View>());
        window->setTitleBarOverlap(kBar);
        view = std::make_shared<VirtualScrollView>(frame);
        view->setContentSize({frame.width(), 1000});
        window->contentView()->addSubview(view);
    }
    QScrollBar* scroller() const {
        return static_cast<QWidget*>(view->host())->findChild<QScrollBar*>();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<VirtualScrollView> view;
};

TEST(VirtualScrollView, TheContentRestsBelowTheTitleBarAndScrollsUpUnderIt) {
    UnderBar shown;
    const auto& view = shown.view;
    EXPECT_EQ(shown.window->contentLayoutRect(), (Rect{0, 0, 300, 170}));
    EXPECT_EQ(view->topContentInset(), kBar);
    EXPECT_EQ(view->scrollOffset(), (Point{0, -kBar}));
    EXPECT_EQ(view->documentVisibleRect(), (Rect{0, 0, 300, 170}));
    struct Case {
        double asked, offset;
    };
    for (const Case& c : {Case{-100, -kBar}, Case{0, 0}, Case{450, 450}, Case{1e6, 800}}) {
        view->scrollTo({0, c.asked});
        EXPECT_EQ(view->scrollOffset().y, c.offset) << c.asked;
        EXPECT_EQ(view->documentVisibleRect(), (Rect{0, c.offset + kBar, 300, 170})) << c.asked;
    }
    // A content shorter than the clear area rests at the top and does not scroll.
    view->setContentSize({300, 100});
    EXPECT_EQ(view->scrollOffset().y, -kBar);
    view->liveScrollTo({0, 50});
    EXPECT_EQ(view->scrollOffset().y, -kBar);
    view->endLiveScroll();
}

TEST(VirtualScrollView, TheInsetIsThePartOfTheViewUnderTheBar) {
    struct Case {
        Rect frame;
        double inset;
    };
    for (const Case& c : {Case{{0, 0, 300, 200}, kBar},
                          Case{{0, 0, 300, 185}, 15},   // its top 15 points under the bar
                          Case{{0, 5, 300, 135}, 0},    // a list whose top lies below the bar
                          Case{{0, 180, 300, 20}, 20},  // wholly under it
                          Case{{100, 0, 200, 200}, kBar}}) {
        UnderBar shown(c.frame);
        EXPECT_EQ(shown.view->topContentInset(), c.inset) << c.frame.minY() << c.frame.height();
        EXPECT_EQ(shown.view->scrollOffset().y, -c.inset);
        EXPECT_EQ(shown.view->documentVisibleRect().height(), c.frame.height() - c.inset);
    }
    // Out of any window there is no bar.
    auto alone = std::make_shared<VirtualScrollView>(Rect{0, 0, 300, 200});
    alone->setContentSize({300, 1000});
    EXPECT_EQ(alone->topContentInset(), 0);
    EXPECT_EQ(alone->scrollOffset().y, 0);
}

TEST(VirtualScrollView, AViewAtItsTopFollowsTheBarAndOneScrolledKeepsItsPlace) {
    UnderBar shown;
    const auto& view = shown.view;
    shown.window->setTitleBarOverlap(0);
    EXPECT_EQ(view->topContentInset(), 0);
    EXPECT_EQ(view->scrollOffset().y, 0) << "no gap above the content once the bar is gone";
    shown.window->setTitleBarOverlap(kBar);
    EXPECT_EQ(view->scrollOffset().y, -kBar);
    view->scrollTo({0, 500});
    shown.window->setTitleBarOverlap(0);
    EXPECT_EQ(view->scrollOffset().y, 500);
    shown.window->setTitleBarOverlap(kBar);
    EXPECT_EQ(view->scrollOffset().y, 500);
    // A window that grows keeps a view at its top below the bar.
    view->scrollTo({0, -kBar});
    view->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::heightSizable);
    shown.window->setFrame({0, 0, 300, 260});
    EXPECT_EQ(view->frame().height(), 260);
    EXPECT_EQ(view->topContentInset(), kBar);
    EXPECT_EQ(view->scrollOffset().y, -kBar);
}

TEST(VirtualScrollView, TheScrollerRunsBesideTheClearAreaOverTheWholeRange) {
    UnderBar shown;
    QScrollBar* bar = shown.scroller();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry().top(), 30);
    EXPECT_EQ(bar->geometry().height(), 170);
    EXPECT_EQ(bar->minimum(), -30);
    EXPECT_EQ(bar->maximum(), 800);
    EXPECT_EQ(bar->value(), -30);
    EXPECT_EQ(bar->pageStep(), 170);
    // Dragging the scroller to its top brings the content's top back below the bar.
    shown.view->scrollTo({0, 400});
    bar->setValue(bar->minimum());
    EXPECT_EQ(shown.view->scrollOffset().y, -kBar);
}

}  // namespace
