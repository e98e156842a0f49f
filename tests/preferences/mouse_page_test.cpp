// SPDX-License-Identifier: MIT
#include "preferences/mouse_preferences_view.h"

#include "platform/settings/settings_store.h"
#include "preferences_fixture.h"

namespace gm::preferences {
namespace {

using commands::Shortcuts;
using testing::PreferencesTest;
using A = MousePreferencesView::DefineAction;

// Checks that the mouse page shows the stored bindings in its pop-ups and writes back what the
// user picks. The page reads the settings as it is made, so a test that needs other values stores
// them before open(). Choices are then read from the settings store or through Shortcuts, not from
// the page.
class MousePageTest : public PreferencesTest {
  protected:
    std::shared_ptr<MousePreferencesView> open() {
        return MousePreferencesView::make({160, 5, 440, 450});
    }
    static std::string shown(const MousePreferencesView& page, A action) {
        return page.popUp(action)->titleOfSelectedItem();
    }
};

TEST_F(MousePageTest, ShowsTheDefaultBindings) {
    auto page = open();
    const std::pair<A, const char*> cases[] = {
        {A::scrollY, "Switch Picture"}, {A::scrollX, "Switch Directory"},
        {A::shiftScrollY, "Zoom"},      {A::shiftScrollX, "None"},
        {A::click, "Inspector"},        {A::dbclick, "Switch Size"},
        {A::holdDown, "Scale"},
    };
    for (const auto& [action, title] : cases) EXPECT_EQ(shown(*page, action), title);
    EXPECT_FALSE(page->momentumCheckbox()->isOn());
    // Seven rows for the actions above, and an eighth that has a single cell.
    EXPECT_EQ(page->table()->rows().size(), 8u);
}

TEST_F(MousePageTest, ABindingNotOfferedShowsNoneAndStaysStored) {
    platform::SettingsStore::standard().set("clickAction", std::string("Zoom"));
    // The value went straight into the store, so the bindings already read must be dropped for it
    // to count.
    Shortcuts::forgetBindings();
    auto page = open();
    EXPECT_EQ(shown(*page, A::click), "None");
    // Showing "None" for a command that this pop-up lacks must not overwrite the user's binding.
    EXPECT_EQ(Shortcuts::mouseAction(commands::MouseBinding::click)->name(), "Zoom");
}

TEST_F(MousePageTest, ChoosingNoneStoresNone) {
    auto page = open();
    auto popUp = page->popUp(A::click);
    // "None" is the last item, whatever the number of commands before it.
    popUp->selectItemByUser(popUp->numberOfItems() - 1);
    const auto stored = platform::SettingsStore::standard().value("clickAction");
    ASSERT_TRUE(stored && stored->as<std::string>());
    // The choice is kept as the word "None"; the key isn't removed from the store.
    EXPECT_EQ(*stored->as<std::string>(), "None");
}

TEST_F(MousePageTest, TheInertialSwitchStoresMomentum) {
    Shortcuts::setScrollMomentum(true);
    auto page = open();
    EXPECT_TRUE(page->momentumCheckbox()->isOn());
    page->momentumCheckbox()->performClick();
    EXPECT_FALSE(Shortcuts::scrollMomentum());
}

TEST_F(MousePageTest, TheScrollViewFillsThePageInsideItsMargins) {
    auto page = open();
    // In a page of 440 by 450 this leaves 20 at each side and 40 above and below: 440 − 40 = 400
    // and 450 − 80 = 370.
    EXPECT_EQ(page->scrollView()->frame(), platform::Rect(20, 40, 400, 370));
    EXPECT_EQ(page->table()->rowAt(7)->cells().size(), 1u);
}

}  // namespace
}  // namespace gm::preferences
