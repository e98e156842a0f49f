// SPDX-License-Identifier: MIT
#include "preferences/mouse_preferences_view.h"

#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "platform/graphics/appearance.h"
#include "preferences/checkbox.h"

namespace gm::preferences {
namespace {

using commands::Builtin;
using commands::Command;
using commands::CommandPtr;
using commands::MouseBinding;
using widgets::Style;
using widgets::TableView;

// Builds the mouse page, with one pop-up row for each gesture and a check box for inertial
// scrolling, and stores what the user picks through Shortcuts. Each RowSpec names a gesture, its
// label and the commands it offers; addActionRow turns it into a pop-up and keeps the matching
// command list in _rows. A pick travels back from the pop-up's tag to the gesture and from its
// item index to the command in that list. Rows can be rebuilt at any time from the stored
// bindings.
struct RowSpec {
    MousePreferencesView::DefineAction action;
    const char* label;
    std::vector<Builtin> offered;  // "None" always follows
};

const std::vector<RowSpec>& rowSpecs() {
    using A = MousePreferencesView::DefineAction;
    const std::vector<Builtin> scroll{Builtin::switchPicture, Builtin::switchDirectory,
                                      Builtin::zoom};
    // The order here is the order on the page and need not follow the integer values of
    // DefineAction. Labels stay untranslated in this table and are localized when a row is added.
    static const std::vector<RowSpec> specs{
        {A::scrollY, "Y-Axis Scroll :", scroll},
        {A::scrollX, "X-Axis Scroll :", scroll},
        {A::shiftScrollY, "⇧ + Y-Axis Scroll :", scroll},
        {A::shiftScrollX, "⇧ + X-Axis Scroll :", scroll},
        {A::click,
         "Click :",
         {Builtin::inspector, Builtin::navigation, Builtin::switchSize, Builtin::openInFinder,
          Builtin::close}},
        {A::dbclick,
         "Double Click :",
         {Builtin::inspector, Builtin::displayMode, Builtin::switchSize, Builtin::openInFinder,
          Builtin::close}},
        {A::holdDown, "Left Hold Down :", {Builtin::showInspector, Builtin::scale}},
    };
    return specs;
}

// The gestures in the order of their integer values.
constexpr MouseBinding kBindings[] = {MouseBinding::scrollX,      MouseBinding::scrollY,
                                      MouseBinding::shiftScrollX, MouseBinding::shiftScrollY,
                                      MouseBinding::holdDown,     MouseBinding::click,
                                      MouseBinding::dbclick};

MouseBinding bindingOf(MousePreferencesView::DefineAction action) {
    // The action's integer value is the index into kBindings, so reordering either one without the
    // other would bind commands to the wrong gestures.
    return kBindings[static_cast<int>(action)];
}

TableView::ColumnStyle column(platform::TextAlignment alignment, Style::Edge edge) {
    return TableView::ColumnStyle({.font = foundation::systemFont14(),
                                   .alignment = alignment,
                                   .color = platform::labelColor(),
                                   .edge = edge});
}

}  // namespace

std::optional<MousePreferencesView::DefineAction> MousePreferencesView::defineAction(
    std::int64_t tag) {
    // The range matches the seven entries of kBindings, which keeps a tag from a control from
    // indexing past the array in bindingOf.
    if (tag < 0 || tag > 6) return std::nullopt;
    return static_cast<DefineAction>(tag);
}

std::shared_ptr<MousePreferencesView> MousePreferencesView::make(const platform::Rect& frame) {
    auto page = std::make_shared<MousePreferencesView>(frame);
    // Runs once the shared_ptr exists, because the row actions capture weak_from_this.
    page->build();
    return page;
}

void MousePreferencesView::build() {
    const auto size = frame().size;
    _scrollView = std::make_shared<widgets::ScrollView>(
        platform::Rect{20, 40, size.width - 40, size.height - 80});
    _table = std::make_shared<TableView>();
    _scrollView->setDocumentView(_table);
    // Row and column styles are set before reloadRows adds the first row. The two columns hold the
    // label and its pop-up.
    _table->setRowStyle(TableView::RowStyle{.height = 40});
    _table->setColumnsStyle(
        {column(platform::TextAlignment::left, Style::Edge::leftTopRightBottom(20, 0, 20, 0)),
         column(platform::TextAlignment::center, Style::Edge::leftTopRightBottom(0, 0, 20, 0))});
    addSubview(_scrollView);
    reloadRows();
}

CommandPtr MousePreferencesView::actionCommand(DefineAction action) {
    return commands::Shortcuts::mouseAction(bindingOf(action));
}

void MousePreferencesView::setActionCommand(DefineAction action, const CommandPtr& command) {
    commands::Shortcuts::setMouseAction(bindingOf(action), command);
}

void MousePreferencesView::reloadRows() {
    _table->removeAllRows();
    // Cleared together with the table, so that popUp() and selectAction never find a pop-up that
    // is no longer shown.
    _rows.clear();
    for (const RowSpec& spec : rowSpecs()) addActionRow(spec.action, spec.label, spec.offered);
    std::weak_ptr<View> weak = weak_from_this();
    // The momentum setting is read again on each reload, and the new box replaces the earlier one
    // in _checkbox.
    _checkbox = makeCheckbox(
        0, "Enable Inertial Scrolling", commands::Shortcuts::scrollMomentum(),
        [weak](platform::ButtonControl& sender) {
            if (auto self = weak.lock()) {
                static_cast<MousePreferencesView&>(*self).enableInertialScrolling(sender);
            }
        });
    _table->addRow({_checkbox});
}

void MousePreferencesView::addActionRow(DefineAction action, const std::string& label,
                                        const std::vector<Builtin>& offered) {
    const CommandPtr current = actionCommand(action);
    // Wide enough for the longest command name in the desktop's own font.
    auto popUp = std::make_shared<platform::PopUpButton>(platform::Rect{0, 0, 150, 30});
    std::vector<CommandPtr> list;
    // The list is filled in the order the items are added below, so an item's index is also its
    // command's index. selectAction relies on this.
    for (Builtin id : offered) list.push_back(Command::builtin(id));
    list.push_back(Command::builtin(Builtin::none));
    // Stays empty when nothing is bound or the bound command is not in the list. The pop-up then
    // falls back to the last item: for a scroll row with three offered commands, index 3.
    std::optional<int> selected;
    for (std::size_t i = 0; i < list.size(); ++i) {
        popUp->addItem(foundation::localized(list[i]->name()));
        // Commands are compared by content, not by pointer, as the list holds commands fetched for
        // this row. The first match wins.
        if (!selected && current && Command::equals(*list[i], *current)) selected = int(i);
    }
    // A binding this row does not offer shows as "None" and stays stored until a choice.
    popUp->selectItemAtIndex(selected.value_or(int(list.size()) - 1));
    popUp->tag = static_cast<std::int64_t>(action);
    std::weak_ptr<View> weak = weak_from_this();
    // Attached after the starting item is selected, so filling the row cannot store a command. The
    // weak pointer keeps the pop-up, which the page owns, from keeping the page alive in turn.
    popUp->setAction([weak](platform::PopUpButton& sender) {
        if (auto self = weak.lock()) static_cast<MousePreferencesView&>(*self).selectAction(sender);
    });
    _table->addRow({foundation::localized(label), popUp});
    // The list is moved only here, after its size and entries have served to choose the starting
    // item.
    _rows.push_back({action, popUp, std::move(list)});
}

void MousePreferencesView::selectAction(platform::PopUpButton& sender) {
    const auto action = defineAction(sender.tag);
    if (!action) return;
    const auto index = sender.indexOfSelectedItem();
    for (const ActionRow& row : _rows) {
        // The row is found by the identity of the pop-up, while its tag gives the gesture to bind.
        if (row.popUp.get() != &sender) continue;
        // With no selected item, or an index beyond the row's commands, the stored binding is left
        // as it is.
        if (!index || std::size_t(*index) >= row.commands.size()) return;
        // Choosing "None" stores the none command like any other, which replaces a binding the row
        // could not show.
        setActionCommand(*action, row.commands[std::size_t(*index)]);
    }
}

// The switch is only stored here; no row needs rebuilding, since the bindings do not depend on it.
void MousePreferencesView::enableInertialScrolling(platform::ButtonControl& sender) {
    commands::Shortcuts::setScrollMomentum(sender.isOn());
}

// Null when the gesture has no row. After reloadRows the pop-up is a new object, so ask again
// rather than keep an earlier one.
std::shared_ptr<platform::PopUpButton> MousePreferencesView::popUp(DefineAction action) const {
    for (const ActionRow& row : _rows) {
        if (row.action == action) return row.popUp;
    }
    return nullptr;
}

const std::vector<CommandPtr>& MousePreferencesView::popUpCommands(DefineAction action) const {
    // Static, so that the reference returned for a gesture without a row stays valid. A reference
    // to a row's own list lasts only until reloadRows clears _rows.
    static const std::vector<CommandPtr> none;
    for (const ActionRow& row : _rows) {
        if (row.action == action) return row.commands;
    }
    return none;
}

}  // namespace gm::preferences
