// SPDX-License-Identifier: MIT
#include "command_fixture.h"
#include "foundation/config.h"

#include <QJsonArray>
#include <functional>

namespace gm::commands::testing {
namespace {

using platform::SettingList;
using platform::SettingValue;

// Checks how stored shortcut rows, user commands and mouse bindings become commands, and what
// happens to stored values that cannot be used. Tests put settings in place through the store, a
// raw settings file or the setters, then look commands up by key text, by key event or by mouse
// binding. Shortcuts and Command keep what they have read, so a test that sets the store directly
// calls forgetBindings before it looks again. After a setter the same call serves another purpose:
// it shows that the change reached the store and not just memory.
class BindingsTest : public CommandTest {
  protected:
    // Goes around setUserShortcuts so that a test can store rows the setter's type would not
    // allow, such as three texts or a number. Without forgetBindings, lookups could still answer
    // from the previous table.
    static void storeTable(SettingList table) {
        platform::SettingsStore::standard().set("userShortcuts", SettingValue(std::move(table)));
        Shortcuts::forgetBindings();
    }
    // An unbound key gives an empty name, so tests can compare names without checking for null
    // first.
    static std::string nameFor(std::string_view key) {
        const CommandPtr command = Shortcuts::commandForKey(key);
        return command ? command->name() : "";
    }
};

TEST_F(BindingsTest, WithNothingStoredTheFifteenDefaultsApply) {
    const auto& table = Shortcuts::userShortcuts();
    ASSERT_EQ(table.size(), 15u);
    EXPECT_EQ(table.front(), (ShortcutEntry{"Previous Picture", "↑"}));
    EXPECT_EQ(table[6], (ShortcutEntry{"Fit for Picture", "⌘1"}));
    EXPECT_EQ(table.back(), (ShortcutEntry{"Move To Desktop", ""}));
    EXPECT_EQ(nameFor("⌘2"), "Fit for Screen");
    EXPECT_EQ(nameFor("⎵"), "Open in Finder");
    // "Move To Desktop" has an empty key in the table, but an empty key text must not find it.
    EXPECT_EQ(nameFor(""), "");
    // An empty text means that the command has a row without a key; nullopt means that it has no
    // row at all.
    EXPECT_EQ(Shortcuts::keyForCommand(*Command::builtin(Builtin::moveToDesktop)), "");
    EXPECT_EQ(Shortcuts::keyForCommand(*Command::builtin(Builtin::pin)), std::nullopt);
}

TEST_F(BindingsTest, MalformedStoresFallBackAsTheyShould) {
    // An empty list is a valid table with no shortcuts, so the defaults do not come back.
    storeTable({});
    EXPECT_TRUE(Shortcuts::userShortcuts().empty());
    EXPECT_EQ(nameFor("↑"), "");

    // A row is exactly two texts, so the one with three is dropped and Pin after it still counts.
    storeTable({SettingList{"Zoom In", "z", "extra"}, SettingList{"Pin", "p"}});
    EXPECT_EQ(Shortcuts::userShortcuts(), (std::vector<ShortcutEntry>{{"Pin", "p"}}));

    storeTable({SettingList{"Pin", "p"}, SettingValue(std::int64_t{3})});
    EXPECT_EQ(Shortcuts::userShortcuts(), (std::vector<ShortcutEntry>{{"Pin", "p"}}));

    // Here the table has elements but none gives an entry, and the fifteen defaults apply, unlike
    // with the empty list above.
    storeTable({SettingValue(std::int64_t{3}), SettingList{"Pin"}});
    EXPECT_EQ(Shortcuts::userShortcuts().size(), 15u);

    platform::SettingsStore::standard().set("userShortcuts", SettingValue("not a table"));
    Shortcuts::forgetBindings();
    EXPECT_EQ(Shortcuts::userShortcuts().size(), 15u);
}

// Stored elements that give no entry (a pair whose key the store could not read, an element it
// could not read at all, a number, three texts) hide none of the table's entries, and the next
// save of the table keeps them, as the file spelt them, under "userShortcuts.unreadable".
TEST_F(BindingsTest, ElementsThatGiveNoEntryHideNoneAndAreKept) {
    // The first two cannot be read by the store: "x" is no integer and "colour" is no kind of
    // value it knows. The last two are read but are not pairs of texts.
    const QByteArray others[] = {
        R"({"list":[{"string":"Pin"},{"int":"x"}]})",
        R"({"colour":"red"})",
        R"({"int":"3"})",
        R"({"list":[{"string":"Rotate 90°"},{"string":"r"},{"string":"extra"}]})",
    };
    // Good rows stand at both ends, so a reader that stopped at the first bad element would lose
    // Pin.
    QByteArray table = R"({"list":[{"list":[{"string":"Zoom In"},{"string":"z"}]},)";
    for (const QByteArray& other : others) table += other + ",";
    table += R"({"list":[{"string":"Pin"},{"string":"p"}]}]})";
    ::testing::internal::CaptureStderr();
    writeSettingsFile(R"({"userShortcuts":)" + table + "}");
    EXPECT_EQ(Shortcuts::userShortcuts(),
              (std::vector<ShortcutEntry>{{"Zoom In", "z"}, {"Pin", "p"}}));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The two messages split the four elements: two that the store could not read, then two that
    // it read but that are not shortcut entries.
    EXPECT_NE(said.find("2 elements of \"userShortcuts\" in "), std::string::npos) << said;
    EXPECT_NE(said.find("2 elements of \"userShortcuts\" are not"), std::string::npos) << said;
    EXPECT_EQ(nameFor("z"), "Zoom In");
    EXPECT_EQ(nameFor("p"), "Pin");

    // Clearing a binding stores the entries, and what gave none beside them.
    QByteArray aside = "[" + others[0];
    // The first element already stands after the bracket, so it is skipped by comparing contents,
    // which works because the four differ. The result is a list of all four in their stored order.
    for (const QByteArray& other : others) aside += other == others[0] ? "" : "," + other;
    // The second save finds nothing new to put aside. It must leave the kept elements as they are,
    // neither doubling them nor starting a "-2" key.
    for (int save = 0; save < 2; ++save) {
        ::testing::internal::CaptureStderr();
        Shortcuts::setUserShortcuts({{"Zoom In", ""}, {"Pin", "p"}});
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(savedJson("userShortcuts").toObject()["list"].toArray(),
                  QJsonDocument::fromJson(R"([{"list":[{"string":"Zoom In"},{"string":""}]},)"
                                          R"({"list":[{"string":"Pin"},{"string":"p"}]}])")
                      .array());
        EXPECT_EQ(savedJson("userShortcuts.unreadable").toObject()["list"].toArray(),
                  QJsonDocument::fromJson(aside + "]").array());
        EXPECT_TRUE(savedJson("userShortcuts.unreadable-2").isUndefined());
    }
    // Reading again from the store shows that the saved table holds just the two entries, and that
    // the cleared key came back as an empty text.
    Shortcuts::forgetBindings();
    EXPECT_EQ(Shortcuts::userShortcuts(),
              (std::vector<ShortcutEntry>{{"Zoom In", ""}, {"Pin", "p"}}));
}

// A value that its reader takes whole or not at all and cannot take (one the store cannot read,
// one of another kind) reads as the default and is named once on standard error; the next save
// of that setting keeps it, as the file spelt it, under "<key>.unreadable", and a later save
// keeps it there.
TEST_F(BindingsTest, AValueThatCannotBeTakenIsKeptAsideBySavingItsSetting) {
    // One setting under test. The check and the save are functions because each setting is read
    // and written through different calls.
    struct Setting {
        const char* key;
        std::vector<const char*> spellings;
        std::function<bool()> readsAsDefault;
        std::function<void()> save;
    };
    // In each row the first spelling is an integer that the store cannot read, while the other two
    // are readable values of the wrong kind for that setting. Both sorts must end up under the
    // same aside key.
    const Setting settings[] = {
        {"userShortcuts",
         {R"({"int":"x"})", R"({"int":"5"})", R"({"string":"x"})"},
         [] { return Shortcuts::userShortcuts() == Shortcuts::defaultShortcuts(); },
         [] {
             auto table = Shortcuts::userShortcuts();
             table[0].key = "";
             Shortcuts::setUserShortcuts(table);
         }},
        {"userCommands",
         {R"({"int":"x"})", R"({"int":"5"})", R"({"string":"echo mine"})"},
         [] { return Command::userCommands().contains("Move To Desktop"); },
         [] { Command::addUserCommand("Tidy", "echo tidy"); }},
        {"clickAction",
         {R"({"int":"x"})", R"({"int":"5"})", R"({"list":[{"string":"Zoom In"}]})"},
         [] { return Shortcuts::mouseAction(MouseBinding::click)->name() == "Inspector"; },
         [] { Shortcuts::setMouseAction(MouseBinding::click, Command::builtin(Builtin::zoomIn)); }},
    };
    for (const Setting& setting : settings) {
        const std::string key = setting.key;
        const std::string aside = key + ".unreadable";
        for (const char* spelling : setting.spellings) {
            SCOPED_TRACE(key + " " + spelling);
            ::testing::internal::CaptureStderr();
            writeSettingsFile("{\"" + QByteArray(setting.key) + "\":" + spelling + "}");
            EXPECT_TRUE(setting.readsAsDefault());
            // The second read must also give the default, but without another message; the count
            // below covers both reads.
            EXPECT_TRUE(setting.readsAsDefault());
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("\"" + key + "\""), std::string::npos) << said;
            // The first and last places where the quoted key occurs are the same, so it was named
            // exactly once. The closing quote is part of the search, so a mention of the
            // ".unreadable" key would not count.
            EXPECT_EQ(said.find("\"" + key + "\""), said.rfind("\"" + key + "\"")) << said;

            // The array is only a wrapper, so that [0] gives a QJsonValue to compare with the
            // saved one.
            const QJsonValue spelt = QJsonDocument::fromJson("[" + QByteArray(spelling) + "]")[0];
            for (int save = 0; save < 2; ++save) {
                ::testing::internal::CaptureStderr();
                setting.save();
                ::testing::internal::GetCapturedStderr();
                EXPECT_EQ(savedJson(aside.c_str()), spelt);
                EXPECT_FALSE(savedJson((aside + "-2").c_str()).isObject());
                // The setting itself must now hold the new value, not the spelling that was put
                // aside.
                EXPECT_NE(savedJson(setting.key), spelt);
                // Dropping what the store, the commands and the shortcuts hold makes the second
                // save start from the stored state. The value is good by then, so that save must
                // not overwrite or move what was kept aside.
                platform::SettingsStore::standard().reload();
                Command::forgetUserCommands();
                Shortcuts::forgetBindings();
            }
        }
    }
}

TEST_F(BindingsTest, ALaterEntryWinsTheKey) {
    // Two rows share "r" and the later one, Pin, gets the key. The third row names no command, so
    // "n" stays unbound.
    storeTable({SettingList{"Rotate 90°", "r"}, SettingList{"Pin", "r"},
                SettingList{"Nothing Named So", "n"}});
    EXPECT_EQ(nameFor("r"), "Pin");
    EXPECT_EQ(nameFor("n"), "");
    // The lookup from command to key goes by the command's own row, so Rotate 90° still reports
    // "r" although pressing it finds Pin.
    EXPECT_EQ(Shortcuts::keyForCommand(*Command::builtin(Builtin::rotate90)), "r");
    EXPECT_EQ(Shortcuts::keyForCommand(*Command::builtin(Builtin::pin)), "r");
}

TEST_F(BindingsTest, SavingStoresTheTableAndRebuildsTheMap) {
    // Asking before the save makes the first lookup happen with "p" unbound, so an answer kept
    // from then would show up as a failure after the save.
    EXPECT_EQ(nameFor("p"), "");
    auto table = Shortcuts::userShortcuts();
    table.push_back({"Pin", "p"});
    Shortcuts::setUserShortcuts(table);
    EXPECT_EQ(nameFor("p"), "Pin");
    Shortcuts::forgetBindings();
    // The fifteen defaults and the added row, read back from the store.
    EXPECT_EQ(Shortcuts::userShortcuts().size(), 16u);
    EXPECT_EQ(nameFor("p"), "Pin");
}

// A save of the table drops the user commands whose last rows it removed; a row with no key
// keeps its command, and a command that the table never named stays.
TEST_F(BindingsTest, SavingTheTableDropsTheCommandsWhoseLastRowsWereRemoved) {
    Command::addUserCommand("Tidy", "echo tidy");
    Command::addUserCommand("Keep", "echo keep");
    Command::addUserCommand("Loose", "echo loose");
    auto table = Shortcuts::userShortcuts();
    table.push_back({"Tidy", "t"});
    table.push_back({"Tidy", "u"});
    table.push_back({"Keep", "k"});
    Shortcuts::setUserShortcuts(table);
    EXPECT_EQ(Command::userCommands().size(), 4u);  // with the default "Move To Desktop"
    // Removes the rows for Keep with "k" and Tidy with "u". Tidy still has its row with "t", and
    // Keep gets one without a key, so this save must drop neither command.
    table.pop_back();
    table.pop_back();
    table.push_back({"Keep", ""});
    Shortcuts::setUserShortcuts(table);
    EXPECT_TRUE(Command::userCommands().contains("Tidy"));
    // The table now ends with Tidy "t" and Keep "", so the second from the end is Tidy's last row.
    // Saving without it is what drops the command.
    table.erase(table.end() - 2);
    Shortcuts::setUserShortcuts(table);
    // Makes the checks read the commands from the store, so that a removal made only in memory
    // would not pass. Loose never had a row, and its absence from the table must not count as a
    // removal.
    Command::forgetUserCommands();
    EXPECT_FALSE(Command::userCommands().contains("Tidy"));
    EXPECT_TRUE(Command::userCommands().contains("Keep"));
    EXPECT_TRUE(Command::userCommands().contains("Loose"));
    EXPECT_TRUE(Command::userCommands().contains("Move To Desktop"));
}

TEST_F(BindingsTest, AUserCommandRebindsItsKeysWhenChanged) {
    // The row is saved before its command exists, so "t" finds nothing until Tidy is added. Adding
    // the command must bind the waiting row without another save of the table.
    Shortcuts::setUserShortcuts({{"Tidy", "t"}});
    EXPECT_EQ(nameFor("t"), "");
    Command::addUserCommand("Tidy", "echo one");
    ASSERT_TRUE(Shortcuts::commandForKey("t"));
    EXPECT_EQ(Shortcuts::commandForKey("t")->code(), "echo one");
    // The name and the row stay the same and only the code changes, so the key must not go on
    // giving the command object it found before.
    Command::updateUserCommand(*Command::get("Tidy"), "Tidy", "echo two");
    EXPECT_EQ(Shortcuts::commandForKey("t")->code(), "echo two");
}

// Builds only what the lookup needs: the key code for keys known by their position, such as the
// arrows, and the characters for the rest.
platform::Event keyPress(int keyCode, std::string characters, platform::ModifierFlags modifiers) {
    platform::Event event;
    event.type = platform::EventType::keyDown;
    event.keyCode = keyCode;
    event.shortcutCharacters = std::move(characters);
    event.modifierFlags = modifiers;
    return event;
}

std::string nameForPress(const platform::Event& event) {
    const CommandPtr command = Shortcuts::commandForEvent(event);
    return command ? command->name() : "";
}

// Looking up a key event must give the same command as building the event's text and looking that
// up. The presses go through every table twice, so answers kept from an earlier pass or table are
// tested too.
TEST_F(BindingsTest, KeyPressesFindTheCommandsOfTheirTextsAfterEachChangeOfTheTable) {
    using platform::ModifierFlags;
    const auto caps = static_cast<ModifierFlags>(Shortcuts::kCapsLock);
    const platform::Event presses[] = {
        keyPress(126, "", ModifierFlags::none),            // ↑
        keyPress(126, "x", ModifierFlags::shift),          // ⇧↑: the sign, not "x"
        keyPress(0x18, "=", ModifierFlags::numericPad),    // =
        keyPress(0x12, "1", ModifierFlags::command),       // ⌘1
        keyPress(0x00, "A", ModifierFlags::shift | caps),  // ⇧⇪A
        keyPress(0x0E, "é", ModifierFlags::option),        // ⌥é: two bytes
        keyPress(0x0E, "\xC3", ModifierFlags::option),     // ⌥ and one stray byte
        keyPress(200, "", ModifierFlags::control | ModifierFlags::shift),  // ⇧⌃ with no key
        keyPress(0x2D, "n", ModifierFlags::none),                          // unbound
    };
    // Each table changes keys that the one before it bound, so a stale answer would show. The up
    // arrow goes from Previous Picture to Pin and then to nothing, and "=" is Zoom In, then
    // unbound, then Zoom In again in the last table.
    const std::vector<std::vector<ShortcutEntry>> tables = {
        {{"Previous Picture", "↑"}, {"Zoom In", "="}, {"Fit for Picture", "⌘1"}},
        {{"Pin", "↑"},
         {"Rotate 90°", "⇧↑"},
         {"Zoom Out", "⇧⇪A"},
         {"Delete", "⌥é"},
         {"Inspector", "⌥\xC3"},
         {"Navigation", "⇧⌃"}},
        {{"Pin", "⌘1"}},
        {{"Moved Away", "="}},  // no command of that name: nothing bound at all
        {{"Zoom In", "="}},
    };
    for (const auto& table : tables) {
        Shortcuts::setUserShortcuts(table);
        for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what the first kept
            for (const platform::Event& press : presses) {
                SCOPED_TRACE(Shortcuts(press).text());
                // Both sides may be empty, as for the unbound "n"; what is checked here is that
                // the two lookups agree.
                EXPECT_EQ(nameForPress(press), nameFor(Shortcuts(press).text()));
            }
        }
    }
    // Agreement alone would also hold if both lookups found nothing, so this ties one press to a
    // real name. It also shows that the numeric pad flag adds nothing to the key's text.
    EXPECT_EQ(nameForPress(presses[2]), "Zoom In");
    // This change goes through the store and not the setter, so forgetBindings must also clear
    // what the event lookups have kept.
    storeTable({SettingList{"Pin", "="}});
    EXPECT_EQ(nameForPress(presses[2]), "Pin");
}

TEST_F(BindingsTest, MouseBindingDefaults) {
    // "None" is the name of a real command, so the result can be used without a null check even
    // for a binding that does nothing by default.
    const std::pair<MouseBinding, const char*> defaults[] = {
        {MouseBinding::scrollX, "Switch Directory"}, {MouseBinding::scrollY, "Switch Picture"},
        {MouseBinding::shiftScrollX, "None"},        {MouseBinding::shiftScrollY, "Zoom"},
        {MouseBinding::holdDown, "Scale"},           {MouseBinding::click, "Inspector"},
        {MouseBinding::dbclick, "Switch Size"}};
    for (const auto& [binding, name] : defaults)
        EXPECT_EQ(Shortcuts::mouseAction(binding)->name(), name);
    EXPECT_FALSE(Shortcuts::scrollMomentum());
}

TEST_F(BindingsTest, MouseBindingsReadTheirStoredNames) {
    auto& store = platform::SettingsStore::standard();
    // The three values are a known name, an unknown name and a number. Only the first is used; the
    // other two fall back to the default of their own binding, Switch Size and Scale, not to
    // "None".
    store.set("clickAction", SettingValue("Delete"));
    store.set("dbclickAction", SettingValue("No Such Command"));
    store.set("holdDownAction", SettingValue(std::int64_t{7}));
    store.set("scrollMomentum", SettingValue(true));
    Shortcuts::forgetBindings();
    EXPECT_EQ(Shortcuts::mouseAction(MouseBinding::click)->name(), "Delete");
    EXPECT_EQ(Shortcuts::mouseAction(MouseBinding::dbclick)->name(), "Switch Size");
    EXPECT_EQ(Shortcuts::mouseAction(MouseBinding::holdDown)->name(), "Scale");
    EXPECT_TRUE(Shortcuts::scrollMomentum());

    Shortcuts::setMouseAction(MouseBinding::scrollX, Command::builtin(Builtin::zoomIn));
    Shortcuts::setScrollMomentum(false);
    // Forgetting after the setters makes the last two checks read what was stored. The momentum
    // was true before, so false here can only come from the setter's save.
    Shortcuts::forgetBindings();
    EXPECT_EQ(Shortcuts::mouseAction(MouseBinding::scrollX)->name(), "Zoom In");
    EXPECT_FALSE(Shortcuts::scrollMomentum());
}

}  // namespace
}  // namespace gm::commands::testing
