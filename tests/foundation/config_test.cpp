// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "foundation/config.h"
#include "foundation/utilities.h"
#include "platform/application/machine.h"
#include "platform/settings/settings_store.h"

using namespace gm::foundation;
using gm::platform::SettingBytes;
using gm::platform::SettingList;
using gm::platform::SettingsStore;

namespace {

// Runs Config against the process-wide standard store: a test plants raw values there, reads them
// through Config, or assigns through Config and looks at what the store then holds. Two lifetimes
// matter throughout. Window settings are held by each Config instance after their first read, so a
// temporary Config() sees a newly planted value. The static application settings are held for the
// process, so they see one only after forgetApplicationSettings. SetUp therefore clears both the
// store and those held values, and Recorder listens to the events that assignments emit.
class ConfigTest : public ::testing::Test {
  protected:
    // Some tests also call this inside their loops, so that every row of a table starts from an
    // empty store and unread settings.
    void SetUp() override {
        for (const auto& key : store().keys()) store().remove(key);
        // Emptying the store is not enough: an application setting read by an earlier test would
        // keep its old value.
        Config::forgetApplicationSettings();
    }
    static SettingsStore& store() { return SettingsStore::standard(); }
    // Writes straight to the store and so goes past Config: the value may have a type or range
    // that a setter would not take, and settings already read stay as they were.
    static void plant(std::string_view key, SettingValue value) {
        store().set(key, std::move(value));
    }
};

// Records each event name with the value it carries and what the store held meanwhile.
struct Recorder {
    // The three vectors grow together, so the same index in each describes one notification.
    std::vector<std::string> names;
    std::vector<SettingValue> values;
    std::vector<std::optional<SettingValue>> storedDuring;
    // Not owned. It must be set before the first event arrives, since receive dereferences it, and
    // must outlive the listening.
    Config* config = nullptr;
    void receive(const Notification& n) {
        names.push_back(n.name);
        // The payload has to be present and hold exactly a SettingValue: at throws when the key is
        // missing and any_cast throws on another type.
        values.push_back(std::any_cast<SettingValue>(n.userInfo->at("value")));
        // The event's name is also the setting's key, so this looks the setting up in the middle
        // of the emit and shows whether the write has already happened.
        storedDuring.push_back(config->value(n.name));
    }
};

}  // namespace

TEST_F(ConfigTest, AnEmptyStoreReadsTheDefaults) {
    Config config;
    EXPECT_EQ(config.thumbColumnNumber(), 3);
    EXPECT_FALSE(config.fixedWindowSize());
    EXPECT_EQ(config.navbarWidth(), 200);
    EXPECT_EQ(config.navbarStyleFlag(), 0);
    EXPECT_EQ(config.soloInspectorPosition(), 0);
    EXPECT_EQ(config.scannerSortKey(), ScannerSortKey::name);
    EXPECT_EQ(Config::displayMode(), DisplayMode::solo);
    EXPECT_EQ(Config::windowPosition(), WindowPosition::center);
    EXPECT_FALSE(Config::windowSmaller());
    EXPECT_FALSE(Config::windowShadow());
    EXPECT_TRUE(Config::deletePrompt());
    EXPECT_EQ(Config::memoryMaxLimit(), 2147483648u);
    EXPECT_EQ(Config::thumbnailScaleLevel(), 100);
    EXPECT_FALSE(Config::singleWindow());
    EXPECT_TRUE(Config::autoExit());  // a program without windows is out of reach
    EXPECT_TRUE(Config::transparencyGrid());
    EXPECT_TRUE(store().keys().empty());  // reading writes nothing back
}

TEST_F(ConfigTest, StoredValuesConvertOnlyExactly) {
    // One stored value with the result of reading it as four types. A read gives its default when
    // the value does not convert exactly: 4.5 is fine as a real, but gives 3 as a signed and 7 as
    // an unsigned integer. Since the default for bool is true, it is the rows expecting false that
    // show a conversion.
    struct Case {
        SettingValue stored;
        std::int64_t asInt;    // default 3
        bool asBool;           // default true
        double asReal;         // default -1
        std::uint64_t asUInt;  // default 7
    };
    const double big = 9007199254740993.0;  // not a double: rounds to 2^53
    // The large values sit at the edges of the types. The integer 2^53 + 1 has no exact double, so
    // reading it as a real gives -1. 9.3e18 is past the signed maximum of about 9.22e18 but within
    // the unsigned one of about 1.84e19, so just the unsigned read takes it. A stored bool does
    // not read as a number.
    const Case cases[] = {
        {std::int64_t{4}, 4, true, 4, 4},
        {4.0, 4, true, 4, 4},
        {4.5, 3, true, 4.5, 7},
        {"4", 3, true, -1, 7},
        {std::int64_t{2}, 2, true, 2, 2},
        {std::int64_t{0}, 0, false, 0, 0},
        {1.0, 1, true, 1, 1},
        {false, 3, false, -1, 7},
        {std::int64_t{-1}, -1, true, -1, 7},
        {std::numeric_limits<std::uint64_t>::max(), 3, true, -1,
         std::numeric_limits<std::uint64_t>::max()},
        {std::int64_t{9007199254740993}, 9007199254740993, true, -1, 9007199254740993u},
        {big, static_cast<std::int64_t>(big), true, big, static_cast<std::uint64_t>(big)},
        {9.3e18, 3, true, 9.3e18, 9300000000000000000u},
        {std::numeric_limits<double>::infinity(), 3, true, std::numeric_limits<double>::infinity(),
         7},
        {SettingBytes{1}, 3, true, -1, 7},
        {SettingList{}, 3, true, -1, 7},
    };
    Config config;
    for (const Case& c : cases) {
        // get looks at the store on each call, so one Config serves all rows although the same key
        // is planted again and again.
        plant("k", c.stored);
        EXPECT_EQ(config.get<std::int64_t>("k", 3), c.asInt);
        EXPECT_EQ(config.get<bool>("k", true), c.asBool);
        EXPECT_EQ(config.get<double>("k", -1.0), c.asReal);
        EXPECT_EQ(config.get<std::uint64_t>("k", 7), c.asUInt);
    }
}

TEST_F(ConfigTest, EnumerationsReadTheirFallbackForUnknownIntegers) {
    // The same integer goes under three keys because each enumeration knows its own values: 3 is
    // unknown to the position and the mode, which fall back to center and solo, but is photoDate
    // as a sort key. An empty stored value plants nothing and gives the same fallbacks.
    struct Case {
        std::optional<std::int64_t> stored;
        WindowPosition position;
        DisplayMode mode;
        ScannerSortKey sortKey;
    };
    const Case cases[] = {
        {0, WindowPosition::left, DisplayMode::solo, ScannerSortKey::name},
        {2, WindowPosition::right, DisplayMode::masonry, ScannerSortKey::creationDate},
        {-1, WindowPosition::center, DisplayMode::solo, ScannerSortKey::name},
        {3, WindowPosition::center, DisplayMode::solo, ScannerSortKey::photoDate},
        {5, WindowPosition::center, DisplayMode::solo, ScannerSortKey::byte},
        {6, WindowPosition::center, DisplayMode::solo, ScannerSortKey::name},
        {std::nullopt, WindowPosition::center, DisplayMode::solo, ScannerSortKey::name},
    };
    for (const Case& c : cases) {
        // The position and the mode are held once read, so without this each later row would see
        // the results of the first.
        SetUp();
        if (c.stored) {
            for (auto key :
                 {ConfigKey::windowPosition, ConfigKey::displayMode, ConfigKey::scannerSortKey}) {
                plant(key, *c.stored);
            }
        }
        EXPECT_EQ(Config::windowPosition(), c.position);
        EXPECT_EQ(Config::displayMode(), c.mode);
        EXPECT_EQ(Config().scannerSortKey(), c.sortKey);
    }
}

TEST_F(ConfigTest, NumbersThatAreNotExactReadAsTheDefault) {
    // Text is not parsed, even when it spells a number, and 4.5 is not rounded. 4.0 is a whole
    // number and is taken. A new Config each time keeps the earlier read from answering.
    plant(ConfigKey::thumbColumnNumber, "4");
    EXPECT_EQ(Config().thumbColumnNumber(), 3);
    plant(ConfigKey::thumbColumnNumber, 4.5);
    EXPECT_EQ(Config().thumbColumnNumber(), 3);
    plant(ConfigKey::thumbColumnNumber, 4.0);
    EXPECT_EQ(Config().thumbColumnNumber(), 4);
    plant(ConfigKey::deletePrompt, 2);
    EXPECT_TRUE(Config::deletePrompt());
    // deletePrompt was read just above and is held for the process, so the 0 planted next would
    // otherwise go unnoticed.
    Config::forgetApplicationSettings();
    plant(ConfigKey::deletePrompt, 0);
    EXPECT_FALSE(Config::deletePrompt());
}

// A stored number its setting cannot use (not finite, negative, past its range) reads as the
// default or held to the range: every numeric key, read by a new window and a new process.
TEST_F(ConfigTest, StoredNumbersOutsideTheirRangeReadHeldToIt) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::string_view key;
        SettingValue stored;
        // A function, not a value, because the read must happen after the row's value is planted.
        // A value would be taken while the table is being built.
        std::function<double()> read;
        double expected;
    };
    // Turns a getter of Config into a function that makes a fresh instance per call, since an
    // instance keeps the first value it read. Casting to double lets one table hold integer and
    // real settings.
    const auto window = [](auto member) {
        return [member] { return static_cast<double>((Config().*member)()); };
    };
    const auto columns = window(&Config::thumbColumnNumber);
    const auto navWidth = window(&Config::navbarWidth);
    const auto navStyle = window(&Config::navbarStyleFlag);
    const auto inspector = window(&Config::soloInspectorPosition);
    // These two getters are static, so they need no instance but depend on the SetUp call in the
    // loop to read again.
    const auto level = [] { return static_cast<double>(Config::thumbnailScaleLevel()); };
    const auto memory = [] { return static_cast<double>(Config::memoryMaxLimit()); };
    // The bounds depend on the memory of the computer running the test, so they are worked out
    // here and not written as literals.
    const MemoryLimitRange machine = memoryLimitRange(gm::platform::physicalMemory());
    // Most settings are pulled to the nearest bound: 100000 columns become 20 and 0 becomes 1. The
    // navigation width gives 200 for infinities, NaN and anything lower, so 120 reads as 200 while
    // 260 stays. The inspector position has no lower bound here and returns even the smallest
    // integer, which as a power of two survives the cast to double exactly.
    const Case cases[] = {
        {ConfigKey::thumbColumnNumber, 100000, columns, 20},
        {ConfigKey::thumbColumnNumber, 0, columns, 1},
        {ConfigKey::thumbColumnNumber, least, columns, 1},
        {ConfigKey::thumbColumnNumber, 7, columns, 7},
        {ConfigKey::navbarWidth, inf, navWidth, 200},
        {ConfigKey::navbarWidth, -inf, navWidth, 200},
        {ConfigKey::navbarWidth, nan, navWidth, 200},
        {ConfigKey::navbarWidth, -30.0, navWidth, 200},
        {ConfigKey::navbarWidth, 120, navWidth, 200},
        {ConfigKey::navbarWidth, 260, navWidth, 260},
        {ConfigKey::navbarStyleFlag, -1, navStyle, 0},
        {ConfigKey::navbarStyleFlag, most, navStyle, 2},
        {ConfigKey::navbarStyleFlag, 1, navStyle, 1},
        {ConfigKey::soloInspectorPosition, least, inspector, static_cast<double>(least)},
        {ConfigKey::soloInspectorPosition, 22, inspector, 22},
        {ConfigKey::thumbnailScaleLevel, least, level, 0},
        {ConfigKey::thumbnailScaleLevel, 1000, level, 100},
        {ConfigKey::thumbnailScaleLevel, 40, level, 40},
        // The memory limit is held to what the machine offers, from 512 MiB to its memory.
        {ConfigKey::memoryMaxLimit, std::numeric_limits<std::uint64_t>::max(), memory,
         static_cast<double>(machine.highest)},
        {ConfigKey::memoryMaxLimit, std::uint64_t{0}, memory, static_cast<double>(machine.lowest)},
        {ConfigKey::memoryMaxLimit, std::uint64_t{512 * megabyte}, memory, 512.0 * megabyte},
    };
    for (const Case& c : cases) {
        // Names the key and the expected number in a failure, as all rows share the same check.
        SCOPED_TRACE(std::string(c.key) + " " + ::testing::PrintToString(c.expected));
        SetUp();
        plant(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected);
        // NaN is unequal to itself, so comparing the stored value with the planted one would fail
        // even when nothing was written. as gives null when the value is not a double, and such
        // rows are compared as usual.
        const auto* real = c.stored.as<double>();
        if (real == nullptr || !std::isnan(*real)) {
            EXPECT_EQ(store().value(c.key), c.stored);  // reading writes nothing back
        }
    }
}

TEST_F(ConfigTest, NavbarWidthIsStoredRoundedDown) {
    Config config;
    // The instance keeps the exact 250.7 while the store gets 250, so the fraction is lost only
    // for a Config that reads the setting later.
    config.setNavbarWidth(250.7);
    EXPECT_EQ(store().value(ConfigKey::navbarWidth), SettingValue(250.0));
    EXPECT_EQ(config.navbarWidth(), 250.7);
    EXPECT_EQ(Config().navbarWidth(), 250);
}

TEST_F(ConfigTest, WindowSettingsAreReadOncePerInstance) {
    Config open;
    // This first read fixes the value for open. The later write through other reaches the store
    // and new instances, but not this one.
    EXPECT_EQ(open.thumbColumnNumber(), 3);
    Config other;
    other.setThumbColumnNumber(5);
    EXPECT_EQ(store().value(ConfigKey::thumbColumnNumber), SettingValue(5));
    EXPECT_EQ(open.thumbColumnNumber(), 3);
    EXPECT_EQ(Config().thumbColumnNumber(), 5);
    // The function changes the held value in place: 5 becomes 7.
    other.updateThumbColumnNumber([](std::int64_t& n) { n += 2; });
    EXPECT_EQ(other.thumbColumnNumber(), 7);
    other.setScannerSortKey(ScannerSortKey::size);
    // An enumeration is stored as its integer, and size is 4.
    EXPECT_EQ(store().value(ConfigKey::scannerSortKey), SettingValue(4));
}

TEST_F(ConfigTest, ApplicationSettingsAreReadOncePerProcess) {
    // The first read settles on the default of 100, so the 50 planted next is not seen.
    EXPECT_EQ(Config::thumbnailScaleLevel(), 100);
    plant(ConfigKey::thumbnailScaleLevel, 50);
    EXPECT_EQ(Config::thumbnailScaleLevel(), 100);
    Config::setWindowPosition(WindowPosition::right);
    EXPECT_EQ(store().value(ConfigKey::windowPosition), SettingValue(2));
    Config::setDisplayMode(DisplayMode::masonry);
    EXPECT_EQ(store().value(ConfigKey::displayMode), SettingValue(2));
    // The setter stores the number unchanged and storedMemoryMaxLimit returns it so. It is
    // memoryMaxLimit that holds the value to the machine's range when reading.
    Config::setMemoryMaxLimit(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(Config::storedMemoryMaxLimit(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(store().value(ConfigKey::memoryMaxLimit),
              SettingValue(std::numeric_limits<std::uint64_t>::max()));
}

TEST_F(ConfigTest, EveryAssignmentEmitsBeforeItStores) {
    Config config;
    auto recorder = std::make_shared<Recorder>();
    recorder->config = &config;
    config.on(ConfigKey::fixedWindowSize, &Recorder::receive, recorder);
    config.setFixedWindowSize(true);
    config.setFixedWindowSize(true);  // the same value still emits and writes
    EXPECT_EQ(recorder->names.size(), 2u);
    EXPECT_EQ(recorder->values[0], SettingValue(true));
    // The first event finds nothing stored and the second finds the value of the first assignment,
    // which together show that the event goes out before the write.
    EXPECT_FALSE(recorder->storedDuring[0].has_value());
    EXPECT_EQ(recorder->storedDuring[1], SettingValue(true));

    // The static setters have no instance of their own and emit through Config::shared(), so the
    // listener is registered there.
    auto shared = std::make_shared<Recorder>();
    shared->config = &Config::shared();
    Config::shared().on(ConfigKey::autoExit, &Recorder::receive, shared);
    Config::setAutoExit(true);
    EXPECT_EQ(shared->names, std::vector<std::string>{"autoExit"});
    // The shared Config outlives this test, so the listener is taken off again.
    Config::shared().offHolder(shared);
}

TEST_F(ConfigTest, RecordsAreStoredOnlyInTheirShapeAndReadBackOnlyInIt) {
    // The false marks shortcut as a field that may be missing, which is why a record with just a
    // name and a script fits this shape.
    const RecordShape command =
        RecordShape::record("UserCommand", {{"name", RecordShape::string()},
                                            {"script", RecordShape::string()},
                                            {"shortcut", RecordShape::string(), false}});
    const RecordShape commands = RecordShape::listOf(command);
    const SettingValue one =
        RecordShape::makeRecord("UserCommand", {{"name", "Echo"}, {"script", "echo $seleteds"}});
    const SettingValue list = SettingList{one};

    auto recorder = std::make_shared<Recorder>();
    recorder->config = &Config::shared();
    Config::shared().on(ConfigKey::userCommands, &Recorder::receive, recorder);
    // A bare record is not a list of records. The shape is checked first, so a refused value
    // causes neither an event nor a write.
    EXPECT_FALSE(Config::shared().setArchived(one, commands, ConfigKey::userCommands));
    EXPECT_TRUE(recorder->names.empty());
    EXPECT_FALSE(store().value(ConfigKey::userCommands).has_value());

    EXPECT_TRUE(Config::shared().setArchived(list, commands, ConfigKey::userCommands));
    EXPECT_EQ(recorder->names.size(), 1u);
    EXPECT_EQ(Config::shared().getArchived(ConfigKey::userCommands, commands), list);
    Config::shared().offHolder(recorder);

    // Each value breaks the shape in one way: not a list, another record name, the script missing,
    // an unknown field, and a number where the name should be text.
    const SettingValue wrongShapes[] = {
        7,
        SettingList{RecordShape::makeRecord("Other", {{"name", "x"}, {"script", "y"}})},
        SettingList{RecordShape::makeRecord("UserCommand", {{"name", "x"}})},
        SettingList{
            RecordShape::makeRecord("UserCommand", {{"name", "x"}, {"script", "y"}, {"extra", 1}})},
        SettingList{RecordShape::makeRecord("UserCommand", {{"name", 1}, {"script", "y"}})},
    };
    for (const SettingValue& stored : wrongShapes) {
        // setArchived would refuse these values, so they are put into the store directly to test
        // the check made on reading.
        plant(ConfigKey::userCommands, stored);
        EXPECT_FALSE(Config::shared().getArchived(ConfigKey::userCommands, commands));
    }
    EXPECT_FALSE(Config::shared().getArchived("absent", commands));
    const RecordShape shortcuts = RecordShape::mapOf(RecordShape::string());
    // A map shape checks the values and leaves the keys free, so any shortcut title is accepted.
    plant(ConfigKey::userShortcuts, SettingMap{{"Zoom In", "⌘="}});
    EXPECT_TRUE(Config::shared().getArchived(ConfigKey::userShortcuts, shortcuts));
}

// A write the store refuses (a FIFO took the file's place) is reported to the caller by the
// plain and the archived write alike; the event is still emitted and the value holds this run.
TEST_F(ConfigTest, AWriteTheStoreRefusesIsReported) {
    const RecordShape names = RecordShape::listOf(RecordShape::string());
    const SettingValue list = SettingList{"a", "b"};
    const std::string file = store().filePath();
    Config config;
    auto recorder = std::make_shared<Recorder>();
    recorder->config = &config;
    config.on("k", &Recorder::receive, recorder);
    // These writes must succeed first: they make sure the file exists, so that unlink below has
    // something to remove.
    ASSERT_TRUE(config.set(1, "k"));
    ASSERT_TRUE(config.setArchived(list, names, "names"));
    ASSERT_EQ(::unlink(file.c_str()), 0);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Keeps whatever the failing writes print out of the test output. The capture has to be ended
    // by the matching Get call, whose text is dropped.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config.set(2, "k"));
    EXPECT_FALSE(config.setArchived(list, names, "names"));
    testing::internal::GetCapturedStderr();
    // One event each for setting 1 and 2. The archived writes use another name, to which nobody
    // listens here.
    EXPECT_EQ(recorder->names.size(), 2u);
    EXPECT_EQ(config.value("k"), SettingValue(2));
    // With the FIFO gone the path is free again, so the next write can succeed and later tests
    // find a working store.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    EXPECT_TRUE(config.set(3, "k"));
    config.offHolder(recorder);
}

TEST_F(ConfigTest, FirstReadsFromSeveralThreadsAgree) {
    plant(ConfigKey::scannerSortKey, 3);
    plant(ConfigKey::thumbnailScaleLevel, 42);
    // One instance is shared and nothing is read before the threads start, so they compete for the
    // first read of both an instance setting and a process setting.
    Config config;
    // The vectors have their full size before the threads start and each thread writes only its
    // own element, so no lock is needed.
    std::vector<ScannerSortKey> keys(4);
    std::vector<std::int64_t> levels(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, i] {
            keys[i] = config.scannerSortKey();
            levels[i] = Config::thumbnailScaleLevel();
        });
    }
    // Joining comes before the checks, as the results may not be read while a thread can still
    // write them.
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i], ScannerSortKey::photoDate);
        EXPECT_EQ(levels[i], 42);
    }
}
