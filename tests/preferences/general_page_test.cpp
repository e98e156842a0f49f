// SPDX-License-Identifier: MIT
#include "preferences/general_preferences_view.h"

#include <limits>

#include "foundation/utilities.h"
#include "imaging/image_ref_pool.h"
#include "platform/views/view_snapshot.h"
#include "platform/windows/window.h"
#include "preferences/role_editor.h"
#include "preferences_fixture.h"

namespace gm::preferences {
namespace {

using foundation::Config;
using foundation::gigabyte;
using foundation::WindowPosition;
using testing::PreferencesTest;
using Tag = GeneralPreferencesView::Tag;

// Works the controls of the General page and checks where each change arrives: in the stored
// settings, in the calls that the fixture's windows object records, or in the picture pool's
// limit. The page is given its machine's memory size, so the slider's stops don't depend on the
// computer that runs the tests. Tests of the starting state store their values before opening the
// page, because it sets its controls as it is made. A last test draws the sliders and counts the
// tick marks in the pixels.
class GeneralPageTest : public PreferencesTest {
  protected:
    // The default of 16 GB gives twenty stops, and the knob positions written in the tests count
    // on that.
    std::shared_ptr<GeneralPreferencesView> open(std::uint64_t memory = 16 * gigabyte) {
        return GeneralPreferencesView::make({160, 5, 440, 450}, host, memory);
    }
    // Gives null for a tag that no button has; the tests use the result directly, so they must ask
    // for a tag in the group.
    static std::shared_ptr<platform::ButtonControl> button(const GeneralPreferencesView& page,
                                                           std::int64_t tag) {
        for (const auto& b : page.windowRadioGroup()) {
            if (b->tag == tag) return b;
        }
        return nullptr;
    }
};

TEST_F(GeneralPageTest, StartsFromTheDefaults) {
    auto page = open();
    EXPECT_FALSE(page->checkbox(Tag::singleWindow)->isOn());
    EXPECT_TRUE(page->checkbox(Tag::autoExit)->isOn());
    EXPECT_FALSE(page->checkbox(Tag::windowShadow)->isOn());
    EXPECT_TRUE(page->checkbox(Tag::transparencyGrid)->isOn());
    EXPECT_TRUE(page->checkbox(Tag::deletePrompt)->isOn());
    EXPECT_EQ(page->memorySlider()->valueText(), "2GB");
    // Positions count from 0 in steps of 512 MB: 512, 1024, 1536 and then 2048 MB at position 3.
    EXPECT_EQ(page->memorySlider()->value(), 3);
    EXPECT_EQ(page->thumbnailSlider()->value(), 0);
    EXPECT_EQ(page->thumbnailSlider()->valueText(), "0");
    // Only the centre button is chosen, and it no longer answers clicks.
    for (const auto& b : page->windowRadioGroup()) EXPECT_EQ(b->hasAction(), b->tag != 1);
}

TEST_F(GeneralPageTest, TheShadowSwitchReachesEveryWindow) {
    auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 100, 100});
    // The page is never handed this window, so the switch has to find it among the windows on
    // screen.
    window->orderFront();
    auto page = open();
    page->checkbox(Tag::windowShadow)->performClick();
    EXPECT_TRUE(Config::windowShadow());
    EXPECT_TRUE(window->hasShadow());
    page->checkbox(Tag::windowShadow)->performClick();
    EXPECT_FALSE(window->hasShadow());
    // One entry for each click, in order: a repeated or missing call would fail here as well.
    EXPECT_EQ(windows.shadows, (std::vector<bool>{true, false}));
    window->close();
}

TEST_F(GeneralPageTest, TheGridSwitchReachesEveryPictureWindow) {
    auto page = open();
    page->checkbox(Tag::transparencyGrid)->performClick();
    // The grid is on by default, so one click turns it off and sends false.
    EXPECT_FALSE(Config::transparencyGrid());
    EXPECT_EQ(windows.grids, (std::vector<bool>{false}));
}

TEST_F(GeneralPageTest, SwitchesWithoutAnEffectOnlyStore) {
    auto page = open();
    page->checkbox(Tag::singleWindow)->performClick();
    page->checkbox(Tag::deletePrompt)->performClick();
    // The two start out opposite, single window off and delete prompt on, so one click on each
    // tests both directions.
    EXPECT_TRUE(Config::singleWindow());
    EXPECT_FALSE(Config::deletePrompt());
    EXPECT_TRUE(windows.shadows.empty());
    EXPECT_TRUE(windows.grids.empty());
}

TEST_F(GeneralPageTest, AWindowPositionMovesEveryPictureWindow) {
    auto page = open();
    // Tag 101 is the centre with the smaller size, while tag 1 is the centre without it. Both
    // store the same position and differ only in the smaller flag.
    button(*page, 101)->performClick();
    EXPECT_EQ(Config::windowPosition(), WindowPosition::center);
    EXPECT_TRUE(Config::windowSmaller());
    ASSERT_EQ(windows.moves.size(), 1u);
    EXPECT_EQ(windows.moves[0].position, WindowPosition::center);
    EXPECT_TRUE(windows.moves[0].fitColumn);
    EXPECT_TRUE(windows.moves[0].smaller);
    // The chosen button loses its action and the one chosen before gets its action back, so a
    // second click on the current choice does nothing.
    EXPECT_FALSE(button(*page, 101)->hasAction());
    EXPECT_TRUE(button(*page, 1)->hasAction());
    button(*page, 2)->performClick();
    EXPECT_EQ(Config::windowPosition(), WindowPosition::right);
    EXPECT_FALSE(Config::windowSmaller());
}

TEST_F(GeneralPageTest, UnknownTagsAreIgnoredOrReadAsCentre) {
    auto page = open();
    // Both values differ from the ones expected below, so the checks can't pass just because
    // nothing happened.
    Config::setWindowPosition(WindowPosition::left);
    Config::setWindowSmaller(true);
    auto stray = std::make_shared<platform::ButtonControl>(platform::ButtonType::toggle);
    stray->tag = 7;
    // The action is called directly with a button that isn't on the page, since none there has
    // such a tag.
    page->chooseWindowStyleAction(*stray);
    EXPECT_EQ(Config::windowPosition(), WindowPosition::center);
    EXPECT_FALSE(Config::windowSmaller());
    auto box = std::make_shared<platform::ButtonControl>(platform::ButtonType::switchBox);
    box->tag = 9;
    box->setOn(true);
    page->checkCheckBox(*box);
    EXPECT_TRUE(windows.shadows.empty());
    EXPECT_TRUE(windows.grids.empty());
}

TEST_F(GeneralPageTest, TheMemoryLimitReachesThePicturePool) {
    auto page = open(16 * gigabyte);
    // Position 4 is the fifth stop, 5 × 512 = 2560 MB, shown as 2.5GB.
    page->memorySlider()->slider()->moveKnobByUser(4);
    EXPECT_EQ(Config::memoryMaxLimit(), 2560 * foundation::megabyte);
    EXPECT_EQ(imaging::ImageRefPool::maxMemory(), 2560 * foundation::megabyte);
    EXPECT_EQ(page->memorySlider()->valueText(), "2.5GB");
    // Position 20 is one past the last stop's index, 19, and still means the last stop, all 16 GB.
    page->memorySlider()->slider()->moveKnobByUser(20);
    EXPECT_EQ(imaging::ImageRefPool::maxMemory(), 16 * gigabyte);
}

TEST_F(GeneralPageTest, MemoryStopsComeFromTheInjectedMachine) {
    for (std::uint64_t gib : {2, 4, 8, 16, 64}) {
        auto page = open(gib * gigabyte);
        EXPECT_EQ(page->memoryTickValues().back(), gib * gigabyte) << gib;
        // The slider's end is the number of stops, not the last index: 2 GB has four stops, at 0
        // to 3, and a maximum of 4.
        EXPECT_EQ(page->memorySlider()->slider()->maxValue(),
                  double(page->memoryTickValues().size()))
            << gib;
    }
}

TEST_F(GeneralPageTest, ALimitAboveEveryStopStartsAtTheEnd) {
    Config::setMemoryMaxLimit(32 * gigabyte);
    auto page = open(16 * gigabyte);
    // No stop reaches 32 GB, so the knob stands at the very end, 20, and not at 19, the place of
    // the 16 GB stop.
    EXPECT_EQ(page->memorySlider()->value(), page->memorySlider()->slider()->maxValue());
}

// A stored limit outside the stops (a stray 0, one from a far larger machine) shows the limit
// the pool keeps, held to the stops, with the knob at that end; the file keeps what it holds
// until the knob is moved.
TEST_F(GeneralPageTest, AStoredLimitOutsideTheStopsShowsHeldToThem) {
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const struct {
        std::uint64_t stored;
        const char* shown;
        // 3 GB is a stop itself, 6 × 512 MB, and so at position 5. The largest value goes to the
        // end at 20, past every stop.
        double knob;
    } cases[] = {{0, "512MB", 0}, {1, "512MB", 0}, {most, "16GB", 20}, {3 * gigabyte, "3GB", 5}};
    auto& store = platform::SettingsStore::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written straight to the store, past Config's setter. Config then has to forget what it
        // has read, or the page would show the value of the case before.
        store.set(foundation::ConfigKey::memoryMaxLimit, platform::SettingValue(c.stored));
        Config::forgetApplicationSettings();
        auto page = open(16 * gigabyte);
        EXPECT_EQ(page->memorySlider()->valueText(), c.shown);
        EXPECT_EQ(page->memorySlider()->value(), c.knob);
        // Opening the page must not write the corrected limit back.
        EXPECT_EQ(store.value(foundation::ConfigKey::memoryMaxLimit),
                  platform::SettingValue(c.stored));
    }
}

TEST_F(GeneralPageTest, TheThumbnailSliderStoresTheInverseLevel) {
    auto page = open();
    page->thumbnailSlider()->slider()->moveKnobByUser(100);
    EXPECT_EQ(Config::thumbnailScaleLevel(), 0);
    page->thumbnailSlider()->slider()->moveKnobByUser(30);
    // The stored level is 100 less the knob's value: 30 gives 70, and 100 gives 0. The text beside
    // the slider shows the knob's value.
    EXPECT_EQ(Config::thumbnailScaleLevel(), 70);
    EXPECT_EQ(page->thumbnailSlider()->valueText(), "30");
    EXPECT_EQ(windows.levels, (std::vector<std::int64_t>{0, 70}));
}

TEST_F(GeneralPageTest, DefaultFilesOpenTheRoleEditorAndItsOkClosesIt) {
    auto page = open();
    page->setDefaultFiles();
    // The cast gives null for any other kind of panel, so this checks both that one is open and
    // which one it is.
    auto editor = std::dynamic_pointer_cast<RoleEditor>(host->panel);
    ASSERT_TRUE(editor);
    editor->clickOK();
    EXPECT_FALSE(host->panel);
}

}  // namespace
}  // namespace gm::preferences

namespace gm::preferences {
namespace {

// The most separate marks that one row of pixels under a slider's bar shows: runs of pixels
// darker than what is around them.
int marksUnderTheBar(const widgets::SliderView& view) {
    constexpr double kScale = 2;
    const platform::Image image = platform::renderView(*view.slider(), kScale);
    // How dark a pixel is, from 0 to 1. With colours already multiplied by alpha this comes to
    // alpha less grey: opaque white gives 0, opaque black 1 and half-transparent black about 0.5.
    // The small lower bound avoids dividing by zero where a pixel is fully transparent, which
    // gives 0.
    auto ink = [&](int x, int y) {
        const std::uint32_t argb = image.pixel(x, y);
        const double alpha = ((argb >> 24) & 0xff) / 255.0;
        const double grey = (((argb >> 16) & 0xff) + ((argb >> 8) & 0xff) + (argb & 0xff)) / 765.0;
        return alpha * (1 - grey / std::max(alpha, 1e-9));
    };
    int most = 0;
    // Rows below the knob and the bar, which reach 22 points down at most.
    for (int y = int(23 * kScale); y < image.height(); ++y) {
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = ink(x, y) > 0.15;
            // Counts a run at its first dark pixel only, so a mark several pixels wide is still
            // one: light, dark, dark, light, dark makes two.
            runs += dark && !inRun;
            inRun = dark;
        }
        // The best row counts, not the sum, since each mark crosses several rows.
        most = std::max(most, runs);
    }
    return most;
}

TEST_F(GeneralPageTest, OnlyTheThumbnailSliderShowsTwentyTickMarks) {
    auto page = open();
    // Laid out before drawing, so that the pictures are taken at the sliders' final sizes.
    page->thumbnailSlider()->layout();
    page->memorySlider()->layout();
    EXPECT_EQ(marksUnderTheBar(*page->thumbnailSlider()), 20);
    // Zero means that no pixel in those rows is dark enough to count, not merely that there are
    // fewer marks.
    EXPECT_EQ(marksUnderTheBar(*page->memorySlider()), 0);
}

}  // namespace
}  // namespace gm::preferences
