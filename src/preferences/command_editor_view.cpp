// SPDX-License-Identifier: MIT
#include "preferences/command_editor_view.h"

#include "foundation/colors.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "platform/graphics/system_colors.h"
#include "preferences/syntax_lighter.h"
#include "preferences/text_trim.h"
#include "widgets/line_layer.h"

namespace gm::preferences {
namespace {

using commands::Command;
using commands::CommandPtr;
using foundation::localized;
using widgets::Button;
using widgets::InputView;
using widgets::Selector;

// Builds the shortcut row editor and moves it between two modes: choosing a command from a pop-up,
// or writing a named script. switchMode is the centre: it swaps the inputs, sets the button's
// text, then fits the height and lays out. The optional inputs exist only in the modes that show
// them, and result takes a null input to mean that its value does not apply. Button clicks arrive
// by name in performAction and end in a callback or a mode switch.
constexpr double kWidth = 350;
constexpr double kShortHeight = 150;
constexpr double kTallHeight = 350;

std::shared_ptr<Button> makeButton(const std::string& text, const std::string& action,
                                   std::optional<platform::Color> background) {
    widgets::Style style;
    style.background = background;
    return Button::makeWithTarget({}, localized(text), std::nullopt, Selector{action}, nullptr,
                                  style);
}

std::shared_ptr<widgets::LabelLayer> makeLabel(const std::string& text) {
    widgets::Style style;
    style.alignment = platform::TextAlignment::right;
    return widgets::LabelLayer::make({}, localized(text), true, style);
}

}  // namespace

const std::string& CommandEditorView::defaultCodeText() {
    static const std::string text =
        "# The bash scripts, with default variables.\n"
        "#   $seleteds  = Array of selected paths\n"
        "#   $folders   = Array of selected folder\n"
        "#   $pictures  = Array of selected pictures\n"
        "#   $picture   = First selected picture";
    return text;
}

// Building is a step of its own because build can reach updateCodeInput, which calls
// shared_from_this; that works only once a shared_ptr owns the editor, so not in the constructor.
std::shared_ptr<CommandEditorView> CommandEditorView::make(std::optional<Row> data,
                                                           Callback okCallback,
                                                           Callback cancelCallback) {
    auto editor = std::make_shared<CommandEditorView>(std::move(data), std::move(okCallback),
                                                      std::move(cancelCallback));
    editor->build();
    return editor;
}

CommandEditorView::CommandEditorView(std::optional<Row> data, Callback okCallback,
                                     Callback cancelCallback)
    : PanelView(platform::Rect{0, 0, kWidth, kShortHeight}),
      _data(std::move(data)),
      _okCallback(std::move(okCallback)),
      _cancelCallback(std::move(cancelCallback)) {}

// The timer repeats and holds only a weak pointer, so it would go on ticking after the editor is
// gone unless it is cancelled here.
CommandEditorView::~CommandEditorView() {
    stopTimer();
}

void CommandEditorView::build() {
    widgets::Style customizeStyle;
    customizeStyle.alignment = platform::TextAlignment::center;
    customizeStyle.background = platform::separatorColor();
    _customizeBtn = Button::makeWithTarget({}, localized("Customize"), std::nullopt,
                                           Selector{"customizeClick:"}, nullptr, customizeStyle);
    _keyInput = InputView::make<ShortcutInput>(platform::Rect{0, 0, 156, 24});
    _cmdLabel = makeLabel("Command:");
    _keyLabel = makeLabel("Key:");
    _okBtn = makeButton("OK", "clickOK:", platform::controlAccentColor());
    _cancelBtn = makeButton("Cancel", "clickCancel:", platform::separatorColor());
    applyPanelLook(*this);
    layer()->addSublayer(_cmdLabel);
    layer()->addSublayer(_keyLabel);
    addSubview(_keyInput);
    widgets::LineLayer::make(0, 0, 100, std::nullopt, 1, foundation::borderColor())
        ->addTo(*layer());
    addSubview(_okBtn);
    addSubview(_cancelBtn);
    addSubview(_customizeBtn);
    // Must come last: it ends in layout, which uses the labels, the key input and the buttons
    // without null checks.
    switchMode(false);
}

// True for a new row, a row without a command, and a command that has no built-in function.
bool CommandEditorView::offersScript() const {
    return !_data || !_data->cmd || !_data->cmd->fn();
}

// A new row starts with the pop-up alone at height 150; Customize gives it name and code inputs at
// 350. An existing script row shows its code from the start, dimmed and read-only, until Modify
// makes it editable.
void CommandEditorView::switchMode(bool custom) {
    updateCommandRow(custom);
    // Filled only while empty, so a key typed before a mode switch survives it; an input that was
    // cleared gets the row's key back.
    if (_keyInput->shortcutText().empty() && _data && !_data->key.empty()) {
        _keyInput->setShortcutText(_data->key);
    }
    if (!offersScript()) {
        // A built-in can only be given another key, never turned into a script.
        _customizeBtn->setHidden(true);
    } else {
        const char* text = custom ? "Reset" : (_data ? "Modify" : "Customize");
        _customizeBtn->setText(localized(text));
        if (_data || custom) {
            updateCodeInput(custom);
        } else {
            removeCodeInput();
        }
    }
    fitHeight();
    layout();
}

// Follows the code input, so it runs after the inputs are swapped. With code, a height of 150
// becomes 350, while 300 or more is kept; without code, anything above 150 shrinks to 150. An
// unchanged size returns early, which leaves the panel where it is.
void CommandEditorView::fitHeight() {
    platform::Rect frame = this->frame();
    if (_codeInput && frame.height() < 300) frame.size.height = kTallHeight;
    if (!_codeInput && frame.height() > kShortHeight) frame.size.height = kShortHeight;
    if (frame.size == this->frame().size) return;
    setFrame(frame);
    centreInSuperview(*this);
}

void CommandEditorView::updateCommandRow(bool custom) {
    if (custom && offersScript()) {
        showNameInput();
    } else {
        showPopUp();
    }
}

void CommandEditorView::showNameInput() {
    if (_cmdSelector) _cmdSelector->removeFromSuperview();
    _cmdSelector.reset();
    // Cleared together with the pop-up, whose items these entries mirror.
    _selectorCommands.clear();
    if (!_nameInput) {
        _nameInput = InputView::make();
        _nameInput->setPlaceholder(localized("Name"));
        addSubview(_nameInput);
    }
    // Set on each switch to script mode, so the name starts again from the row's command, or empty
    // for a new row.
    _nameInput->setString(_data && _data->cmd ? _data->cmd->name() : std::string());
}

void CommandEditorView::showPopUp() {
    if (_nameInput) _nameInput->removeFromSuperview();
    _nameInput.reset();
    if (!_cmdSelector) {
        _cmdSelector = std::make_shared<platform::PopUpButton>();
        addSubview(_cmdSelector);
    }
    _cmdSelector->removeAllItems();
    _selectorCommands.clear();
    fillPopUp();
}

// Keeps _selectorCommands parallel to the pop-up's items, as result looks up the selected index
// there. With three menu commands and two user commands, the separator is entry 3, a null, and the
// first user command is entry 4. A null command adds to neither list.
void CommandEditorView::fillPopUp() {
    const std::vector<CommandPtr> list =
        _data ? std::vector<CommandPtr>{_data->cmd} : commandList();
    const CommandPtr none = Command::builtin(commands::Builtin::none);
    for (const CommandPtr& command : list) {
        if (!command) continue;
        // Only a new row's list uses the none command as a separator mark; a row that already
        // holds it shows it as an ordinary item.
        if (!_data && Command::equals(*command, *none)) {
            _cmdSelector->addSeparator();
            _selectorCommands.push_back(nullptr);
            continue;
        }
        _cmdSelector->addItem(localized(command->name()));
        _selectorCommands.push_back(command);
    }
}

void CommandEditorView::updateCodeInput(bool editable) {
    if (!_codeInput) {
        _codeInput = InputView::make();
        _codeInput->setSingleLine(false);
        _codeInput->setInputDelegate(
            std::static_pointer_cast<CommandEditorView>(shared_from_this()));
        _codeInput->setFont(foundation::systemFont13());
        addSubview(_codeInput);
    }
    // The text is rebuilt from the row on each call, so Reset drops unsaved script edits. The help
    // header goes in front of the code, and result takes it out again.
    std::string text = defaultCodeText() + "\n";
    if (_data && _data->cmd && _data->cmd->code()) text += *_data->cmd->code();
    _codeInput->setString(text);
    _codeInput->setEditable(editable);
    _codeInput->setAlphaValue(editable ? 1.0 : 0.5);
}

void CommandEditorView::removeCodeInput() {
    if (_codeInput) _codeInput->removeFromSuperview();
    _codeInput.reset();
}

std::vector<CommandPtr> CommandEditorView::commandList() {
    std::vector<CommandPtr> list = Command::menuList();
    const auto& users = Command::userCommands();
    if (users.empty()) return list;
    // The separator mark is added only when user commands follow it.
    list.push_back(Command::builtin(commands::Builtin::none));
    for (const auto& [name, command] : users) list.push_back(command);
    return list;
}

// An edited row keeps its index and command even in script mode, where the new name and code come
// beside them. For a new row the command comes from the pop-up, so it stays null in script mode or
// when nothing is selected.
CommandEditorView::Result CommandEditorView::result() {
    Result r;
    if (_data) {
        r.index = _data->index;
        r.cmd = _data->cmd;
    } else if (_cmdSelector) {
        if (const auto index = _cmdSelector->indexOfSelectedItem()) {
            r.cmd = _selectorCommands.at(static_cast<std::size_t>(*index));
        }
    }
    if (_nameInput) r.name = trimmed(_nameInput->string());
    r.key = trimmed(_keyInput->shortcutText());
    // A script holding nothing but the header counts as empty, whereas no code input at all leaves
    // the code unset.
    if (_codeInput) r.code = trimmed(removingAll(_codeInput->string(), defaultCodeText()));
    // A name is set only when its input exists, so the pointer needs no check here.
    if (r.name && r.name->empty()) _nameInput->layer()->setBorderColor(foundation::warningColor());
    if (r.code && r.code->empty()) _codeInput->layer()->setBorderColor(foundation::warningColor());
    return r;
}

void CommandEditorView::clickOK() {
    // The callback may release the editor's last owner; this reference keeps the editor, and the
    // callback stored in it, alive until the call returns.
    auto keep = shared_from_this();
    if (_okCallback) _okCallback(*this);
}

void CommandEditorView::clickCancel() {
    auto keep = shared_from_this();
    if (_cancelCallback) _cancelCallback(*this);
}

void CommandEditorView::customizeClick() {
    // The button's text is the only record of the current mode, so the translation of Reset must
    // differ from those of Modify and Customize.
    if (_customizeBtn->text() == localized("Reset")) {
        switchMode(false);
        return;
    }
    switchMode(true);
    // Focus has to wait for switchMode, which creates the name input.
    if (_nameInput) _nameInput->focus();
}

// The names must match the selectors given to the buttons in build; an unknown one does nothing.
void CommandEditorView::performAction(const Selector& selector, platform::View&) {
    if (selector.name == "clickOK:") return clickOK();
    if (selector.name == "clickCancel:") return clickCancel();
    if (selector.name == "customizeClick:") return customizeClick();
}

}  // namespace gm::preferences
