// SPDX-License-Identifier: MIT
#pragma once

// Told about a table's selection and clicks; the table holds it weakly. Main thread only.

#include <memory>
#include <vector>

namespace gm::widgets {

class TableView;
class TableRow;

class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    // A press on a row of a selectable table, before the selection changes; false keeps it.
    virtual bool shouldSelectRow(TableView& table, int index, TableRow& row) = 0;
    // After every assignment of the selection, the rows already recoloured.
    virtual void selectionChanged(TableView& table,
                                  const std::vector<std::shared_ptr<TableRow>>& previous) = 0;
    // 0.16 s after the release of a single click.
    virtual void rowClicked(TableView& table, int index, TableRow& row) = 0;
    // At the release of a double click.
    virtual void rowDoubleClicked(TableView& table, int index, TableRow& row) = 0;
};

}  // namespace gm::widgets
