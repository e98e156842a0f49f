// SPDX-License-Identifier: MIT
#pragma once

// The "Default Files" panel: one check box per picture kind that makes the program the kind's
// default viewer or hands the kind back, applied at once and read back from the desktop after
// every click, so the boxes always show the desktop's real state. Main thread only; make it
// with RoleEditor::make. Run without its installed desktop entry, or with a list of default
// applications that does not read (which it never changes), it says so in place of the boxes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/button_control.h"
#include "preferences/default_roles.h"
#include "preferences/panel_look.h"
#include "widgets/action_receiver.h"
#include "widgets/button.h"
#include "widgets/label_layer.h"

namespace gm::preferences {

class RoleEditor : public PanelView, public widgets::ActionReceiver {
  public:
    static std::shared_ptr<RoleEditor> make(std::function<void()> okCallback,
                                            DefaultRoles roles = DefaultRoles::installed());
    RoleEditor(std::function<void()> okCallback, DefaultRoles roles);

    bool isAll() const { return _isAll; }
    const std::vector<std::shared_ptr<platform::ButtonControl>>& btnList() const {
        return _btnList;
    }
    const std::shared_ptr<widgets::Button>& allBtn() const { return _allBtn; }
    const std::shared_ptr<widgets::Button>& okBtn() const { return _okBtn; }
    const DefaultRoles& roles() const { return _roles; }

    void clickAll();
    void clickOK();
    void chooseRoleAction(platform::ButtonControl& sender);
    void updateStates();

    void performAction(const widgets::Selector& selector, platform::View& sender) override;
    void layout() override;

  private:
    void build();
    void createButtons();
    void showNoEntry();
    // Shows lines of text in place of the boxes; the line at middleCutLine is cut in its middle
    // when too long, the others at their end.
    void showNotice(const std::vector<std::string>& lines, std::size_t middleCutLine = SIZE_MAX);
    // Shows why nothing can be changed when the user's list does not read; true then.
    bool refuseUnreadableList();

    bool _isAll = false;
    std::shared_ptr<widgets::LabelLayer> _title;
    std::shared_ptr<widgets::Button> _okBtn;
    std::shared_ptr<widgets::Button> _allBtn;
    std::vector<std::shared_ptr<platform::ButtonControl>> _btnList;
    std::vector<std::shared_ptr<widgets::LabelLayer>> _noticeLines;
    std::function<void()> _okCallback;
    DefaultRoles _roles;
};

}  // namespace gm::preferences
