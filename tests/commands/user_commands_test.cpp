// SPDX-License-Identifier: MIT
#include "command_fixture.h"

#include <QJsonArray>

namespace gm::commands::testing {
namespace {

using platform::SettingList;
using platform::SettingValue;

class UserCommandsTest : public CommandTest {
  protected:
    static void storeCommands(SettingValue value) {
        platform::SettingsStore::standard().set("userCommands", std::move(value));
        Command::forgetUserCommands();
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& [name, command] : Command::userCommands()) out.push_back(name);
        return out;
    }
};

TEST_F(UserCommandsTest, AMissingKeyGivesMoveToDesktop) {
    const auto& commands = Command::userCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands.begin()->second, Command::builtin(Builtin::moveToDesktop));
    EXPECT_FALSE(platform::SettingsStore::standard().value("userCommands"));
}

TEST_F(UserCommandsTest, StoredShapesAreCheckedOnRead) {
    storeCommands(SettingList{SettingList{"A", "echo a"}, SettingList{"B"}});
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Command::userCommands().at("A")->code(), "echo a");

    storeCommands(SettingList{});
    EXPECT_TRUE(names().empty());

    storeCommands(SettingList{SettingList{"A", "echo a"}, SettingList{"A", "echo later"}});
    EXPECT_EQ(Command::userCommands().at("A")->code(), "echo later");

    for (SettingValue bad :
         {SettingValue("text"), SettingValue(SettingList{SettingValue(std::int64_t{1})}),
          SettingValue(SettingList{SettingList{"A", std::int64_t{2}}})}) {
        storeCommands(bad);
        EXPECT_EQ(names(), (std::vector<std::string>{"Move To Desktop"}));
    }
}

// Stored elements that give no command (one whose script the store could not read, one it could
// not read at all, one of a single text) hide none of the commands, and the next save keeps
// them, as the file spelt them, under "userCommands.unreadable".
TEST_F(UserCommandsTest, ElementsThatGiveNoCommandHideNoneAndAreKept) {
    const QByteArray others[] = {
        R"({"list":[{"string":"B"},{"stringBytes":"@@"}]})",
        R"({"list":5})",
        R"({"list":[{"string":"C"}]})",
    };
    QByteArray list = R"({"list":[{"list":[{"string":"A"},{"string":"echo a"}]})";
    for (const QByteArray& other : others) list += "," + other;
    ::testing::internal::CaptureStderr();
    writeSettingsFile(R"({"userCommands":)" + list + "]}}");
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    ::testing::internal::GetCapturedStderr();

    ::testing::internal::CaptureStderr();
    Command::addUserCommand("D", "echo d");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(savedJson("userCommands").toObject()["list"].toArray(),
              QJsonDocument::fromJson(R"([{"list":[{"string":"A"},{"string":"echo a"}]},)"
                                      R"({"list":[{"string":"D"},{"string":"echo d"}]}])")
                  .array());
    EXPECT_EQ(
        savedJson("userCommands.unreadable").toObject()["list"].toArray(),
        QJsonDocument::fromJson("[" + others[0] + "," + others[1] + "," + others[2] + "]").array());
    Command::forgetUserCommands();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "D"}));
}

TEST_F(UserCommandsTest, AddingSavesTheWholeStore) {
    Command::addUserCommand("Tidy", "echo tidy");
    Command::forgetUserCommands();
    EXPECT_EQ(names(), (std::vector<std::string>{"Move To Desktop", "Tidy"}));
    EXPECT_EQ(Command::userCommands().at("Move To Desktop")->code(),
              Command::builtin(Builtin::moveToDesktop)->code());
}

TEST_F(UserCommandsTest, UpdatingReplacesTheCommandObject) {
    storeCommands(SettingList{SettingList{"A", "echo a"}, SettingList{"C", "echo c"}});
    const CommandPtr a = Command::userCommands().at("A");

    Command::updateUserCommand(*a, "", "echo x");
    EXPECT_EQ(Command::userCommands().at("A"), a);

    Command::updateUserCommand(*a, "A", "echo a");
    EXPECT_EQ(Command::userCommands().at("A"), a);

    Command::updateUserCommand(*a, "A", "echo new");
    EXPECT_NE(Command::userCommands().at("A"), a);
    EXPECT_EQ(Command::userCommands().at("A")->code(), "echo new");

    Command::updateUserCommand(*Command::userCommands().at("A"), "B", "echo new");
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));

    Command::updateUserCommand(*Command::userCommands().at("B"), "C", "echo b");
    EXPECT_EQ(names(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Command::userCommands().at("C")->code(), "echo b");
}

TEST_F(UserCommandsTest, PruningKeepsWhatTheTableNames) {
    storeCommands(SettingList{SettingList{"A", "echo a"}, SettingList{"B", "echo b"}});
    Shortcuts::setUserShortcuts({{"A", "a"}, {"B", "b"}, {"Zoom In", "="}});
    Shortcuts::setUserShortcuts({{"A", ""}, {"Zoom In", "="}});
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    Command::forgetUserCommands();
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
}

// A keyboard table that cannot be read at all (one the store cannot read, a number, a text) may
// have named any user command: clearing a key of the table, read as the defaults, keeps every
// user command and its script, in memory and in the file, and so does every later save while that
// table is kept aside.
TEST_F(UserCommandsTest, NoCommandIsDroppedForATableThatCannotBeRead) {
    const QJsonArray mine{QJsonObject{{"list", QJsonArray{QJsonObject{{"string", "MyScript"}},
                                                          QJsonObject{{"string", "echo mine"}}}}}};
    for (const char* table : {R"({"int":"x"})", R"({"int":"5"})", R"({"string":"x"})"}) {
        SCOPED_TRACE(table);
        ::testing::internal::CaptureStderr();
        writeSettingsFile(R"({"userShortcuts":)" + QByteArray(table) +
                          R"(,"userCommands":{"list":[)"
                          R"({"list":[{"string":"MyScript"},{"string":"echo mine"}]}]}})");
        ::testing::internal::GetCapturedStderr();
        for (std::size_t cleared = 0; cleared < 2; ++cleared) {
            auto entries = Shortcuts::userShortcuts();
            ASSERT_EQ(entries.size(), Shortcuts::defaultShortcuts().size());
            entries[cleared].key = "";
            ::testing::internal::CaptureStderr();
            Shortcuts::setUserShortcuts(entries);
            ::testing::internal::GetCapturedStderr();
            ASSERT_EQ(names(), (std::vector<std::string>{"MyScript"}));
            EXPECT_EQ(Command::userCommands().at("MyScript")->code(), "echo mine");
            EXPECT_EQ(savedJson("userCommands").toObject()["list"].toArray(), mine);
            EXPECT_EQ(savedJson("userShortcuts.unreadable"),
                      QJsonDocument::fromJson("[" + QByteArray(table) + "]")[0]);
            Command::forgetUserCommands();
            Shortcuts::forgetBindings();
        }
    }
}

// A table read from the file drops no user command, whether a row kept unread names it (its key,
// or a third text, could not be taken; its name could not be read) or none does: clearing
// another row's key keeps every command and its script, in memory and in the file.
TEST_F(UserCommandsTest, ATableReadFromTheFileDropsNoCommand) {
    ::testing::internal::CaptureStderr();
    writeSettingsFile(R"({"userShortcuts":{"list":[)"
                      R"({"list":[{"string":"Zoom In"},{"string":"z"}]},)"
                      R"({"list":[{"string":"MyScript"},{"int":"x"}]},)"
                      R"({"list":[{"string":"Third"},{"string":"t"},{"string":"extra"}]},)"
                      R"({"list":[{"int":"x"},{"string":"Unnamed"}]},)"
                      R"({"list":[{"string":"Other"},{"string":"o"}]}]},)"
                      R"("userCommands":{"list":[)"
                      R"({"list":[{"string":"MyScript"},{"string":"echo mine"}]},)"
                      R"({"list":[{"string":"Third"},{"string":"echo third"}]},)"
                      R"({"list":[{"string":"Unnamed"},{"string":"echo unnamed"}]},)"
                      R"({"list":[{"string":"Other"},{"string":"echo other"}]}]}})");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(names(), (std::vector<std::string>{"MyScript", "Other", "Third", "Unnamed"}));

    auto table = Shortcuts::userShortcuts();
    ASSERT_EQ(table, (std::vector<ShortcutEntry>{{"Zoom In", "z"}, {"Other", "o"}}));
    table[0].key = "";
    Shortcuts::setUserShortcuts(table);
    EXPECT_EQ(names(), (std::vector<std::string>{"MyScript", "Other", "Third", "Unnamed"}));
    Command::forgetUserCommands();
    EXPECT_EQ(names(), (std::vector<std::string>{"MyScript", "Other", "Third", "Unnamed"}));
    EXPECT_EQ(Command::userCommands().at("MyScript")->code(), "echo mine");
}

}  // namespace
}  // namespace gm::commands::testing
