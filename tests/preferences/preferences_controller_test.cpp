// SPDX-License-Identifier: MIT
#include "preferences/preferences_controller.h"
#include "preferences/preferences_opener.h"

#include "foundation/config.h"
#include "platform/dispatch/dispatch.h"
#include "preferences/general_preferences_view.h"
#include "preferences/mouse_preferences_view.h"
#include "preferences/shortcut_preferences_view.h"
#include "preferences_fixture.h"
#include "widgets/cover_view.h"

namespace gm::preferences {
namespace {

using Page = PreferencesController::Page;
using testing::PreferencesTest;

// Builds the preferences controller directly, or through the opener, and checks its state by
// calling its methods rather than by driving a pointer. The cases follow the window's life: the
// page it starts on, switching pages, laying a panel over the content, and closing so that a later
// request makes a new controller. Settings and the manual clock come from the base fixture, which
// clears stored settings around each test. Queued work runs only when a test drains the main
// queue, so the drains come before the checks that depend on it.
class PreferencesControllerTest : public PreferencesTest {
  protected:
    std::shared_ptr<PreferencesController> open(Page page) {
        auto controller = PreferencesController::make(page, 8ull << 30);
        platform::drainMainQueue();
        return controller;
    }
    // A page counts as shown only when it sits directly in the window's content view; a null page
    // gives false.
    static bool shows(const PreferencesController& c, const platform::View* page) {
        return page && page->superview() == c.window()->contentView();
    }
};

TEST_F(PreferencesControllerTest, OpensOnThePageAskedFor) {
    auto c = open(Page::Mouse);
    EXPECT_EQ(c->navButton()->selectedIndex(), 2);
    auto mouse = c->rightView();
    EXPECT_TRUE(std::dynamic_pointer_cast<MousePreferencesView>(mouse));
    EXPECT_TRUE(shows(*c, mouse.get()));
    EXPECT_EQ(mouse->frame(), platform::Rect(160, 5, 440, 450));
    // Asking for the page already on screen must keep the same view object, not an equal rebuilt
    // one.
    c->show(Page::Mouse);
    EXPECT_EQ(c->rightView(), mouse);
}

TEST_F(PreferencesControllerTest, SwitchingBuildsAFreshPageFromTheSettings) {
    auto c = open(Page::General);
    c->show(Page::Shortcut);
    platform::drainMainQueue();
    // Set while the Shortcut page is up, so a General page kept from the start would have been
    // built before this change.
    foundation::Config::setSingleWindow(true);
    c->show(Page::General);
    platform::drainMainQueue();
    auto general = std::dynamic_pointer_cast<GeneralPreferencesView>(c->rightView());
    ASSERT_TRUE(general);
    EXPECT_TRUE(general->checkbox(GeneralPreferencesView::Tag::singleWindow)->isOn());
    // Side bar, switcher, close button, page.
    EXPECT_EQ(c->window()->contentView()->subviews().size(), 4u);
}

TEST_F(PreferencesControllerTest, ClickNavIgnoresIndexesOutsideThePages) {
    auto c = open(Page::General);
    const auto page = c->rightView();
    // General is index 0 and Mouse is 2, so 3 is the first index past the pages and -1 lies before
    // them.
    for (long index : {3L, -1L}) {
        c->navButton()->setSelectedIndex(index);
        c->clickNav(*c->navButton());
        EXPECT_EQ(c->rightView(), page);
    }
}

TEST_F(PreferencesControllerTest, ASecondPanelReplacesTheFirstAndKeepsTheCover) {
    auto c = open(Page::General);
    const auto content = c->window()->contentView();
    auto first = std::make_shared<platform::View>(platform::Rect{0, 0, 50, 50});
    auto second = std::make_shared<platform::View>(platform::Rect{0, 0, 50, 50});
    c->showPanel(first);
    const auto cover = widgets::CoverView::coverView(*content);
    ASSERT_TRUE(cover);
    // Showing the same panel again must not disturb the later swap or add another cover.
    c->showPanel(first);
    c->showPanel(second);
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(second->superview(), content);
    EXPECT_EQ(widgets::CoverView::coverView(*content), cover);
    // The last subview is drawn topmost, so the new panel lies above the cover that was kept.
    EXPECT_EQ(content->subviews().back(), second);
    c->hidePanel();
    EXPECT_FALSE(second->superview());
    EXPECT_FALSE(c->panelHolder());
    // The panel leaves at once, but the cover is checked only after 30 frames of 1/60 second, when
    // fades have ended.
    settle();
    EXPECT_FALSE(widgets::CoverView::coverView(*content));
}

TEST_F(PreferencesControllerTest, TheOpenerKeepsOneWindowUntilItCloses) {
    openPreferences(Page::Mouse);
    const auto first = openPreferencesController();
    ASSERT_TRUE(first);
    openPreferences(Page::General);
    EXPECT_EQ(openPreferencesController(), first);
    EXPECT_EQ(first->navButton()->selectedIndex(), 0);
    first->window()->close();
    platform::drainMainQueue();
    EXPECT_FALSE(openPreferencesController());
    openPreferences(Page::Shortcut);
    const auto second = openPreferencesController();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // The base fixture closes no windows, so the test closes this one itself to leave none open
    // for the next.
    second->window()->close();
    platform::drainMainQueue();
}

TEST_F(PreferencesControllerTest, TheVersionComesFromTheBuild) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(PreferencesController::versionText().rfind("Version: ", 0), 0u);
    EXPECT_GT(PreferencesController::versionText().size(), std::string("Version: ").size());
}

TEST_F(PreferencesControllerTest, TheCheckboxFactoryMakesAnUntickedSizedSwitch) {
    bool sent = false;
    auto box = PreferencesController::makeCheckbox(7, "Window has Shadow", false,
                                                   [&](platform::ButtonControl&) { sent = true; });
    EXPECT_EQ(box->buttonType(), platform::ButtonType::switchBox);
    EXPECT_FALSE(box->isOn());
    EXPECT_EQ(box->tag, 7);
    EXPECT_EQ(box->title(), "Window has Shadow");
    EXPECT_GT(box->frame().width(), 0);
    // One click must both call the action and flip the box from off to on.
    box->performClick();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(box->isOn());
}

}  // namespace
}  // namespace gm::preferences
