// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <thread>

#include "platform/settings/atomic_file.h"
#include "platform/settings/settings_codec.h"
#include "platform/settings/settings_store.h"

using namespace gm::platform;

namespace {

// Every test gets a fresh folder that is removed with the fixture, so no suite file carries over
// from one test to another.
class SettingsStoreTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::string path(const char* name = "suite.json") const {
        return (dir.path() + "/" + name).toStdString();
    }
    // A file that cannot be opened and an empty one both give an empty array, so a comparison with
    // expected bytes that are not empty also proves that the file is there.
    static QByteArray read(const std::string& file) {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces what the file held. The bytes are on disk once `f` is destroyed at the end of the
    // call. A failed ASSERT leaves this helper but not the test that called it.
    static void write(const std::string& file, const QByteArray& bytes) {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Hidden files are listed too, so a temporary file left behind under a dotted name would show.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

// The values sit where kinds are easily mixed up or lost: integers at the ends of 64 bits, which a
// double cannot hold exactly, 3 as signed and as unsigned, 4.0 that could pass for an integer, an
// infinity, for which JSON has no number, and empty strings, bytes and lists.
const std::pair<const char*, SettingValue> kEveryKind[] = {
    {"bool", true},
    {"int", std::numeric_limits<std::int64_t>::min()},
    {"intSmall", 3},
    {"uint", std::numeric_limits<std::uint64_t>::max()},
    {"uintSmall", std::uint64_t{3}},
    {"real", 0.1},
    {"realWhole", 4.0},
    {"realInf", -std::numeric_limits<double>::infinity()},
    {"string", "Grüße \"quoted\"\n"},
    {"emptyString", ""},
    {"bytes", SettingBytes{0, 1, 0x7f, 0x80, 0xff}},
    {"emptyBytes", SettingBytes{}},
    {"list", SettingList{1, "two", 3.0, SettingList{}}},
    {"map", SettingMap{{"a", std::uint64_t{1}}, {"b", SettingMap{{"c", false}}}}},
};

}  // namespace

TEST_F(SettingsStoreTest, EveryKindSurvivesASaveAndALoad) {
    {
        // The block ends this store before the next one opens the file, so what is compared below
        // came from the disk.
        SettingsStore store(path());
        for (const auto& [key, value] : kEveryKind) EXPECT_TRUE(store.set(key, value));
    }
    SettingsStore again(path());
    for (const auto& [key, value] : kEveryKind) {
        const auto loaded = again.value(key);
        ASSERT_TRUE(loaded.has_value()) << key;
        EXPECT_EQ(*loaded, value) << key;
        // The variant's index is the kind. Checking it as well makes a 4.0 that comes back as the
        // integer 4 fail, whatever the comparison of values makes of the two.
        EXPECT_EQ(loaded->value.index(), value.value.index()) << key;
    }
    EXPECT_FALSE(again.value("missing").has_value());
}

// A path is bytes: names that are not UTF-8, as values and as map keys (and a key that starts
// with U+0000, the mark of such a key), come back byte for byte; UTF-8 text is stored as text,
// so files written before read the same.
TEST_F(SettingsStoreTest, StringsAndKeysThatAreNotUtf8KeepEveryByte) {
    // The literal is split because a hex escape takes every hex digit that follows: \xfe right
    // before the d of "dir" would be read as \xfed. The "gr\xc3\xbc\xc3\x9f" literal below is
    // split before its e for the same reason.
    const std::string bad =
        "/pics/bad\xff\xfe"
        "dir/pic\xff.jpg";
    // The length is given because a string built from a plain literal would stop at the leading
    // zero byte and be empty. The "a\0b" below gets its 3 for the same reason.
    const std::string nulKey("\0x", 2);
    const SettingMap stored{
        {"list", SettingList{bad,
                             "/pics/gr\xc3\xbc\xc3\x9f"
                             "e.jpg",
                             std::string("a\0b", 3)}},
        {bad, "top-level key"},
        {"map", SettingMap{{bad, 1}, {nulKey, 2}, {"\xc3", 3}}},
    };
    {
        SettingsStore store(path());
        for (const auto& [key, value] : stored) ASSERT_TRUE(store.set(key, value));
    }
    SettingsStore again(path());
    for (const auto& [key, value] : stored) EXPECT_EQ(again.value(key), value);
    EXPECT_EQ(again.keys().size(), stored.size());
    // Looks at the file's own bytes: a path that is valid UTF-8 must stand there as readable text
    // under "string", not in the form used for other bytes.
    EXPECT_NE(read(path()).indexOf(R"("string": "/pics/grüße.jpg")"), -1) << read(path()).data();

    // Written by hand in place of the saved file, with a plain UTF-8 key and value, to show that
    // such a file reads without any conversion.
    write(path(), R"({"format":"glintmosaic-settings","version":1,"values":{
        "/grüße":{"list":[{"string":"/pics/grüße.jpg"}]}}})");
    EXPECT_EQ(SettingsStore(path()).value("/grüße"), SettingValue(SettingList{"/pics/grüße.jpg"}));
}

// Kept apart from kEveryKind because NaN is unequal to itself, so the comparison of values used
// there could never hold for it. Two separate stores make the value pass through the file.
TEST_F(SettingsStoreTest, NotANumberKeepsItsKind) {
    SettingsStore(path()).set("nan", std::numeric_limits<double>::quiet_NaN());
    const auto loaded = SettingsStore(path()).value("nan");
    ASSERT_TRUE(loaded && loaded->is<double>());
    EXPECT_TRUE(std::isnan(*loaded->as<double>()));
}

TEST_F(SettingsStoreTest, FilesAreReadableByTheUserAlone) {
    SettingsStore store(path());
    store.set("k", 1);
    struct stat info {};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    // The mask leaves the nine permission bits: read and write for the owner, nothing for the
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, DamagedFilesAreSetAsideAndTheDefaultsRead) {
    // In turn: text that is no JSON, a root that is no object, another format name, another
    // version, values that are no object, and no values at all. Each of them spoils the file as a
    // whole, unlike a single bad value, which costs its own key alone.
    const QByteArray damaged[] = {
        "{ not json",
        "[]",
        R"({"format":"other","version":1,"values":{}})",
        R"({"format":"glintmosaic-settings","version":2,"values":{}})",
        R"({"format":"glintmosaic-settings","version":1,"values":[]})",
        R"({"format":"glintmosaic-settings","version":1})",
    };
    for (const QByteArray& bytes : damaged) {
        QTemporaryDir folder;
        const std::string file = (folder.path() + "/s.json").toStdString();
        write(file, bytes);
        SettingsStore store(file);
        EXPECT_TRUE(store.keys().empty()) << bytes.constData();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
        // The file is moved and not copied: its old name is free, and the one new name beginning
        // with "s.json.damaged-" holds the same bytes. The count is asserted first because first()
        // needs a list that is not empty.
        const QStringList aside = QDir(folder.path()).entryList({"s.json.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(read((folder.path() + "/" + aside.first()).toStdString()), bytes);
        // The freed name takes the next save as a new, valid file.
        EXPECT_TRUE(store.set("k", 2));
        EXPECT_EQ(SettingsStore(file).value("k"), SettingValue(2));
    }
}

// One value of the wrong kind spoils nothing else: that key reads as absent (so its setting takes
// its default), the file stays where it is, and the value stays in it, as it was, until the key
// is given a new one.
TEST_F(SettingsStoreTest, AnUnreadableValueReadsAsAbsentAndTheOthersAreKept) {
    // The faults are a wrong JSON type under a known tag, number text that does not parse, two
    // tags at once, a negative unsigned, bytes that do not decode, an unknown tag and a value with
    // no tag. In the last one a bad entry inside a map makes the whole key unreadable, whereas a
    // bad element of a list leaves the list readable.
    const char* const unreadable[] = {
        R"({"real":"4.0"})",
        R"({"int":"x"})",
        R"({"int":"1","bool":true})",
        R"({"uint":"-1"})",
        R"({"bytes":"@@@"})",
        R"({"colour":"red"})",
        R"(7)",
        R"({"list":{"a":1}})",
        R"({"map":{"a":{"bool":"yes"}}})",
    };
    for (const char* bad : unreadable) {
        SCOPED_TRACE(bad);
        QTemporaryDir folder;
        const std::string file = (folder.path() + "/s.json").toStdString();
        const QByteArray bytes = QByteArray(R"({"format":"glintmosaic-settings","version":1,)") +
                                 R"("values":{"thumbColumnNumber":)" + bad +
                                 R"(,"navbarWidth":{"real":150},"name":{"string":"kept"}}})";
        write(file, bytes);
        // The capture covers the constructor alone, so the key must be named at load and not when
        // it is first asked for. A capture has to be fetched before the next one starts.
        testing::internal::CaptureStderr();
        SettingsStore store(file);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("\"thumbColumnNumber\""), std::string::npos) << said;
        EXPECT_EQ(store.value("thumbColumnNumber"), std::nullopt);
        EXPECT_EQ(store.value("navbarWidth"), SettingValue(150.0));
        EXPECT_EQ(store.value("name"), SettingValue("kept"));
        // Loading by itself writes nothing: the bytes are unchanged and no second file has
        // appeared.
        EXPECT_EQ(read(file), bytes);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"s.json"});

        // Another change writes the unread value back as the file spelt it.
        ASSERT_TRUE(store.set("navbarWidth", 180.0));
        const auto saved = QJsonDocument::fromJson(read(file)).object()["values"].toObject();
        // A JSON document's root is an array or an object, so a bare 7 cannot be parsed alone. The
        // brackets make any of these spellings the first element of an array.
        EXPECT_EQ(saved["thumbColumnNumber"],
                  QJsonDocument::fromJson(QByteArray("[") + bad + "]").array().first());
        EXPECT_EQ(SettingsStore(file).value("navbarWidth"), SettingValue(180.0));
        EXPECT_EQ(SettingsStore(file).value("name"), SettingValue("kept"));

        // A new value of the key takes its place.
        ASSERT_TRUE(store.set("thumbColumnNumber", 4));
        EXPECT_EQ(SettingsStore(file).value("thumbColumnNumber"), SettingValue(4));
        EXPECT_EQ(SettingsStore(file).keys(),
                  (std::vector<std::string>{"name", "navbarWidth", "thumbColumnNumber"}));
    }
}

// A key given a value with setKeepingAside keeps what it held that no reader of the new value's
// kind takes (a value the store could not read, one of another kind) under the first free
// "<key>.unreadable", "<key>.unreadable-2", ..., as the file spelt it, and names that key; a
// value of the same kind, or none, is replaced as `set` replaces it.
TEST_F(SettingsStoreTest, SettingKeepingAsideKeepsWhatNoReaderOfTheNewKindTakes) {
    // The new value is a list in every case. A held list is simply replaced, while a string is
    // kept aside although it reads well, since it is of another kind. In the last case both
    // "t.unreadable" and "t.unreadable-2" are taken, the second by a value that is itself
    // unreadable, so the third name is used.
    const struct {
        const char* held;  // the file's values beside "t"
        const char* keptUnder;
    } cases[] = {
        {"", nullptr},
        {R"("t":{"list":[{"string":"a"}]})", nullptr},
        {R"("t":{"string":"x"})", "t.unreadable"},
        {R"("t":{"int":"x"})", "t.unreadable"},
        {R"("t":{"list":7})", "t.unreadable"},
        {R"("t":{"int":"x"},"t.unreadable":{"int":"1"},"t.unreadable-2":{"bool":1})",
         "t.unreadable-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        QTemporaryDir folder;
        const std::string file = (folder.path() + "/s.json").toStdString();
        write(file, QByteArray(R"({"format":"glintmosaic-settings","version":1,"values":{)") +
                        c.held + "}}");
        // The load's own messages about unreadable values are caught and dropped here, so that
        // `said` below holds the words of setKeepingAside alone.
        testing::internal::CaptureStderr();
        SettingsStore store(file);
        testing::internal::GetCapturedStderr();
        const auto before = QJsonDocument::fromJson(read(file)).object()["values"].toObject();

        testing::internal::CaptureStderr();
        ASSERT_TRUE(store.setKeepingAside("t", SettingList{"b"}));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(SettingsStore(file).value("t"), SettingValue(SettingList{"b"}));
        const auto after = QJsonDocument::fromJson(read(file)).object()["values"].toObject();
        for (const QString& key : before.keys()) {
            if (key == "t") continue;
            EXPECT_EQ(after[key], before[key]) << key.toStdString();
        }
        if (c.keptUnder == nullptr) {
            // An empty file gains "t" and goes from 0 values to 1. A file that held "t" as a list
            // stays at 1.
            EXPECT_EQ(after.size(), std::max<qsizetype>(before.size(), 1));
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(after[c.keptUnder], before["t"]);
        // "t" stays as a key with its new value, so the kept value is the one addition: the last
        // case goes from 3 values to 4.
        EXPECT_EQ(after.size(), before.size() + 1);
        EXPECT_NE(said.find(std::string("\"") + c.keptUnder + "\""), std::string::npos) << said;
        // At every start the value kept aside is named as kept, not as a setting read as its
        // default.
        testing::internal::CaptureStderr();
        SettingsStore reopened(file);
        const std::string atStart = testing::internal::GetCapturedStderr();
        EXPECT_NE(atStart.find(std::string("\"") + c.keptUnder + "\" in " + file +
                               " keeps an earlier value of \"t\""),
                  std::string::npos)
            << atStart;
        EXPECT_EQ(atStart.find("reads as its default"), std::string::npos) << atStart;
    }
}

// The elements of a held list that its reader could not take go, as one list spelt as the file
// spelt them, to the first free aside key, and are named there; the key holds the new value
// alone, and a later save keeps nothing more aside.
TEST_F(SettingsStoreTest, SettingKeepingAsideKeepsTheUntakenElementsOfAList) {
    // The list mixes the two reasons for which an element may go untaken: {"int":"x"} does not
    // read at all, and {"int":"5"} reads but is no string. "t.unreadable" is already in use, so
    // the next free name is "t.unreadable-2".
    const std::string file = path();
    write(file, R"({"format":"glintmosaic-settings","version":1,"values":{)"
                R"("t":{"list":[{"string":"a"},{"int":"x"},{"int":"5"}]},)"
                R"("t.unreadable":{"int":"1"}}})");
    testing::internal::CaptureStderr();
    SettingsStore store(file);
    testing::internal::GetCapturedStderr();
    // Copied out of the store, so held[1] and held[2] can be handed back while the key itself is
    // being replaced.
    const SettingList held = *store.value("t")->as<SettingList>();
    // Parses the file anew at each call, so the checks see what the last save wrote.
    const auto values = [&] {
        return QJsonDocument::fromJson(read(file)).object()["values"].toObject();
    };

    testing::internal::CaptureStderr();
    ASSERT_TRUE(store.setKeepingAside("t", SettingList{"a", "b"}, SettingList{held[1], held[2]}));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(R"(2 elements of "t" in )"), std::string::npos) << said;
    EXPECT_NE(said.find(R"(kept under "t.unreadable-2")"), std::string::npos) << said;
    // The untaken elements come back under one key as a tagged list, in their old order and
    // spelling. The outer brackets and array()[0] are there for the parser, as the root has to be
    // an array or an object.
    EXPECT_EQ(values()["t.unreadable-2"],
              QJsonDocument::fromJson(R"([{"list":[{"int":"x"},{"int":"5"}]}])").array()[0]);
    EXPECT_EQ(values()["t.unreadable"], QJsonObject({{"int", "1"}}));
    EXPECT_EQ(SettingsStore(file).value("t"), SettingValue(SettingList{"a", "b"}));

    ASSERT_TRUE(store.setKeepingAside("t", SettingList{"c"}));
    // Still "t" and the two aside keys. The second call replaces a list with a list and names no
    // untaken elements, so it adds no third aside key.
    EXPECT_EQ(values().size(), 3);
}

// One element of a list that does not read spoils neither its list nor the file: the list reads
// with it as an opaque element, it is named once, and every save writes it as the file spelt it,
// also when the list is given again with it in a new place.
TEST_F(SettingsStoreTest, AnUnreadableListElementIsKeptInItsListAsTheFileSpeltIt) {
    // The last two are an unreadable value inside a readable map or list. They count as one
    // unreadable element like the bare ones, and their readable parts must survive a save too.
    const char* const unreadable[] = {
        R"({"int":"x"})",
        R"({"string":7})",
        R"(7)",
        R"("bare")",
        R"(null)",
        R"([{"string":"a"}])",
        R"({"map":{"key":{"int":"x"},"name":{"string":"Zoom In"}}})",
        R"({"list":[{"string":"Zoom In"},{"bool":"yes"}]})",
    };
    for (const char* bad : unreadable) {
        SCOPED_TRACE(bad);
        QTemporaryDir folder;
        const std::string file = (folder.path() + "/s.json").toStdString();
        const QByteArray list =
            QByteArray(R"({"list":[{"string":"/a"},)") + bad + R"(,{"string":"/b"}]})";
        const QByteArray bytes = QByteArray(R"({"format":"glintmosaic-settings","version":1,)") +
                                 R"("values":{"favorites":)" + list + "}}";
        write(file, bytes);
        testing::internal::CaptureStderr();
        SettingsStore store(file);
        const std::string said = testing::internal::GetCapturedStderr();
        // The first and the last place of the name agree when it occurs once, but also when it
        // does not occur at all. The next check rules that out.
        EXPECT_EQ(said.find("\"favorites\""), said.rfind("\"favorites\"")) << said;
        EXPECT_NE(said.find("1 element of \"favorites\""), std::string::npos) << said;
        const auto value = store.value("favorites");
        ASSERT_TRUE(value && value->is<SettingList>());
        const SettingList& elements = *value->as<SettingList>();
        ASSERT_EQ(elements.size(), 3u);
        EXPECT_EQ(elements[0], SettingValue("/a"));
        // For a list within the list the count looks inside: the inner list reads, and the one
        // opaque element is its {"bool":"yes"}.
        EXPECT_EQ(unreadableCount(elements[1]), 1u);  // it, or the one element inside it
        EXPECT_EQ(unreadableCount(*value), 1u);
        EXPECT_EQ(elements[2], SettingValue("/b"));
        EXPECT_EQ(read(file), bytes);

        // The stated return type copies the value out. A deduced one could be a reference into a
        // temporary object that is gone when the lambda returns.
        const auto spelt = [&]() -> QJsonValue {
            return QJsonDocument::fromJson(read(file)).object()["values"].toObject()["favorites"];
        };
        const QJsonValue asWritten = QJsonDocument::fromJson("[" + list + "]").array().first();
        // Saving another key writes the whole suite again, so this puts "favorites" through a
        // write without touching its value.
        ASSERT_TRUE(store.set("other", 1));
        EXPECT_EQ(spelt(), asWritten);
        EXPECT_EQ(SettingsStore(file).value("favorites"), value);

        // The opaque element carries its spelling with it, so it can be put into a new list like
        // any other value and is still written as the file had it.
        ASSERT_TRUE(store.set("favorites", SettingList{"/c", elements[1]}));
        const QJsonValue element = QJsonDocument::fromJson(QByteArray("[") + bad + "]").array()[0];
        EXPECT_EQ(spelt().toObject()["list"].toArray()[1], element);
        EXPECT_EQ(SettingsStore(file).value("favorites"),
                  SettingValue(SettingList{"/c", elements[1]}));
    }
}

// A FIFO or a device under the suite's name is refused at once with a message, left where it
// is, and the store starts on the defaults.
TEST_F(SettingsStoreTest, SpecialFilesAreRefusedAndTheDefaultsRead) {
    // Both would hang a plain read: opening a FIFO for reading waits for a writer, and /dev/zero
    // has no end.
    const std::string fifo = path("fifo.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = path("device.json");
    ASSERT_TRUE(QFile::link("/dev/zero", QString::fromStdString(device)));
    for (const std::string& file : {fifo, device}) {
        testing::internal::CaptureStderr();
        // The load runs on a thread of its own so that the test can give up waiting for it after
        // 20 seconds.
        auto loading = std::async(std::launch::async, [&] { return SettingsStore(file).keys(); });
        const bool loaded = loading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // Opening the FIFO for writing lets a reader blocked in open go on. Without it a failed
        // run would hang, because the destructor of a future from std::async waits for its thread.
        if (!loaded) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // frees a blocked open
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded) << file << " blocked the start";
        EXPECT_TRUE(loading.get().empty()) << file;
        EXPECT_NE(said.find("cannot read " + file), std::string::npos) << said;
        EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
        EXPECT_TRUE(QFileInfo(QString::fromStdString(file)).isSymLink() ||
                    QFileInfo(QString::fromStdString(file)).exists())
            << file;
    }
}

// What a save does with each kind of file under the suite's name: it writes only where a load
// reads (a link at its target), never over a file the load could not read, and a refusal is
// said once. Nothing here touches a real device: a FIFO in the test's folder stands in for one.
TEST_F(SettingsStoreTest, ASaveWritesOnlyWhereTheLoadReadAndNeverOverWhatItCouldNotRead) {
    const QByteArray mine =
        R"({"format":"glintmosaic-settings","version":1,"values":{"mine":{"string":"kept"}}})";
    // One byte over 64 MiB: 67108864 + 1 = 67108865.
    const qint64 overCap = 64 * 1024 * 1024 + 1;
    // With `follow` it tells the kind of a link's target, without it the kind of the entry itself.
    // A path that cannot be examined gives 0, which equals none of the kinds compared below.
    auto kindAt = [](const std::string& file, bool follow) {
        struct stat info {};
        const int done = follow ? ::stat(file.c_str(), &info) : ::lstat(file.c_str(), &info);
        return done == 0 ? static_cast<int>(info.st_mode & S_IFMT) : 0;
    };
    // Stands in for a file without read permission. Taking the permission away with chmod would
    // not stop a super-user, so the failure comes from the reader passed to the store.
    auto failingRead = [](const std::string&, std::string* failure) -> std::optional<std::string> {
        *failure = "Permission denied";
        return std::nullopt;
    };
    // `written` is both the result expected from the two saves and the switch for the message
    // check: where it is false, the file must be named exactly once.
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> make;  // before the load
        bool written;
        std::function<void(const std::string& file)> check;  // after the saves
        SettingsStore::FileReader reader = nullptr;
        std::function<void(const std::string& file)> betweenLoadAndSave = nullptr;
    };
    const Case cases[] = {
        {"a link to a device (a FIFO stands in)",
         [](const std::string& f) {
             ASSERT_EQ(::mkfifo((f + ".device").c_str(), 0600), 0);
             ASSERT_EQ(::symlink((f + ".device").c_str(), f.c_str()), 0);
         },
         false,
         [&](const std::string& f) {
             EXPECT_EQ(kindAt(f, false), S_IFLNK);
             EXPECT_EQ(kindAt(f, true), S_IFIFO);
         }},
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false,
         [&](const std::string& f) { EXPECT_EQ(kindAt(f, false), S_IFIFO); }},
        {"a link to a regular file",
         [&](const std::string& f) {
             write(f + ".real", mine);
             ASSERT_EQ(::symlink((f + ".real").c_str(), f.c_str()), 0);
         },
         true,
         [&](const std::string& f) {
             // The entry must still be a link after the save. Putting the new file in place of the
             // link would leave a regular file here and the old values at the target.
             EXPECT_EQ(kindAt(f, false), S_IFLNK);
             SettingsStore target(f + ".real");
             EXPECT_EQ(target.value("mine"), SettingValue("kept"));
             EXPECT_EQ(target.value("new"), SettingValue(2));
         }},
        {"a file over the size limit",
         [&](const std::string& f) {
             write(f, mine);
             // Growing the file keeps the valid JSON at its start and pads the rest, so the size
             // alone is what keeps it from being read.
             ASSERT_TRUE(QFile::resize(QString::fromStdString(f), overCap));
         },
         false,
         [&](const std::string& f) {
             QFile file(QString::fromStdString(f));
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             EXPECT_EQ(file.size(), overCap);
             EXPECT_EQ(file.read(mine.size()), mine);
         }},
        {"an unreadable file", [&](const std::string& f) { write(f, mine); }, false,
         [&](const std::string& f) { EXPECT_EQ(read(f), mine); }, failingRead},
        {"a damaged file", [&](const std::string& f) { write(f, "{ damaged"); }, true,
         [&](const std::string& f) {
             // A save goes through here although the load failed, because the load has moved the
             // damaged file aside and left its name free.
             const QFileInfo file(QString::fromStdString(f));
             const QStringList aside =
                 file.dir().entryList({file.fileName() + ".damaged-*"}, QDir::Files);
             ASSERT_EQ(aside.size(), 1);
             EXPECT_EQ(read(file.dir().filePath(aside.first()).toStdString()), "{ damaged");
             EXPECT_EQ(SettingsStore(f).value("new"), SettingValue(2));
         }},
        {"a FIFO put in place after the load", [](const std::string&) {}, false,
         [&](const std::string& f) { EXPECT_EQ(kindAt(f, false), S_IFIFO); }, nullptr,
         [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const std::string file = (folder.path() + "/settings.json").toStdString();
        c.make(file);
        // One capture spans the load and both saves, so a message repeated by any of the three is
        // seen below.
        testing::internal::CaptureStderr();
        {
            auto store = c.reader ? std::make_unique<SettingsStore>(file, c.reader)
                                  : std::make_unique<SettingsStore>(file);
            if (c.betweenLoadAndSave) c.betweenLoadAndSave(file);
            EXPECT_EQ(store->set("new", 1), c.written);
            // A second save shows whether the refusal is repeated. Where saving works, its 2 is
            // the value the checks look for.
            EXPECT_EQ(store->set("new", 2), c.written);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        c.check(file);
        if (!c.written) {
            const auto first = said.find(file);
            EXPECT_NE(first, std::string::npos) << said;
            EXPECT_EQ(said.find(file, first + 1), std::string::npos) << said;  // said once
        }
    }
}

TEST_F(SettingsStoreTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    SettingsStore store(path());
    store.set("k", "old");
    const QByteArray before = read(path());
    const QByteArray next = settings_codec::encodeSuite({{"k", "new, and longer than before"}});
    // `cut` is the number of bytes after which the write breaks off. The last one, the full size,
    // stands for a break after all the bytes are written but before the new file takes the old
    // one's place, so that too must fail and change nothing.
    for (qint64 cut : {qint64{0}, qint64{1}, next.size() / 2, next.size() - 1, next.size()}) {
        EXPECT_FALSE(writeFileAtomically(QString::fromStdString(path()), next, cut));
        EXPECT_EQ(read(path()), before) << cut;
        EXPECT_EQ(entries(), QStringList{"suite.json"}) << cut;  // no temporary file left
    }
    EXPECT_TRUE(writeFileAtomically(QString::fromStdString(path()), next));
    EXPECT_EQ(read(path()), next);
}

// A file its owner made read-only is never written, directly or at a link's target, whoever runs
// the program (the super-user, whom the permissions would let write, too): a change holds for the
// run and is refused, with the file's bytes, inode and mode as they were. Made writable again, it
// takes the next change.
TEST_F(SettingsStoreTest, AFileItsOwnerMadeReadOnlyIsNeverWritten) {
    const QByteArray mine =
        R"({"format":"glintmosaic-settings","version":1,"values":{"mine":{"string":"kept"}}})";
    // The inode is part of the stamp because an atomic write puts a new file in place of the old
    // one: equal bytes and mode alone would not show that a file was replaced by an identical one.
    struct Stamp {
        ino_t inode = 0;
        mode_t mode = 0;
        QByteArray bytes;
        bool operator==(const Stamp&) const = default;
    };
    const auto stampOf = [](const std::string& file) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) return Stamp{};
        return Stamp{info.st_ino, info.st_mode, read(file)};
    };
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "a link to a read-only file" : "a read-only file");
        const std::string file = path(throughLink ? "link.json" : "suite.json");
        const std::string target = throughLink ? path("target.json") : file;
        write(target, mine);
        if (throughLink) {
            ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
        }
        // All three modes lack the owner's write bit and keep the read bit, so the load works.
        // 0464 lets the group write and must be refused all the same: the owner's bit decides.
        for (const mode_t mode : {0444, 0400, 0464}) {
            ASSERT_EQ(::chmod(target.c_str(), mode), 0);
            const Stamp before = stampOf(target);
            testing::internal::CaptureStderr();
            SettingsStore store(file);
            EXPECT_FALSE(store.set("k", 5)) << std::oct << mode;
            // The string under "mine" is of another kind than the new list and would have to be
            // kept aside, so this covers the refusal of a change that would write two keys.
            EXPECT_FALSE(store.setKeepingAside("mine", SettingList{"a"})) << std::oct << mode;
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("(read-only)"), std::string::npos) << said;
            EXPECT_EQ(store.value("k"), SettingValue(5));
            EXPECT_TRUE(stampOf(target) == before) << std::oct << mode;
        }
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        SettingsStore store(file);
        EXPECT_TRUE(store.set("k", 5));
        EXPECT_EQ(SettingsStore(file).value("k"), SettingValue(5));
        // The changes refused above lived in stores that are gone, so a new store still finds the
        // old "mine" in the file.
        EXPECT_EQ(SettingsStore(file).value("mine"), SettingValue("kept"));
        struct stat link {};
        ASSERT_EQ(::lstat(file.c_str(), &link), 0);
        // After a successful save the link is still a link and the plain file still a plain file.
        EXPECT_EQ(S_ISLNK(link.st_mode), throughLink);
    }
}

TEST_F(SettingsStoreTest, AFailedSaveReportsFalseAndKeepsTheValueForThisRun) {
    // A regular file stands where the suite's folder would have to be, so the folder cannot be
    // made, not even by a super-user, whom a read-only folder would not stop.
    write(path("blocker"), "a file where the folder should be");
    SettingsStore store(path("blocker") + "/suite.json");
    EXPECT_FALSE(store.set("k", 5));
    EXPECT_EQ(store.value("k"), SettingValue(5));
}

TEST_F(SettingsStoreTest, RemoveAndKeys) {
    SettingsStore store(path());
    store.set("b", 1);
    store.set("a", 2);
    // The keys come sorted, not in the order they were set: "b" went in first.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(store.remove("a"));
    // A new store reads the file, so this shows that remove saves at once.
    EXPECT_EQ(SettingsStore(path()).keys(), std::vector<std::string>{"b"});
}

// Each `set` saves the suite, so two threads could overwrite each other's change with an older
// state. The 4 x 10 = 40 keys are all different, and any lost write leaves fewer than 40 in the
// file.
TEST_F(SettingsStoreTest, WritesFromManyThreadsAllLand) {
    SettingsStore store(path());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is copied, since the loop goes on changing it while the threads run. `store` is
        // shared by reference and outlives them because they are joined below.
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 10; ++i)
                store.set("t" + std::to_string(t) + "_" + std::to_string(i), i);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(SettingsStore(path()).keys().size(), 40u);
}

TEST(SettingsSuites, LiveUnderTheConfigFolderOneFileEach) {
    const std::string standard = SettingsStore::standard().filePath();
    const std::string favorite = SettingsStore::suite("favorite").filePath();
    // The test run has to set XDG_CONFIG_HOME. Without it `config` is empty and the expected paths
    // would start at the root.
    const std::string config = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
    EXPECT_EQ(standard, config + "/glintmosaic/settings.json");
    EXPECT_EQ(favorite, config + "/glintmosaic/favorite.json");
    // The addresses are compared, since all users of a suite must share one object: two stores on
    // one file would each save their own state. A name that would lead out of the folder gives the
    // standard suite.
    EXPECT_EQ(&SettingsStore::suite("favorite"), &SettingsStore::suite("favorite"));
    EXPECT_EQ(&SettingsStore::suite("../escape"), &SettingsStore::standard());
}
