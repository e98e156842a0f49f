// SPDX-License-Identifier: MIT
// Selecting rows with the mouse, and the click reports to the delegate.

#include <algorithm>

#include "platform/graphics/system_colors.h"
#include "widgets/table/table_view.h"

namespace gm::widgets {

using platform::Event;
using platform::ModifierFlags;

namespace {

bool contains(const TableView::RowList& list, const TableRow* row) {
    return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == row; });
}

}  // namespace

void TableView::setSelecteds(RowList rows) {
    RowList previous = std::move(_selecteds);
    _selecteds = std::move(rows);
    for (const auto& row : previous) {
        if (contains(_selecteds, row.get())) continue;
        // Rows that left the table keep whatever they had.
        if (const auto index = row->index()) {
            row->setBackgroundColor(rowStyleField(*index, &RowStyle::background));
        }
    }
    for (const auto& row : _selecteds) {
        row->setBackgroundColor(platform::selectedContentBackgroundColor());
    }
    if (auto delegate = tableDelegate()) delegate->selectionChanged(*this, previous);
}

std::vector<int> TableView::selectedIndexes() const {
    const RowList all = rows();
    std::vector<int> indexes;
    for (const auto& row : _selecteds) {
        const auto at = std::find(all.begin(), all.end(), row);
        if (at != all.end()) indexes.push_back(static_cast<int>(at - all.begin()));
    }
    return indexes;
}

void TableView::pruneSelection() {
    if (_selecteds.empty()) return;
    const RowList all = rows();
    RowList kept;
    for (const auto& row : _selecteds) {
        if (contains(all, row.get())) kept.push_back(row);
    }
    if (kept.size() != _selecteds.size()) setSelecteds(std::move(kept));
}

std::optional<int> TableView::rowIndexAt(Point point, const platform::View* source) const {
    const Point local = convertPointFromView(point, source);
    const RowList all = rows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]->frame().contains(local)) return static_cast<int>(i);
    }
    return std::nullopt;
}

void TableView::mouseDown(const Event& event) {
    cancelClickTimer();
    // A table that neither selects nor reports clicks leaves the press to the view around it
    // (a panel that moves when dragged by its table).
    if (!_isSelectable && !tableDelegate()) return platform::View::mouseDown(event);
    if (!_isSelectable || event.clickCount > 1) return;
    const auto index = rowIndexAt(event.locationInWindow, nullptr);
    if (!index) return setSelecteds({});
    const auto row = rowAt(*index);
    if (auto delegate = tableDelegate();
        delegate && !delegate->shouldSelectRow(*this, *index, *row)) {
        return;
    }
    const std::vector<int> selected = selectedIndexes();
    if (has(event.modifierFlags, ModifierFlags::shift) && !selected.empty()) {
        // The range runs from the lowest selected row still in the table; with none left the
        // press is a plain one.
        const int low = *std::min_element(selected.begin(), selected.end());
        RowList range;
        for (int i = std::min(low, *index); i <= std::max(low, *index); ++i)
            range.push_back(rowAt(i));
        return setSelecteds(std::move(range));
    }
    if (has(event.modifierFlags, ModifierFlags::command)) {
        RowList list = _selecteds;
        const auto at = std::find(list.begin(), list.end(), row);
        if (at != list.end()) {
            list.erase(at);
        } else {
            list.push_back(row);
        }
        return setSelecteds(std::move(list));
    }
    setSelecteds({row});
}

void TableView::mouseUp(const Event& event) {
    if (!tableDelegate()) {
        if (!_isSelectable) platform::View::mouseUp(event);
        return;
    }
    const auto index = rowIndexAt(event.locationInWindow, nullptr);
    if (!index) return;
    if (event.clickCount == 1) {
        std::weak_ptr<TableView> weak = self();
        std::weak_ptr<TableRow> clicked = rowAt(*index);
        _clickTimer =
            platform::TimerService::current().schedule(kClickDelay, false, [weak, clicked] {
                if (auto table = weak.lock()) table->clickFired(clicked.lock());
            });
    } else if (event.clickCount == 2) {
        tableDelegate()->rowDoubleClicked(*this, *index, *rowAt(*index));
    }
}

// The click is reported for the row it was made on, at that row's index now; a row that left
// the table meanwhile (the rows were replaced) takes its click with it.
void TableView::clickFired(const std::shared_ptr<TableRow>& row) {
    auto delegate = tableDelegate();
    if (!delegate || !row) return;
    const RowList all = rows();
    const auto at = std::find(all.begin(), all.end(), row);
    if (at == all.end()) return;
    delegate->rowClicked(*this, static_cast<int>(at - all.begin()), *row);
}

void TableView::cancelClickTimer() {
    if (_clickTimer) platform::TimerService::current().cancel(*_clickTimer);
    _clickTimer.reset();
}

}  // namespace gm::widgets
