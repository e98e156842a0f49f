// SPDX-License-Identifier: MIT
#pragma once

// The Mouse page: for each mouse gesture of the picture window a pop-up of the commands it may
// run, and the inertial-scrolling switch. Every choice is stored at once in the bindings the
// picture window reads. Main thread only; make it with MousePreferencesView::make.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/shortcuts.h"
#include "platform/views/button_control.h"
#include "platform/views/pop_up_button.h"
#include "widgets/scroll_view.h"
#include "widgets/table/table_view.h"

namespace gm::preferences {

class MousePreferencesView : public platform::View {
  public:
    // The gestures; each value is the tag of its pop-up.
    enum class DefineAction {
        scrollX = 0,
        scrollY,
        shiftScrollX,
        shiftScrollY,
        holdDown,
        click,
        dbclick
    };
    static std::optional<DefineAction> defineAction(std::int64_t tag);

    static std::shared_ptr<MousePreferencesView> make(const platform::Rect& frame);
    explicit MousePreferencesView(const platform::Rect& frame) : View(frame) {}

    const std::shared_ptr<widgets::ScrollView>& scrollView() const { return _scrollView; }
    const std::shared_ptr<widgets::TableView>& table() const { return _table; }
    // The gesture's pop-up and the command of each of its items.
    std::shared_ptr<platform::PopUpButton> popUp(DefineAction action) const;
    const std::vector<commands::CommandPtr>& popUpCommands(DefineAction action) const;
    const std::shared_ptr<platform::ButtonControl>& momentumCheckbox() const { return _checkbox; }

    static commands::CommandPtr actionCommand(DefineAction action);
    static void setActionCommand(DefineAction action, const commands::CommandPtr& command);
    void reloadRows();
    void selectAction(platform::PopUpButton& sender);
    void enableInertialScrolling(platform::ButtonControl& sender);

  private:
    struct ActionRow {
        DefineAction action;
        std::shared_ptr<platform::PopUpButton> popUp;
        std::vector<commands::CommandPtr> commands;
    };
    void build();
    void addActionRow(DefineAction action, const std::string& label,
                      const std::vector<commands::Builtin>& offered);

    std::shared_ptr<widgets::ScrollView> _scrollView;
    std::shared_ptr<widgets::TableView> _table;
    std::vector<ActionRow> _rows;
    std::shared_ptr<platform::ButtonControl> _checkbox;
};

}  // namespace gm::preferences
