// SPDX-License-Identifier: MIT
#pragma once

// The inspector's three-column table of facts: label, ":" and value, 30-point rows with every
// other row striped, the label column 100 points wide and the value column as wide as its
// widest text, texts drawn as plain text. It lives in the flipped inspector (y grows downward).
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/layers/layer.h"

namespace gm::solo {

class InspectorTable : public platform::Layer {
  public:
    static constexpr double kRowHeight = 30;
    static constexpr double kLabelWidth = 100;
    static constexpr double kSeparatorWidth = 10;

    void removeAllRows();
    void addRow(const std::vector<std::string>& texts);
    std::size_t rowCount() const { return _rows.size(); }
    const std::vector<std::vector<std::string>>& rows() const { return _rows; }
    // Resolves the value column's width, stacks the rows and sizes the table; answers the size.
    platform::Size sizeToFit();
    // Lays the rows out in the current bounds (top row at the top edge).
    void layoutRows();

  private:
    double valueColumnWidth() const;

    std::vector<std::vector<std::string>> _rows;
};

}  // namespace gm::solo
