// SPDX-License-Identifier: MIT
#include "preferences/command_editor_view.h"

#include "foundation/colors.h"
#include "platform/views/text_colouring.h"
#include "preferences_fixture.h"

namespace gm::preferences {
namespace {

using commands::Builtin;
using commands::Command;
using testing::PreferencesTest;

// Opens the command editor without a window, sets its controls directly and checks what result()
// makes of them. An editor starts from no row, a built-in command's row or a script's row, and
// customizeClick() switches it between its plain and its script editing state. In the result, an
// empty optional means that the part does not apply, while an empty string means an input left
// blank. User commands are registered before the editor or the list that has to show them is made,
// and the colouring timer runs on the fixture's clock, which moves only when a test advances it.
class CommandEditorTest : public PreferencesTest {
  protected:
    // Without a row the editor is for a new entry. Both callbacks are null here, so the test of OK
    // and Cancel makes its own editor.
    std::shared_ptr<CommandEditorView> open(std::optional<CommandEditorView::Row> row = {}) {
        return CommandEditorView::make(std::move(row), nullptr, nullptr);
    }
    // The command has to be added before get() can find it by name. Tests rely on the values here:
    // the name "List", the code "ls -la" and the key "⌘L".
    static CommandEditorView::Row scriptRow() {
        Command::addUserCommand("List", "ls -la");
        return {2, Command::get("List"), "⌘L"};
    }
    // Taken from the view itself, so the tests go on matching when the wording of the block
    // changes.
    static std::string block() { return CommandEditorView::defaultCodeText(); }
};

TEST_F(CommandEditorTest, ANewRowInPopUpModeGivesThePickedCommand) {
    auto editor = open();
    ASSERT_TRUE(editor->cmdSelector());
    // Item 1 of the pop-up has to be entry 1 of menuList(), since the expected name is looked up
    // there by the same index.
    editor->cmdSelector()->selectItemAtIndex(1);
    // The spaces and the line break around the key have to be gone from the result.
    editor->keyInput()->setString("  ⌘K \n");
    const auto r = editor->result();
    EXPECT_FALSE(r.index);
    ASSERT_TRUE(r.cmd);
    EXPECT_EQ(r.cmd->name(), Command::menuList()[1]->name());
    EXPECT_FALSE(r.name);
    EXPECT_FALSE(r.code);
    EXPECT_EQ(r.key, "⌘K");
    EXPECT_EQ(editor->frame().height(), 150);
}

TEST_F(CommandEditorTest, ANewScriptGivesTrimmedNameAndCodeWithoutTheCommentBlock) {
    auto editor = open();
    editor->customizeClick();
    ASSERT_TRUE(editor->nameInput());
    EXPECT_FALSE(editor->cmdSelector());
    editor->nameInput()->setString("  Tidy  ");
    // With the block removed, only the outer blanks are trimmed: the indent before "echo a" goes
    // because it starts the text, while the indent before "echo b" is inside it and stays.
    editor->codeInput()->setString(block() + "\n\n  echo a\n  echo b  \n\n");
    const auto r = editor->result();
    EXPECT_FALSE(r.cmd);
    EXPECT_EQ(r.name, "Tidy");
    EXPECT_EQ(r.code, "echo a\n  echo b");
    EXPECT_EQ(editor->frame().height(), 350);
    EXPECT_EQ(editor->customizeBtn()->text(), "Reset");
}

TEST_F(CommandEditorTest, EmptyInputsAreMarkedInTheWarningColour) {
    auto editor = open();
    editor->customizeClick();
    const auto r = editor->result();
    // Both are present but empty, unlike in pop-up mode, where they have no value at all. The
    // borders are read after result() has run.
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.code, "");
    EXPECT_EQ(editor->nameInput()->layer()->borderColor(), foundation::warningColor());
    EXPECT_EQ(editor->codeInput()->layer()->borderColor(), foundation::warningColor());
}

TEST_F(CommandEditorTest, EveryExactCopyOfTheBlockIsRemovedAndEditedOnesKept) {
    auto editor = open();
    editor->customizeClick();
    // Taking out both copies leaves "\nx\n\n# The bash script\ny", and trimming then drops the
    // first line break. The single comment line stays because it is not the whole block.
    editor->codeInput()->setString(block() + "\nx\n" + block() + "\n# The bash script\ny");
    EXPECT_EQ(editor->result().code, "x\n\n# The bash script\ny");
}

TEST_F(CommandEditorTest, ABuiltInRowCanOnlyBeRebound) {
    auto editor = open(CommandEditorView::Row{0, Command::builtin(Builtin::zoomIn), "="});
    ASSERT_TRUE(editor->cmdSelector());
    // The one item is the row's own command, so the pop-up offers nothing to change to.
    EXPECT_EQ(editor->cmdSelector()->numberOfItems(), 1);
    EXPECT_TRUE(editor->customizeBtn()->isHidden());
    const auto r = editor->result();
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.cmd->name(), Command::builtin(Builtin::zoomIn)->name());
    EXPECT_FALSE(r.name);
    EXPECT_FALSE(r.code);
    EXPECT_EQ(r.key, "=");
}

TEST_F(CommandEditorTest, AScriptViewedWithoutModifyGivesItsStoredCode) {
    auto editor = open(scriptRow());
    EXPECT_EQ(editor->customizeBtn()->text(), "Modify");
    EXPECT_FALSE(editor->codeInput()->isEditable());
    const auto r = editor->result();
    // No name is given while the script is only viewed, yet its code is, so a caller can't take a
    // missing name to mean a missing script.
    EXPECT_FALSE(r.name);
    EXPECT_EQ(r.code, "ls -la");
}

TEST_F(CommandEditorTest, ResetDiscardsScriptEdits) {
    auto editor = open(scriptRow());
    editor->customizeClick();
    EXPECT_EQ(editor->nameInput()->string(), "List");
    // This edit must be lost: Reset drops it, and the next Modify fills the field from the stored
    // command again.
    editor->codeInput()->setString(block() + "\nrm -rf /tmp/x");
    editor->customizeClick();  // Reset
    editor->customizeClick();  // Modify
    EXPECT_EQ(editor->result().code, "ls -la");
}

TEST_F(CommandEditorTest, ASwitchRefillsAnEmptiedKeyWithTheRowsKey) {
    auto editor = open(scriptRow());
    editor->keyInput()->setString("");
    editor->customizeClick();
    // The field has two forms of one key: shortcutText() gives the symbols that are stored,
    // string() the words that are shown.
    EXPECT_EQ(editor->keyInput()->shortcutText(), "⌘L");
    EXPECT_EQ(editor->keyInput()->string(), "Ctrl+L");
}

TEST_F(CommandEditorTest, UserCommandsFollowASeparatorInThePopUp) {
    Command::addUserCommand("List", "ls");
    const auto menu = Command::menuList();
    const auto list = CommandEditorView::commandList();
    // The extra one is the separator between the menu's commands and the user's.
    ASSERT_EQ(list.size(), menu.size() + 1 + Command::userCommands().size());
    EXPECT_EQ(list[menu.size() - 1]->name(), menu.back()->name());
    // The separator takes a place in the list as an entry named "None", so the first user command
    // is at menu.size() + 1.
    EXPECT_EQ(list[menu.size()]->name(), "None");
    EXPECT_EQ(list[menu.size() + 1]->name(), "List");
    auto editor = open();
    EXPECT_TRUE(editor->cmdSelector()->isSeparator(int(menu.size())));
    // The editor keeps an empty entry at the separator's place, so that pop-up positions and
    // commands keep the same indexes.
    EXPECT_FALSE(editor->selectorCommands()[menu.size()]);
}

TEST_F(CommandEditorTest, ColouringRunsOnceAfterAChangeAndThenStops) {
    auto editor = open();
    editor->customizeClick();
    ASSERT_TRUE(editor->isFormatTimerRunning());
    editor->codeInput()->setString("echo $x");
    // One tick is enough to colour the text. Offset 5 is the "$" of "echo $x", counted from 0.
    clock.clock.advance(0.1);
    EXPECT_TRUE(platform::textColourAt(*editor->codeInput()->scrollView(), 5));
    // Applying colours is no text change: one quiet tick later the timer is gone.
    clock.clock.advance(0.1);
    EXPECT_FALSE(editor->isFormatTimerRunning());
    EXPECT_EQ(clock.clock.pendingTimers(), 0u);
}

TEST_F(CommandEditorTest, OkAndCancelOnlyCallTheirCallbacks) {
    int oks = 0;
    int cancels = 0;
    auto editor = CommandEditorView::make(
        std::nullopt, [&](CommandEditorView&) { ++oks; }, [&](CommandEditorView&) { ++cancels; });
    // Both buttons are pressed on the same editor, so OK must neither use it up nor call the
    // cancel callback.
    editor->clickOK();
    editor->clickCancel();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace gm::preferences
