// SPDX-License-Identifier: MIT
#pragma once

// The desktop's pop-up list control hosted in a view: a column of titled items and separators
// of which one item is shown and selected. Indexes count separators too, as the owner's lists
// of represented objects do. A choice by the user sends the action; the program selecting an
// item sends nothing. Main thread only; make it with std::make_shared.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/views/view.h"

class QComboBox;

namespace gm::platform {

class PopUpButton : public View {
  public:
    using Action = std::function<void(PopUpButton&)>;

    explicit PopUpButton(const Rect& frame = {});

    // Adding the first item selects it.
    void addItem(const std::string& title);
    void addSeparator();
    void removeAllItems();
    int numberOfItems() const;
    std::string titleOfItem(int index) const;
    bool isSeparator(int index) const;
    // None without items.
    std::optional<int> indexOfSelectedItem() const;
    std::string titleOfSelectedItem() const;
    // Separators and indexes outside the list are not selected.
    void selectItemAtIndex(int index);

    std::int64_t tag = 0;
    void setAction(Action action) { _action = std::move(action); }
    // Chooses the item as the user would, sending the action.
    void selectItemByUser(int index);

    void layout() override;

  private:
    void chosen();

    QComboBox* _control;  // owned by the hosting widget
    Action _action;
};

}  // namespace gm::platform
