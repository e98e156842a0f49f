// SPDX-License-Identifier: MIT
#pragma once

// The panel that edits one row of the shortcut table: the row's command, picked from a pop-up
// or written as a named bash script, and its key. It stores nothing: OK and Cancel only call
// their callbacks, which read `result`. While a script changes it is recoloured at most once
// per 0.1 s by a repeating timer that stops after one quiet tick. Main thread only; make it
// with CommandEditorView::make.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"
#include "platform/dispatch/timers.h"
#include "platform/views/pop_up_button.h"
#include "preferences/panel_look.h"
#include "preferences/shortcut_input.h"
#include "widgets/action_receiver.h"
#include "widgets/button.h"
#include "widgets/input/input_delegate.h"
#include "widgets/label_layer.h"

namespace gm::preferences {

class CommandEditorView : public PanelView,
                          public widgets::ActionReceiver,
                          public widgets::InputDelegate {
  public:
    // The row being edited.
    struct Row {
        int index = 0;
        commands::CommandPtr cmd;
        std::string key;
    };
    // What the editor holds now, read by its owner.
    struct Result {
        std::optional<int> index;
        commands::CommandPtr cmd;
        std::optional<std::string> name;
        std::string key;
        std::optional<std::string> code;
    };
    using Callback = std::function<void(CommandEditorView&)>;

    static const std::string& defaultCodeText();
    static constexpr double kTimerInterval = 0.1;

    static std::shared_ptr<CommandEditorView> make(std::optional<Row> data, Callback okCallback,
                                                   Callback cancelCallback);
    CommandEditorView(std::optional<Row> data, Callback okCallback, Callback cancelCallback);
    ~CommandEditorView() override;

    const std::optional<Row>& data() const { return _data; }
    const std::shared_ptr<platform::PopUpButton>& cmdSelector() const { return _cmdSelector; }
    // The command of each pop-up item; null for separators.
    const std::vector<commands::CommandPtr>& selectorCommands() const { return _selectorCommands; }
    const std::shared_ptr<widgets::InputView>& nameInput() const { return _nameInput; }
    const std::shared_ptr<widgets::Button>& customizeBtn() const { return _customizeBtn; }
    const std::shared_ptr<ShortcutInput>& keyInput() const { return _keyInput; }
    const std::shared_ptr<widgets::InputView>& codeInput() const { return _codeInput; }
    const std::shared_ptr<widgets::Button>& okBtn() const { return _okBtn; }
    const std::shared_ptr<widgets::Button>& cancelBtn() const { return _cancelBtn; }
    bool isFormatTimerRunning() const { return _formatTimer.has_value(); }

    // Marks empty name and script inputs with the warning colour while it reads them.
    Result result();
    static std::vector<commands::CommandPtr> commandList();
    void switchMode(bool custom);

    void clickOK();
    void clickCancel();
    void customizeClick();
    void formatCommandText();

    void performAction(const widgets::Selector& selector, platform::View& sender) override;
    void inputViewStringChanged(widgets::InputView& input) override;
    void layout() override;

  private:
    void build();
    bool offersScript() const;
    void updateCommandRow(bool custom);
    void showNameInput();
    void showPopUp();
    void fillPopUp();
    void updateCodeInput(bool editable);
    void removeCodeInput();
    void fitHeight();
    void stopTimer();

    std::optional<Row> _data;
    std::shared_ptr<platform::PopUpButton> _cmdSelector;
    std::vector<commands::CommandPtr> _selectorCommands;
    std::shared_ptr<widgets::InputView> _nameInput;
    std::shared_ptr<widgets::Button> _customizeBtn;
    std::shared_ptr<ShortcutInput> _keyInput;
    std::shared_ptr<widgets::InputView> _codeInput;
    std::shared_ptr<widgets::LabelLayer> _cmdLabel;
    std::shared_ptr<widgets::LabelLayer> _keyLabel;
    std::shared_ptr<widgets::Button> _okBtn;
    std::shared_ptr<widgets::Button> _cancelBtn;
    Callback _okCallback;
    Callback _cancelCallback;
    std::optional<platform::TimerId> _formatTimer;
    bool _formatTimerBeat = false;
};

}  // namespace gm::preferences
