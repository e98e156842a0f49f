// SPDX-License-Identifier: MIT
#include "preferences/shortcut_preferences_view.h"

#include <sys/stat.h>

#include <QJsonArray>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/settings/settings_store.h"
#include "preferences_fixture.h"

namespace gm::preferences {
namespace {

using commands::Builtin;
using commands::Command;
using commands::CommandPtr;
using commands::ShortcutEntry;
using commands::Shortcuts;
using testing::PreferencesTest;
using Result = CommandEditorView::Result;

// Drives the keyboard page through the ways a user can change the table: committing an editor
// result, typing a key into a row, deleting a selected row and pressing OK in the editor. The
// checks then read the stored table, the user commands, the settings file and the messages
// collected by the host. Page, shortcuts and commands share that stored state, so a test that sets
// the table directly calls reloadRows(), or makes a new page, before it works with the rows.
class ShortcutPageTest : public PreferencesTest {
  protected:
    std::shared_ptr<ShortcutPreferencesView> page =
        ShortcutPreferencesView::make({160, 5, 440, 450}, host);

    static std::string zoomIn() { return Command::builtin(Builtin::zoomIn)->name(); }
    // The empty row index and null command mark the result as a new row for a new script; the
    // other tests pass an index and a command to edit a row.
    static Result newScript(std::string name, std::string key, std::string code) {
        return {std::nullopt, nullptr, std::move(name), std::move(key), std::move(code)};
    }
};

// A result that commit() must refuse, with the message of the check that has to stop it.
struct CheckCase {
    const char* what;
    Result result;
    const char* message;
};

// The first, second and fourth results lack code as well, so their messages show that the name and
// key checks run before the code check. With "Tidy" and "⌘L", for example, the taken key is
// reported and the missing code is not.
TEST_F(ShortcutPageTest, ChecksRunInOrder) {
    Command::addUserCommand("List", "ls");
    Shortcuts::setUserShortcuts({{"List", "⌘L"}});
    const CheckCase cases[] = {
        {"missing name before everything", newScript("", "i", ""), "Missing command name!"},
        {"name of a built-in", newScript(zoomIn(), "i", ""), "Command name already exist!"},
        {"name of a script", newScript("List", "", "x"), "Command name already exist!"},
        {"key of another command", newScript("Tidy", "⌘L", ""), "Shortcut keys already exist!"},
        {"code last", newScript("Tidy", "⌘T", ""), "Missing command code!"},
    };
    for (const auto& c : cases) {
        // Emptying the list first lets the size check prove that a refused commit reports one
        // error and stops.
        host->errors.clear();
        EXPECT_FALSE(page->commit(c.result)) << c.what;
        ASSERT_EQ(host->errors.size(), 1u) << c.what;
        EXPECT_EQ(host->errors[0], c.message) << c.what;
    }
    // After five refusals the table still holds its single row, so a failed commit stores nothing.
    EXPECT_EQ(Shortcuts::userShortcuts(), (std::vector<ShortcutEntry>{{"List", "⌘L"}}));
}

TEST_F(ShortcutPageTest, AddsAScriptCommandWithAKey) {
    const auto rows = Shortcuts::userShortcuts().size();
    EXPECT_TRUE(page->commit(newScript("Tidy", "⌥T", "rm -f *.tmp")));
    // This has to be an assertion that ends the test, since back() on an empty table is undefined.
    ASSERT_EQ(Shortcuts::userShortcuts().size(), rows + 1);
    EXPECT_EQ(Shortcuts::userShortcuts().back(), (ShortcutEntry{"Tidy", "⌥T"}));
    EXPECT_EQ(*Command::get("Tidy")->code(), "rm -f *.tmp");
    EXPECT_EQ(Shortcuts::commandForKey("⌥T")->name(), "Tidy");
    // The page's own rows must have grown without a call to reloadRows(), so commit() refreshes
    // the table itself.
    EXPECT_EQ(page->table()->rows().size(), rows + 1);
    EXPECT_TRUE(host->errors.empty());
}

TEST_F(ShortcutPageTest, ScriptsAreStoredInAFileOnlyTheUserCanRead) {
    EXPECT_TRUE(page->commit(newScript("Tidy", "", "rm -f *.tmp")));
    const std::string path = platform::SettingsStore::standard().filePath();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The added slash keeps a folder whose name merely begins the same from passing.
    EXPECT_EQ(path.rfind(std::string(std::getenv("XDG_CONFIG_HOME")) + "/", 0), 0u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The result edits row 0 only, yet row 2 names the same script and has to follow, or its key would
// point to a name that is gone. The row between them stays as it is, and the order is kept.
TEST_F(ShortcutPageTest, RenamingAScriptRenamesEveryRowBoundToIt) {
    Command::addUserCommand("List", "ls");
    Shortcuts::setUserShortcuts({{"List", "⌘L"}, {"Zoom In", "="}, {"List", "⌥L"}});
    // The key stays "⌘L", which this script already holds, so the key check must not count it as a
    // clash.
    const Result r{0, Command::get("List"), std::string("Long List"), "⌘L", std::string("ls -l")};
    EXPECT_TRUE(page->commit(r));
    EXPECT_EQ(
        Shortcuts::userShortcuts(),
        (std::vector<ShortcutEntry>{{"Long List", "⌘L"}, {"Zoom In", "="}, {"Long List", "⌥L"}}));
    EXPECT_FALSE(Command::userCommands().contains("List"));
    EXPECT_EQ(*Command::get("Long List")->code(), "ls -l");
    EXPECT_EQ(Shortcuts::commandForKey("⌥L")->name(), "Long List");
}

// "List" is already taken, but by the command being edited, so the name check has to let it pass.
// The new code shows that the commit went through and did not just return true.
TEST_F(ShortcutPageTest, KeepingAScriptsNamePassesTheNameCheck) {
    Command::addUserCommand("List", "ls");
    Shortcuts::setUserShortcuts({{"List", "⌘L"}});
    EXPECT_TRUE(
        page->commit({0, Command::get("List"), std::string("List"), "⌘L", std::string("ls -a")}));
    EXPECT_EQ(*Command::get("List")->code(), "ls -a");
}

TEST_F(ShortcutPageTest, RebindsABuiltInRow) {
    const auto entries = Shortcuts::userShortcuts();
    // The row is looked up because a result refers to it by its position in the stored table.
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [](const ShortcutEntry& e) { return e.name == zoomIn(); });
    ASSERT_NE(at, entries.end());
    const int index = int(at - entries.begin());
    // Name and code are left empty, since a built-in command has only its key changed here.
    EXPECT_TRUE(
        page->commit({index, Command::builtin(Builtin::zoomIn), std::nullopt, "⌘=", std::nullopt}));
    EXPECT_EQ(Shortcuts::userShortcuts()[std::size_t(index)], (ShortcutEntry{zoomIn(), "⌘="}));
    // The old key must find no command once the row has changed, so lookups follow the stored
    // table.
    EXPECT_FALSE(Shortcuts::commandForKey("="));
}

// The key check compares commands, not rows: "=" already belongs to this same command, so a
// further row with the same name and key is accepted and the table grows by one.
TEST_F(ShortcutPageTest, ANewRowForACommandThatHasTheKeyPasses) {
    const auto rows = Shortcuts::userShortcuts().size();
    EXPECT_TRUE(page->commit(
        {std::nullopt, Command::builtin(Builtin::zoomIn), std::nullopt, "=", std::nullopt}));
    EXPECT_EQ(Shortcuts::userShortcuts().size(), rows + 1);
}

// No row is selected here, so the delete button has nothing to act on and must leave the table
// alone.
TEST_F(ShortcutPageTest, DeletingNothingStoresNothing) {
    const auto before = Shortcuts::userShortcuts();
    page->clickDelete();
    EXPECT_EQ(Shortcuts::userShortcuts(), before);
}

TEST_F(ShortcutPageTest, DeletingTheOnlyRowOfAScriptDropsTheScript) {
    Command::addUserCommand("List", "ls");
    Shortcuts::setUserShortcuts({{"Zoom In", "="}, {"List", "⌘L"}});
    // The page was built with the fixture, before this table was set, so its rows are read again
    // before one is selected by index.
    page->reloadRows();
    page->table()->setSelecteds({page->table()->rowAt(1)});
    page->clickDelete();
    EXPECT_EQ(Shortcuts::userShortcuts(), (std::vector<ShortcutEntry>{{"Zoom In", "="}}));
    // Row 1 was the last row naming the script, so the command goes with it.
    EXPECT_FALSE(Command::get("List"));
}

// How often a stored row is found, as the file spells it, in the list under the key.
int timesStored(const QJsonValue& row, const char* key) {
    // A missing key or a value of another shape turns into an empty array here, so the count is 0
    // rather than an error.
    const QJsonArray list = gm::testing::savedJson(key).toObject()["list"].toArray();
    return int(std::count(list.begin(), list.end(), row));
}

// Every form of stored keyboard table, changed in each way the page changes it, keeps every user
// command but the one the user removed, with its script; what the file held that could not be
// used is kept as written, aside from the values in use: the table's under
// "userShortcuts.unreadable" (the whole value, or a list of the rows that could not be used), a
// command's in "userCommands" or under "userCommands.unreadable".
TEST_F(ShortcutPageTest, NoStoredTableLosesAUserCommandOrARow) {
    // Each of the five tables meets each of the four changes below, which makes 20 runs. In the
    // fourth table, the "Zoom In" row is usable and stays, while the other two rows are set aside
    // in their order. A row naming an unknown command is well formed, so the last table sets
    // nothing aside.
    const struct {
        const char* what;
        const char* table;
        const char* aside;  // under "userShortcuts.unreadable"; null for nothing
    } tables[] = {
        {"a whole value that cannot be read", R"({"int":"x"})", R"({"int":"x"})"},
        {"a list of non-lists", R"({"list":[{"int":"1"},{"string":"MyScript"}]})",
         R"({"list":[{"int":"1"},{"string":"MyScript"}]})"},
        {"a list of unreadable and misshapen rows",
         R"({"list":[{"bogus":1},{"list":[{"int":"1"},{"int":"2"}]}]})",
         R"({"list":[{"bogus":1},{"list":[{"int":"1"},{"int":"2"}]}]})"},
        {"readable rows among unreadable ones",
         R"({"list":[{"list":[{"string":"Zoom In"},{"string":"z"}]},{"bogus":1},)"
         R"({"list":[{"string":"MyScript"},{"int":"x"}]}]})",
         R"({"list":[{"bogus":1},{"list":[{"string":"MyScript"},{"int":"x"}]}]})"},
        {"rows naming unknown commands",
         R"({"list":[{"list":[{"string":"Ghost"},{"string":"g"}]},)"
         R"({"list":[{"string":"Zoom In"},{"string":"z"}]}]})",
         nullptr},
    };
    // The cast gives null for any other kind of view, and the changes below use the result
    // unchecked, so column 1 must hold the shortcut input.
    const auto keyInput = [this](int row) {
        return std::dynamic_pointer_cast<ShortcutInput>(page->table()->cellAt(row, 1)->view());
    };
    const auto deleteRow = [this](int row) {
        page->table()->setSelecteds({page->table()->rowAt(row)});
        page->clickDelete();
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"clearing a key", [&] { keyInput(0)->setString(""); }},
        {"recording a key", [&] { keyInput(0)->setString("q"); }},
        {"deleting a row", [&] { deleteRow(0); }},
        {"adding a command and deleting it",
         [&] {
             // A failed assertion leaves only this lambda, not the test, so the checks after the
             // change still run.
             ASSERT_TRUE(page->commit(newScript("Added", "⌥A", "echo added")));
             ASSERT_TRUE(Command::userCommands().contains("Added"));
             // A new command is added as the last row, so the last index is the one to delete.
             deleteRow(int(page->table()->rows().size()) - 1);
         }},
    };
    const QJsonValue brokenCommand =
        QJsonDocument::fromJson(R"([{"list":[{"string":"Broken"},{"int":"x"}]}])").array()[0];
    for (const auto& table : tables) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(table.what) + ", " + change.what);
            ::testing::internal::CaptureStderr();
            gm::testing::writeSettingsFile(
                R"({"userShortcuts":)" + QByteArray(table.table) +
                R"(,"userCommands":{"list":[{"list":[{"string":"MyScript"},)"
                R"({"string":"echo mine"}]},{"list":[{"string":"Broken"},{"int":"x"}]}]}})");
            // The commands and bindings of the run before are dropped once the new file is written
            // and before the rows are read; otherwise the page would show the previous table.
            Command::forgetUserCommands();
            Shortcuts::forgetBindings();
            page->reloadRows();
            change.change();
            ::testing::internal::GetCapturedStderr();
            // The first pass checks the state in memory after the change, the second what comes
            // back from the file. A loss that shows only after a restart fails with "start 1".
            for (int start = 0; start < 2; ++start) {
                std::vector<std::string> names;
                for (const auto& [name, command] : Command::userCommands()) names.push_back(name);
                EXPECT_EQ(names, std::vector<std::string>{"MyScript"}) << "start " << start;
                const CommandPtr mine = Command::get("MyScript");
                // A missing command yields an empty optional, which fails the comparison instead
                // of dereferencing null.
                EXPECT_EQ(mine ? mine->code() : std::nullopt, "echo mine") << "start " << start;
                // The next start reads the file again.
                platform::SettingsStore::standard().reload();
                Command::forgetUserCommands();
                Shortcuts::forgetBindings();
            }
            const QJsonValue aside = gm::testing::savedJson("userShortcuts.unreadable");
            if (table.aside) {
                // The expected text is parsed, so the comparison is between JSON values and does
                // not depend on spacing.
                EXPECT_EQ(aside, QJsonDocument::fromJson("[" + QByteArray(table.aside) + "]")[0]);
            } else {
                EXPECT_TRUE(aside.isUndefined());
            }
            // A second copy would mean that the same leftovers had been set aside again by a later
            // write or start.
            EXPECT_TRUE(gm::testing::savedJson("userShortcuts.unreadable-2").isUndefined());
            // Equal sizes show that the stored list holds just the rows in use, with no unusable
            // one left among them.
            EXPECT_EQ(gm::testing::savedJson("userShortcuts").toObject()["list"].toArray().size(),
                      qsizetype(Shortcuts::userShortcuts().size()));
            // The unreadable command may lie in either place, but the sum must be 1: 0 would mean
            // it was lost, 2 that it was copied.
            EXPECT_EQ(timesStored(brokenCommand, "userCommands") +
                          timesStored(brokenCommand, "userCommands.unreadable"),
                      1);
        }
    }
}

// Typing into a row skips the clash check that commit() makes: here "=" ends up on both rows, and
// it is stored at once without an editor or an OK.
TEST_F(ShortcutPageTest, AKeyTypedIntoARowIsStoredEvenWhenAnotherRowHasIt) {
    Shortcuts::setUserShortcuts({{"Zoom In", "="}, {"Inspector", "i"}});
    page->reloadRows();
    auto input = std::dynamic_pointer_cast<ShortcutInput>(page->table()->cellAt(1, 1)->view());
    ASSERT_TRUE(input);
    input->setString("=");
    EXPECT_EQ(Shortcuts::userShortcuts()[1], (ShortcutEntry{"Inspector", "="}));
}

TEST_F(ShortcutPageTest, TheEditorsOkClosesThePanelOnlyWhenTheCommitPasses) {
    page->clickAdd();
    auto editor = page->openEditorView();
    ASSERT_TRUE(editor);
    EXPECT_EQ(host->panel, editor);
    editor->customizeClick();
    editor->nameInput()->setString("Tidy");
    editor->clickOK();  // no code yet
    EXPECT_EQ(host->errors, (std::vector<std::string>{"Missing command code!"}));
    // The refused panel stays open with its contents, so the second OK below succeeds without the
    // name being entered again.
    EXPECT_EQ(host->panel, editor);
    // The default text with one line added counts as code.
    editor->codeInput()->setString(CommandEditorView::defaultCodeText() + "\nrm *.tmp");
    editor->clickOK();
    EXPECT_FALSE(host->panel);
    EXPECT_EQ(Shortcuts::userShortcuts().back().name, "Tidy");
}

TEST_F(ShortcutPageTest, LaysItselfOutInThePageFrame) {
    page->layout();
    // The page is 440 by 450, so a width of 400 leaves 20 on each side, and 50 + 375 leaves 25
    // below.
    EXPECT_EQ(page->scrollView()->frame(), platform::Rect(20, 50, 400, 375));
}

}  // namespace
}  // namespace gm::preferences

namespace gm::preferences {
namespace {

// Keys shown in the desktop's words are wider than their signs; each must fit its input whole,
// also one typed into a row after the page was built.
TEST_F(ShortcutPageTest, EveryKeyFitsItsInput) {
    Shortcuts::setUserShortcuts({{zoomIn(), "⌫"}, {"Zoom Out", "⌘⇧A"}, {"Inspector", "i"}});
    // The fixture's page was built from an earlier table, so a new one is made to have its rows
    // built from these keys.
    page = ShortcutPreferencesView::make({160, 5, 440, 450}, host);
    page->layout();
    auto input = [&](int row) {
        return std::dynamic_pointer_cast<ShortcutInput>(page->table()->cellAt(row, 1)->view());
    };
    ASSERT_TRUE(input(2));
    // Row 2 goes from a single letter to a function key with three modifiers after layout, so a
    // width measured for "i" would no longer do.
    input(2)->setShortcutText("⌘⌥⇧F12");
    page->table()->refresh();
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(input(row));
        const std::string shown = input(row)->string();
        // The editor keeps 2 points free on each side of its text.
        EXPECT_GE(input(row)->textRect().width(), input(row)->font().width(shown) + 4) << shown;
        // The input may not gain its width by running past the table's right edge.
        EXPECT_LE(input(row)->frame().maxX(), page->table()->frame().width()) << shown;
    }
    // Setting the text on the input also stored it, though no commit was made.
    EXPECT_EQ(Shortcuts::userShortcuts()[2].key, "⌘⌥⇧F12");
}

}  // namespace
}  // namespace gm::preferences
