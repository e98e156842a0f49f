// SPDX-License-Identifier: MIT
#pragma once

// The General page: the application-wide switches, the place of new picture windows, the
// memory limit of the picture pool and the thumbnail scale level, and the button that opens
// the default-files panel. Every control stores its setting and applies it at once; the page
// is built afresh from the stored settings each time it is shown. Main thread only; make it
// with GeneralPreferencesView::make.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/views/button_control.h"
#include "preferences/panel_host.h"
#include "widgets/scroll_view.h"
#include "widgets/slider_view.h"
#include "widgets/table/table_view.h"

namespace gm::preferences {

class GeneralPreferencesView : public platform::View {
  public:
    // The switches; each value is its check box's tag.
    enum class Tag { singleWindow = 0, autoExit, deletePrompt, windowShadow, transparencyGrid };
    static std::optional<Tag> tagFromInt(std::int64_t value);
    // The tag of the window-position buttons: the position, plus 100 when smaller.
    static constexpr std::int64_t kSmaller = 100;

    static std::shared_ptr<GeneralPreferencesView> make(const platform::Rect& frame,
                                                        std::weak_ptr<PanelHost> controller,
                                                        std::uint64_t physicalMemory);
    GeneralPreferencesView(const platform::Rect& frame, std::weak_ptr<PanelHost> controller,
                           std::uint64_t physicalMemory);

    std::shared_ptr<PanelHost> controller() const { return _controller.lock(); }
    const std::vector<std::shared_ptr<platform::ButtonControl>>& windowRadioGroup() const {
        return _windowRadioGroup;
    }
    std::shared_ptr<platform::ButtonControl> checkbox(Tag tag) const;
    const std::shared_ptr<widgets::SliderView>& memorySlider() const { return _memorySlider; }
    const std::shared_ptr<widgets::SliderView>& thumbnailSlider() const { return _thumbnailSlider; }
    const std::vector<std::uint64_t>& memoryTickValues() const { return _memoryTickValues; }
    const std::shared_ptr<widgets::ScrollView>& scrollView() const { return _scrollView; }
    const std::shared_ptr<widgets::TableView>& table() const { return _table; }

    void checkCheckBox(platform::ButtonControl& sender);
    void chooseWindowStyleAction(platform::ButtonControl& sender);
    void updateWindowRadioGroup();
    void memorySliderChanged(platform::Slider& sender);
    void thumbnailSliderChanged(platform::Slider& sender);
    void setDefaultFiles();

  private:
    using Pair = std::pair<std::int64_t, std::string>;
    void build();
    // An action that calls the page's method while the page lives.
    static std::function<void(platform::ButtonControl&)> buttonAction(
        const std::weak_ptr<View>& weak,
        void (GeneralPreferencesView::*method)(platform::ButtonControl&)) {
        return [weak, method](platform::ButtonControl& sender) {
            if (auto self = weak.lock())
                (static_cast<GeneralPreferencesView&>(*self).*method)(sender);
        };
    }
    void addTitleRow(const std::string& title, double top);
    void addButtonRow(std::int64_t tag, const std::string& title);
    void addCheckboxRow(Tag tag, const std::string& title, bool state);
    std::vector<std::shared_ptr<platform::ButtonControl>> addRadioGroupRow(
        const std::vector<Pair>& group, platform::Size size);
    void makeMemorySlider();
    void makeThumbnailSlider();
    void setButtonImage(platform::ButtonControl& button, bool selected);

    std::weak_ptr<PanelHost> _controller;
    std::uint64_t _physicalMemory;
    std::vector<std::shared_ptr<platform::ButtonControl>> _windowRadioGroup;
    std::vector<std::shared_ptr<platform::ButtonControl>> _checkboxes;
    std::shared_ptr<widgets::ScrollView> _scrollView;
    std::shared_ptr<widgets::TableView> _table;
    std::shared_ptr<widgets::SliderView> _memorySlider;
    std::vector<std::uint64_t> _memoryTickValues;
    std::shared_ptr<widgets::SliderView> _thumbnailSlider;
};

}  // namespace gm::preferences
