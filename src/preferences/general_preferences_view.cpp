// SPDX-License-Identifier: MIT
#include "preferences/general_preferences_view.h"

#include "foundation/config.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "icons/icons.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"
#include "preferences/checkbox.h"
#include "preferences/memory_stops.h"
#include "preferences/role_editor.h"

namespace gm::preferences {
namespace {

using foundation::Config;
using foundation::localized;
using widgets::Style;
using widgets::TableView;

// Builds the General page as a scrolling table of titles, check boxes, a button, position pictures
// and two sliders, and ties each control to its handler. Construction takes two steps: make
// creates the shared object, then build adds the rows from top to bottom. Each SwitchRow pairs a
// switch's tag and title with the Config getter for its state, so one loop makes every check box.
// A control's tag is what the handlers later use to tell which setting changed.
struct SwitchRow {
    GeneralPreferencesView::Tag tag;
    const char* title;
    bool (*read)();
};

// In the order the page shows them.
const std::vector<SwitchRow>& switchRows() {
    using T = GeneralPreferencesView::Tag;
    // The rows hold getters rather than values, so the table can be made once while each new page
    // still reads the current settings. The order here is free to differ from that of Tag, because
    // the handlers go by tag and not by row.
    static const std::vector<SwitchRow> rows{
        {T::singleWindow, "Single window mode", &Config::singleWindow},
        {T::autoExit, "Auto-exit when closing the last window", &Config::autoExit},
        {T::windowShadow, "Window has Shadow", &Config::windowShadow},
        {T::transparencyGrid, "Displays transparency grid", &Config::transparencyGrid},
        {T::deletePrompt, "Prompt before deleting files", &Config::deletePrompt},
    };
    return rows;
}

Style cellEdge(Style::Edge edge) {
    Style style;
    style.edge = edge;
    return style;
}

}  // namespace

std::optional<GeneralPreferencesView::Tag> GeneralPreferencesView::tagFromInt(std::int64_t value) {
    // The range must follow Tag, whose values run from singleWindow at 0 to transparencyGrid at 4;
    // a tag outside it gives no value, and checkCheckBox then ignores the click.
    if (value < 0 || value > 4) return std::nullopt;
    return static_cast<Tag>(value);
}

std::shared_ptr<GeneralPreferencesView> GeneralPreferencesView::make(
    const platform::Rect& frame, std::weak_ptr<PanelHost> controller,
    std::uint64_t physicalMemory) {
    auto page =
        std::make_shared<GeneralPreferencesView>(frame, std::move(controller), physicalMemory);
    // Kept out of the constructor because the actions capture weak_from_this, which is empty until
    // a shared_ptr owns the page. Built any earlier, the controls would find no page to call.
    page->build();
    return page;
}

// The panel host is held weakly, so the page does not keep it alive; controller() returns null
// once it is gone.
GeneralPreferencesView::GeneralPreferencesView(const platform::Rect& frame,
                                               std::weak_ptr<PanelHost> controller,
                                               std::uint64_t physicalMemory)
    : View(frame), _controller(std::move(controller)), _physicalMemory(physicalMemory) {}

void GeneralPreferencesView::build() {
    _scrollView = std::make_shared<widgets::ScrollView>(bounds());
    _table = std::make_shared<TableView>();
    _scrollView->setDocumentView(_table);
    _table->setRowStyle(TableView::RowStyle{.minHeight = 26});
    _table->setStyle(cellEdge({0, 20, 20, 20}));
    addSubview(_scrollView);
    addTitleRow("Basic Settings", 0);
    for (const SwitchRow& row : switchRows()) addCheckboxRow(row.tag, row.title, row.read());
    addButtonRow(88, "Set Default Files");
    addTitleRow("Default Window Position", 15);
    std::vector<Pair> positions;
    // Gives the tags 0, 100, 1, 101, 2, 102, so each position's normal and smaller pictures stand
    // side by side.
    for (std::int64_t position : {0, 1, 2}) {
        positions.push_back({position, ""});
        positions.push_back({position + kSmaller, ""});
    }
    _windowRadioGroup = addRadioGroupRow(positions, {20, 20});
    addTitleRow("Memory Limit", 15);
    // Must come before the row below, which takes the slider this call creates. The thumbnail
    // slider follows the same order.
    makeMemorySlider();
    _table->addCellRow({TableView::Cell::initWithView(
        _memorySlider, std::nullopt, cellEdge(Style::Edge::leftTopRightBottom(20, 0, 0, 0)))});
    addTitleRow("Thumbnail Scale Level", 15);
    makeThumbnailSlider();
    _table->addCellRow({TableView::Cell::initWithView(
        _thumbnailSlider, std::nullopt, cellEdge(Style::Edge::leftTopRightBottom(20, 0, 0, 0)))});
    // The position buttons are made with neither picture nor action. This call gives them both and
    // marks the stored choice, so it needs _windowRadioGroup to be filled first.
    updateWindowRadioGroup();
}

void GeneralPreferencesView::addTitleRow(const std::string& title, double top) {
    Style style;
    style.color = platform::labelColor();
    style.font = foundation::systemFont14();
    style.alignment = platform::TextAlignment::left;
    // The top value sets the space above the title: 0 for the first section, 15 to part each later
    // one from the rows before it.
    style.edge = Style::Edge{top, 0, 10, 0};
    _table->addCellRow({TableView::Cell::initWithText(localized(title), std::nullopt, style)});
}

void GeneralPreferencesView::addButtonRow(std::int64_t tag, const std::string& title) {
    auto button = std::make_shared<platform::ButtonControl>(platform::ButtonType::momentaryPush);
    button->setTitle(localized(title));
    button->tag = tag;
    std::weak_ptr<View> weak = weak_from_this();
    // The click opens the default-files panel whatever the tag is, so a second button added
    // through this method would open the same panel.
    button->setAction([weak](platform::ButtonControl&) {
        if (auto self = weak.lock()) static_cast<GeneralPreferencesView&>(*self).setDefaultFiles();
    });
    button->sizeToFit();
    _table->addCellRow({TableView::Cell::initWithView(
        button, std::nullopt, cellEdge(Style::Edge::leftTopRightBottom(20, 0, 0, 0)))});
}

void GeneralPreferencesView::addCheckboxRow(Tag tag, const std::string& title, bool state) {
    auto box = makeCheckbox(static_cast<std::int64_t>(tag), title, state,
                            buttonAction(weak_from_this(), &GeneralPreferencesView::checkCheckBox));
    // Kept as well as placed in the table, so that checkbox() can find the box by its tag.
    _checkboxes.push_back(box);
    _table->addCellRow({TableView::Cell::initWithView(
        box, std::nullopt, cellEdge(Style::Edge::leftTopRightBottom(20, 0, 0, 0)))});
}

std::vector<std::shared_ptr<platform::ButtonControl>> GeneralPreferencesView::addRadioGroupRow(
    const std::vector<Pair>& group, platform::Size size) {
    // The buttons share one row of an inner table, which then fills a single cell of the page's
    // table. That keeps their columns apart from those of the other rows.
    auto inner = std::make_shared<TableView>(platform::Rect{0, 0, bounds().width() - 40, 26});
    inner->setRowStyle(TableView::RowStyle{.minHeight = 36});
    std::vector<std::shared_ptr<platform::ButtonControl>> buttons;
    std::vector<std::shared_ptr<TableView::Cell>> cells;
    for (const auto& [tag, title] : group) {
        auto button = std::make_shared<platform::ButtonControl>(platform::ButtonType::toggle);
        button->tag = tag;
        button->setTitle(localized(title));
        button->setBordered(false);
        button->sizeToFit();
        // Set after sizeToFit so that the fixed size wins; the titles are empty and the picture
        // comes later.
        button->setFrameSize(size);
        cells.push_back(TableView::Cell::initWithView(button));
        buttons.push_back(button);
    }
    inner->addCellRow(std::move(cells));
    _table->addCellRow({TableView::Cell::initWithView(
        inner, std::nullopt, cellEdge(Style::Edge::leftTopRightBottom(20, 0, 0, 0)))});
    // These are the same objects the cells show, so pictures and actions set on them later appear
    // on the page.
    return buttons;
}

// Null when no box carries the tag, as before build has run.
std::shared_ptr<platform::ButtonControl> GeneralPreferencesView::checkbox(Tag tag) const {
    for (const auto& box : _checkboxes) {
        if (box->tag == static_cast<std::int64_t>(tag)) return box;
    }
    return nullptr;
}

}  // namespace gm::preferences
