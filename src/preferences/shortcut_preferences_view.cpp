// SPDX-License-Identifier: MIT
#include "preferences/shortcut_preferences_view.h"

#include <algorithm>
#include <cmath>

#include "commands/shortcuts.h"
#include "foundation/colors.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "platform/graphics/appearance.h"

namespace gm::preferences {
namespace {

using commands::Command;
using commands::CommandPtr;
using commands::ShortcutEntry;
using commands::Shortcuts;
using foundation::localized;
using widgets::Style;
using widgets::TableView;

constexpr platform::Size kIconSize{20, 20};
constexpr double kKeyColumnWidth = 100;  // points, the narrowest the Key column gets
constexpr double kKeyColumnInset = 15;   // points right of the key inputs
constexpr double kKeyTextSlack = 8;      // points: the editor's own side insets and the caret

Style buttonStyle() {
    Style style;
    style.font = foundation::systemFont14();
    style.edge = Style::Edge::all(5);
    return style;
}

// The action text must match a name that performAction compares, colon included, or a click does
// nothing. An icon that yields no image leaves a default label icon, and the button is still made.
std::shared_ptr<widgets::Button> makeIconButton(const icons::IconRef& icon, const char* tip,
                                                const char* action) {
    const auto image = icon->image(kIconSize);
    widgets::LabelIcon labelIcon;
    if (image) labelIcon = widgets::LabelIcon(image->image, image->size);
    return widgets::Button::makeWithTarget(labelIcon, std::nullopt, localized(tip),
                                           widgets::Selector{action}, nullptr, buttonStyle());
}

std::shared_ptr<widgets::LabelLayer> makeHeading(const char* text) {
    Style style;
    style.font = foundation::systemFont14();
    return widgets::LabelLayer::make({}, localized(text), true, style);
}

// An empty width leaves the column without one of its own, as the Command column has it;
// fitKeyColumn later replaces the width given to the Key column.
TableView::ColumnStyle column(std::optional<double> width, Style::Edge edge, bool selectable) {
    return TableView::ColumnStyle({.width = width,
                                   .font = foundation::systemFont12(),
                                   .alignment = platform::TextAlignment::left,
                                   .color = platform::labelColor(),
                                   .selectable = selectable,
                                   .edge = edge});
}

// Two commands are the same when their names are; no command is the same as none.
bool isOther(const CommandPtr& found, const CommandPtr& own) {
    // With no own command, every found command counts as another, so a new row cannot take a bound
    // key. A found command equal to the row's own is no clash, so a row can be saved with its key
    // unchanged.
    return found && !(own && Command::equals(*found, *own));
}

}  // namespace

// Building is a second step because build calls shared_from_this, which needs a shared_ptr that
// already owns the page. A page constructed directly has null subviews, which layout and
// reloadRows would dereference.
std::shared_ptr<ShortcutPreferencesView> ShortcutPreferencesView::make(
    const platform::Rect& frame, std::weak_ptr<PanelHost> controller) {
    auto page = std::make_shared<ShortcutPreferencesView>(frame, std::move(controller));
    page->build();
    return page;
}

ShortcutPreferencesView::ShortcutPreferencesView(const platform::Rect& frame,
                                                 std::weak_ptr<PanelHost> controller)
    : View(frame), _controller(std::move(controller)) {}

void ShortcutPreferencesView::build() {
    const auto size = frame().size;
    // The same frame that layout sets. It has to be right already here, because reloadRows sizes
    // the key inputs from the scroll view's width before layout runs.
    _scrollView = std::make_shared<widgets::ScrollView>(
        platform::Rect{20, 50, size.width - 40, size.height - 75});
    _table = std::make_shared<TableView>();
    _commandLabel = makeHeading("Command");
    _keyLabel = makeHeading("Key");
    _addBtn = makeIconButton(icons::Icons::plus(), "Add Shortcut", "clickAdd:");
    _delBtn = makeIconButton(icons::Icons::trash(), "Delete Shortcut", "clickDelete:");
    _scrollView->setDocumentView(_table);
    _scrollView->setDrawsBackground(false);
    _scrollView->layer()->setBorderWidth(1);
    _scrollView->layer()->setBorderColor(foundation::borderColor());
    _table->setSelectable(true);
    _table->setTableDelegate(std::static_pointer_cast<ShortcutPreferencesView>(shared_from_this()));
    _table->setRowStyle(TableView::RowStyle{.height = 30});
    _table->setOddRowStyle(TableView::RowStyle{.background = foundation::stripeColor()});
    // The order is fixed: column 0 holds the name and column 1 the key input. keyInputAt and
    // fitKeyColumn address the key column by that index.
    _table->setColumnsStyle(
        {column(std::nullopt, Style::Edge::leftTopRightBottom(10, 0, 5, 0), false),
         column(kKeyColumnWidth, Style::Edge::leftTopRightBottom(0, 0, kKeyColumnInset, 0), true)});
    addSubview(_scrollView);
    layer()->addSublayer(_commandLabel);
    layer()->addSublayer(_keyLabel);
    addSubview(_addBtn);
    addSubview(_delBtn);
    // Runs after the columns are set, since fitKeyColumn gives up when there are fewer than two.
    reloadRows();
    layout();
}

// The origin is at the bottom left: headings hang from the top edge and the buttons stand 15
// points above the bottom. At 600 by 400 the table gets {20, 50, 560, 325}, which leaves 25 points
// above it for the headings.
void ShortcutPreferencesView::layout() {
    const double w = bounds().width();
    const double h = bounds().height();
    const auto commandSize = _commandLabel->frame().size;
    const auto keySize = _keyLabel->frame().size;
    _commandLabel->setFrame({30, h - commandSize.height, commandSize.width, commandSize.height});
    _keyLabel->setFrame(
        {w - 65 - keySize.width, h - keySize.height, keySize.width, keySize.height});
    _addBtn->setFrameOrigin({20, 15});
    _delBtn->setFrameOrigin({w - 20 - _delBtn->frame().width(), 15});
    _scrollView->setFrame({20, 50, w - 40, h - 75});
}

// Each key input carries its entry's index, so any change to the number or order of entries must
// end here; otherwise an input would write its key into another row's entry.
void ShortcutPreferencesView::reloadRows() {
    _table->removeAllRows();
    const auto entries = Shortcuts::userShortcuts();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        _table->addRow({localized(entries[i].name), makeKeyInput(int(i), entries[i].key)});
    }
    fitKeyColumn();
}

// Half the table, but never below the minimum: a scroll view 560 wide allows 280, one 160 wide
// still allows 100.
double ShortcutPreferencesView::keyColumnLimit() const {
    return std::max(kKeyColumnWidth, _scrollView->frame().width() / 2);
}

// Keys show in the desktop's words ("Ctrl+Shift+A"), far wider than the signs they are stored
// as: the Key column grows to show its widest key whole, up to half the table.
void ShortcutPreferencesView::fitKeyColumn() {
    double needed = kKeyColumnWidth;
    const int rows = int(_table->rows().size());
    for (int row = 0; row < rows; ++row) {
        const auto input = keyInputAt(row);
        if (!input) continue;
        // What the input's frame takes besides its text area. With a text 130 wide and 30 of this,
        // the column needs 130 + 8 + 30 + 15 = 183 points.
        const double chrome = input->frame().width() - input->textRect().width();
        needed = std::max(needed, input->font().width(input->string()) + kKeyTextSlack + chrome +
                                      kKeyColumnInset);
    }
    // The cap comes before the rounding: with a limit of 280, a need of 183.2 gives 184 and a need
    // of 300 gives 280.
    const double width = std::ceil(std::min(needed, keyColumnLimit()));
    auto columns = _table->columnsStyle();
    // An unchanged width leaves the table's columns alone, which matters because this runs after
    // every captured key.
    if (columns.size() < 2 || columns[1].width == width) return;
    columns[1].width = width;
    _table->setColumnsStyle(std::move(columns));
}

std::shared_ptr<platform::View> ShortcutPreferencesView::makeKeyInput(int index,
                                                                      const std::string& key) {
    // As wide as the Key column may grow; the column narrows it to its own width.
    auto input = widgets::InputView::make<ShortcutInput>(
        platform::Rect{0, 0, keyColumnLimit() - kKeyColumnInset, 24});
    // Must stay an int, the type inputViewStringChanged reads back; with another type the cast
    // gives null and captured keys are not stored.
    input->data = index;
    input->setInputDelegate(std::static_pointer_cast<ShortcutPreferencesView>(shared_from_this()));
    // Setting the text notifies the delegate set just above. inputViewStringChanged then finds the
    // same key in the entry and stores nothing, so filling the table does not write the shortcuts
    // back.
    input->setShortcutText(key);
    return input;
}

// Null when the row has no such cell or the cell's view is not a ShortcutInput; callers check for
// it.
std::shared_ptr<ShortcutInput> ShortcutPreferencesView::keyInputAt(int row) const {
    const auto cell = _table->cellAt(row, 1);
    return cell ? std::dynamic_pointer_cast<ShortcutInput>(cell->view()) : nullptr;
}

std::optional<int> ShortcutPreferencesView::focusedKeyRow() const {
    const int rows = int(_table->rows().size());
    for (int row = 0; row < rows; ++row) {
        if (const auto input = keyInputAt(row); input && input->isFocused()) return row;
    }
    return std::nullopt;
}

// Stores a captured key at once, without the clash check that commit makes. The rows are not
// rebuilt: that would replace the input being used, and the indexes still hold because only a key
// changes.
void ShortcutPreferencesView::inputViewStringChanged(widgets::InputView& input) {
    const int* index = std::any_cast<int>(&input.data);
    const auto* keyInput = dynamic_cast<ShortcutInput*>(&input);
    if (!index || *index < 0 || !keyInput) return;
    auto entries = Shortcuts::userShortcuts();
    const auto at = static_cast<std::size_t>(*index);
    const std::string& key = keyInput->shortcutText();
    // The index may lie past the end if the list has shrunk since the rows were built. The
    // equality test stops the notification that makeKeyInput causes.
    if (at >= entries.size() || entries[at].key == key) return;
    entries[at].key = key;
    Shortcuts::setUserShortcuts(std::move(entries));
    fitKeyColumn();
}

// Row indexes are entry indexes here. Copying the entries to keep, instead of erasing one by one,
// means no index shifts midway: from A, B, C with rows 0 and 2 selected, B remains. The commands
// themselves are not removed, only their rows.
void ShortcutPreferencesView::clickDelete() {
    const std::vector<int> selected = _table->selectedIndexes();
    if (selected.empty()) return;
    std::vector<ShortcutEntry> kept;
    const auto& entries = Shortcuts::userShortcuts();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (std::find(selected.begin(), selected.end(), int(i)) == selected.end()) {
            kept.push_back(entries[i]);
        }
    }
    Shortcuts::setUserShortcuts(std::move(kept));
    reloadRows();
}

void ShortcutPreferencesView::clickAdd() {
    openEditor(std::nullopt);
}

void ShortcutPreferencesView::rowDoubleClicked(TableView&, int index, widgets::TableRow&) {
    const auto& entries = Shortcuts::userShortcuts();
    if (index < 0 || std::size_t(index) >= entries.size()) return;
    const auto& entry = entries[std::size_t(index)];
    // An entry whose name no longer finds a command opens no editor.
    if (CommandPtr command = Command::get(entry.name)) {
        openEditor(CommandEditorView::Row{index, command, entry.key});
    }
}

// The editor's callbacks hold the page weakly and lock it on each call, so an open editor does not
// keep the page alive, and a callback that comes after the page is gone does nothing.
void ShortcutPreferencesView::openEditor(std::optional<CommandEditorView::Row> row) {
    const auto host = controller();
    if (!host) return;
    std::weak_ptr<View> weak = weak_from_this();
    auto page = [weak] { return std::static_pointer_cast<ShortcutPreferencesView>(weak.lock()); };
    // The key input that had the keyboard takes it back when the editor closes; a commit builds
    // the rows anew, so the row's new input takes it then.
    const std::optional<int> keyRow = focusedKeyRow();
    // The first callback commits and hides the panel only on success, so a refused result stays
    // open for correction. The second hides it without changing anything.
    auto editor = CommandEditorView::make(
        std::move(row),
        [page, keyRow](CommandEditorView& e) {
            const auto self = page();
            if (!self || !self->commitEditor(e)) return;
            if (auto c = self->controller()) c->hidePanel();
            // Looked up by row number after the commit, since reloadRows has replaced the input
            // that was focused before.
            const auto input = keyRow ? self->keyInputAt(*keyRow) : nullptr;
            if (input && !input->isFocused()) input->focus();
        },
        [page](CommandEditorView&) {
            if (const auto self = page()) {
                if (auto c = self->controller()) c->hidePanel();
            }
        });
    _editor = editor;
    host->showPanel(editor);
}

bool ShortcutPreferencesView::commitEditor(CommandEditorView& editor) {
    return commit(editor.result());
}

// Returns false in every case, so that callers can refuse with one return statement; without a
// host the result is still refused, just without a message.
bool ShortcutPreferencesView::fail(const char* message) {
    if (auto host = controller()) host->promptError(icons::Icons::shortcut(), localized(message));
    return false;
}

// Checks come before any change, so a refused result leaves commands and shortcuts as they were.
// Renaming A to its own name passes, while renaming it to an existing B is refused. An empty key
// skips the clash check, so several rows may be without one.
bool ShortcutPreferencesView::commit(const CommandEditorView::Result& r) {
    if (r.name && r.name->empty()) return fail("Missing command name!");
    if (r.name && isOther(Command::get(*r.name), r.cmd)) {
        return fail("Command name already exist!");
    }
    if (!r.key.empty() && isOther(Shortcuts::commandForKey(r.key), r.cmd)) {
        return fail("Shortcut keys already exist!");
    }
    if (r.index && r.cmd) {
        applyToExistingRow(r);
        return true;
    }
    return addRow(r);
}

// Needs both r.index and r.cmd, which commit has checked. The old name is copied before the
// command is updated, because the rows are matched against it afterwards.
void ShortcutPreferencesView::applyToExistingRow(const CommandEditorView::Result& r) {
    const std::string oldName = r.cmd->name();
    const std::string name = r.name.value_or(oldName);
    if (r.name || r.code) Command::updateUserCommand(*r.cmd, name, r.code.value_or(""));
    auto entries = Shortcuts::userShortcuts();
    const auto at = static_cast<std::size_t>(*r.index);
    // A renamed script keeps every row that ran it, not only the one edited.
    if (name != oldName && r.cmd->code()) {
        // With entries old, old, X and row 0 edited, rows 0 and 1 both get the new name, but only
        // row 0 gets the new key below.
        for (auto& entry : entries) {
            if (entry.name == oldName) entry.name = name;
        }
    }
    if (at < entries.size()) entries[at] = {name, r.key};
    Shortcuts::setUserShortcuts(std::move(entries));
    reloadRows();
}

// A name means a new script, a command without a name gets a further row, and neither adds nothing
// but still lets the panel close.
bool ShortcutPreferencesView::addRow(const CommandEditorView::Result& r) {
    auto entries = Shortcuts::userShortcuts();
    if (r.name) {
        // Checked before addUserCommand, so a refusal leaves no command behind without a row.
        if (!r.code || r.code->empty()) return fail("Missing command code!");
        Command::addUserCommand(*r.name, *r.code);
        entries.push_back({*r.name, r.key});
    } else if (r.cmd) {
        entries.push_back({r.cmd->name(), r.key});
    } else {
        return true;
    }
    Shortcuts::setUserShortcuts(std::move(entries));
    reloadRows();
    return true;
}

void ShortcutPreferencesView::performAction(const widgets::Selector& selector, platform::View&) {
    if (selector.name == "clickAdd:") return clickAdd();
    if (selector.name == "clickDelete:") return clickDelete();
}

}  // namespace gm::preferences
