// SPDX-License-Identifier: MIT
// What the General page's controls do when the user changes them.
#include <algorithm>

#include "foundation/config.h"
#include "foundation/utilities.h"
#include "icons/icons.h"
#include "imaging/image_ref_pool.h"
#include "platform/graphics/system_colors.h"
#include "platform/windows/window.h"
#include "preferences/general_preferences_view.h"
#include "preferences/memory_stops.h"
#include "preferences/preferences_host.h"
#include "preferences/role_editor.h"

namespace gm::preferences {
namespace {

using foundation::Config;
using foundation::WindowPosition;

// Carries each change of a control on the General page into Config and then into the running
// program. The check box, position and slider handlers store the new value first, and those with a
// live effect pass it on to the windows, the preferences host or the image pool. The two slider
// builders sit beside their change handlers because both must agree on how a knob position maps to
// a setting. The host may be absent, in which case the setting is still stored.
constexpr platform::Size kWindowIconSize{20, 20};
constexpr int kThumbnailTickMarks = 20;

// A Tag added without a case here would leave its check box storing nothing.
void storeSwitch(GeneralPreferencesView::Tag tag, bool on) {
    using T = GeneralPreferencesView::Tag;
    switch (tag) {
        case T::singleWindow:
            return Config::setSingleWindow(on);
        case T::autoExit:
            return Config::setAutoExit(on);
        case T::deletePrompt:
            return Config::setDeletePrompt(on);
        case T::windowShadow:
            return Config::setWindowShadow(on);
        case T::transparencyGrid:
            return Config::setTransparencyGrid(on);
    }
}

// Serves both directions of the thumbnail slider, so a stored level outside 0 to 100 cannot put
// the knob off its track.
std::int64_t clampLevel(std::int64_t level) {
    return std::clamp<std::int64_t>(level, 0, 100);
}

}  // namespace

void GeneralPreferencesView::checkCheckBox(platform::ButtonControl& sender) {
    const auto tag = tagFromInt(sender.tag);
    if (!tag) return;
    // Stored before anything is applied, because the steps below read the value back from Config.
    // The single-window, auto-exit and delete-prompt switches need no more than this.
    storeSwitch(*tag, sender.isOn());
    PreferencesHost* host = PreferencesHost::shared();
    if (*tag == Tag::windowShadow) {
        // Every window of the application, this one included.
        for (const auto& window : platform::Window::windows()) {
            window->setHasShadow(Config::windowShadow());
        }
        if (host) host->setWindowShadow(Config::windowShadow());
    }
    if (*tag == Tag::transparencyGrid && host)
        host->setTransparencyGrid(Config::transparencyGrid());
}

void GeneralPreferencesView::chooseWindowStyleAction(platform::ButtonControl& sender) {
    const std::int64_t tag = sender.tag;
    // The remainder is the position and a tag of 100 or more means smaller: 101 gives position 1,
    // smaller. The remainder alone would let 201 pass as position 1 as well, so the next line also
    // requires the part above 100 to be at most 2. Negative and unknown tags fall back to center
    // at normal size.
    const auto position = foundation::windowPositionFromInt(tag % kSmaller);
    const bool known = position && (tag < kSmaller || tag - kSmaller <= 2) && tag >= 0;
    const WindowPosition chosen = known ? *position : WindowPosition::center;
    const bool smaller = known && tag >= kSmaller;
    Config::setWindowPosition(chosen);
    Config::setWindowSmaller(smaller);
    // Must follow the two stores, since the group works out its selected button from Config.
    updateWindowRadioGroup();
    if (PreferencesHost* host = PreferencesHost::shared()) {
        host->moveWindows(Config::windowPosition(), true, smaller);
    }
}

void GeneralPreferencesView::updateWindowRadioGroup() {
    // Rebuilds the tag from the stored pair, the reverse of chooseWindowStyleAction: position 2
    // with smaller set gives 102.
    const std::int64_t selected = static_cast<std::int64_t>(Config::windowPosition()) +
                                  (Config::windowSmaller() ? kSmaller : 0);
    for (const auto& button : _windowRadioGroup) {
        // The picture shows the choice; the desktop's own pressed look would only clip it.
        button->setOn(false);
        if (button->tag == selected) {
            // A missing action marks the button chosen on the last pass, so its picture is redrawn
            // only when the choice moves. Ask before changing the action below, or that mark is
            // lost.
            if (!button->hasImage() || button->hasAction()) setButtonImage(*button, true);
            // The chosen place no longer answers clicks.
            button->setAction(nullptr);
        } else {
            // The opposite test: a button without an action was the chosen one until now and needs
            // its plain picture back. On the first pass no button has a picture, so all are drawn.
            if (!button->hasImage() || !button->hasAction()) setButtonImage(*button, false);
            button->setAction(
                buttonAction(weak_from_this(), &GeneralPreferencesView::chooseWindowStyleAction));
        }
    }
}

void GeneralPreferencesView::setButtonImage(platform::ButtonControl& button, bool selected) {
    icons::Icons::Colors colors;
    // Only the chosen button gets the accent color; otherwise the colors stay at their default.
    // The button's tag also selects which picture is drawn.
    if (selected) colors = std::vector<platform::Color>{platform::controlAccentColor()};
    const auto image = icons::Icons::window()->image(kWindowIconSize, button.tag, colors);
    button.setImage(image ? image->image : platform::Image(), kWindowIconSize);
}

void GeneralPreferencesView::makeMemorySlider() {
    // Filled before the slider is made, because its range, its starting position and
    // memorySliderChanged all depend on these stops.
    _memoryTickValues = memoryStops(_physicalMemory);
    // The limit shown is the one the pool keeps, held to the stops; a stored limit above every
    // stop (from a larger machine) still puts the knob at the top.
    const std::uint64_t stored = Config::storedMemoryMaxLimit();
    const std::uint64_t limit =
        std::clamp(stored, _memoryTickValues.front(), _memoryTickValues.back());
    // Whole-number division drops any fraction, so a top stop of 7.5 GB is labelled 7GB.
    const std::string top = std::to_string(_memoryTickValues.back() / foundation::gigabyte) + "GB";
    std::weak_ptr<View> weak = weak_from_this();
    // The range ends at the number of stops, one past the last index, so each stop owns one unit
    // of travel. With 20 stops, positions from 19 up to 20 all choose the last.
    _memorySlider = widgets::SliderView::make(
        foundation::formatByteSize(limit), {"512MB", top},
        [weak](platform::Slider& slider) {
            if (auto self = weak.lock()) {
                static_cast<GeneralPreferencesView&>(*self).memorySliderChanged(slider);
            }
        },
        {0, 12, bounds().width() - 20, 45}, 0, double(_memoryTickValues.size()),
        double(memorySliderIndex(_memoryTickValues, stored)));
    // The stop at the top is the machine's memory, so the widest value differs by machine.
    std::vector<std::string> shown{*_memorySlider->valueText()};
    // The text now showing is already in the list because a stored limit may lie between stops, as
    // 700 MB does between 512 and 1024.
    for (const std::uint64_t stop : _memoryTickValues)
        shown.push_back(foundation::formatByteSize(stop));
    _memorySlider->fitValueTexts(shown);
}

void GeneralPreferencesView::memorySliderChanged(platform::Slider& sender) {
    // Rounds down to a stop: position 2.7 chooses index 2. The same value goes to Config, the pool
    // and the label, so the three agree.
    const std::uint64_t value = memoryStopAt(_memoryTickValues, sender.doubleValue());
    Config::setMemoryMaxLimit(value);
    imaging::ImageRefPool::setMaxMemory(value);
    _memorySlider->setValueText(foundation::formatByteSize(value));
}

void GeneralPreferencesView::makeThumbnailSlider() {
    // The slider runs opposite to the stored level: level 30 starts the knob at 70.
    const std::int64_t start = clampLevel(100 - Config::thumbnailScaleLevel());
    std::weak_ptr<View> weak = weak_from_this();
    _thumbnailSlider = widgets::SliderView::make(
        std::to_string(start), {"0", "100"},
        [weak](platform::Slider& slider) {
            if (auto self = weak.lock()) {
                static_cast<GeneralPreferencesView&>(*self).thumbnailSliderChanged(slider);
            }
        },
        {0, 12, bounds().width() - 20, 45}, 0, 100, double(start));
    _thumbnailSlider->slider()->setNumberOfTickMarks(kThumbnailTickMarks);
}

void GeneralPreferencesView::thumbnailSliderChanged(platform::Slider& sender) {
    // The fraction is dropped before the level is worked out, so the label and the level add up to
    // 100: a knob at 70.9 shows 70 and stores 30.
    const auto v = static_cast<std::int64_t>(sender.doubleValue());
    const std::int64_t level = clampLevel(100 - v);
    Config::setThumbnailScaleLevel(level);
    _thumbnailSlider->setValueText(std::to_string(v));
    if (PreferencesHost* host = PreferencesHost::shared()) host->setThumbnailScaleLevel(level);
}

void GeneralPreferencesView::setDefaultFiles() {
    const auto host = controller();
    if (!host) return;
    std::weak_ptr<View> weak = weak_from_this();
    // The closing callback holds the page weakly and looks the controller up again, since either
    // may be gone by the time the panel is closed.
    host->showPanel(RoleEditor::make([weak] {
        const auto self = weak.lock();
        if (!self) return;
        if (auto c = static_cast<GeneralPreferencesView&>(*self).controller()) c->hidePanel();
    }));
}

}  // namespace gm::preferences
