// SPDX-License-Identifier: MIT
#pragma once

// One item of a row handed to TableView::addRow: a text, a view or a ready cell. A value of any
// other type makes an item that adds no cell, so the items after it move one column left.
// Main thread only.

#include <concepts>
#include <memory>
#include <string>
#include <utility>

#include "platform/views/view.h"
#include "widgets/table/table_cell.h"

namespace gm::widgets {

class TableItem {
  public:
    TableItem(std::string text) : _cell(TableCell::initWithText(std::move(text))) {}  // NOLINT
    TableItem(const char* text) : TableItem(std::string(text)) {}                     // NOLINT
    template <class V>
    requires std::derived_from<V, platform::View> TableItem(
        std::shared_ptr<V> view)  // NOLINT: converts like the item it holds
        : _cell(TableCell::initWithView(std::move(view))) {}
    TableItem(std::shared_ptr<TableCell> cell) : _cell(std::move(cell)) {}  // NOLINT
    template <class T>
    TableItem(const T&) {}  // NOLINT: any other value, skipped

    // Null for a skipped item.
    const std::shared_ptr<TableCell>& cell() const { return _cell; }

  private:
    std::shared_ptr<TableCell> _cell;
};

}  // namespace gm::widgets
