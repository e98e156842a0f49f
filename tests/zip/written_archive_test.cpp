// SPDX-License-Identifier: MIT
// Archives as other writers make them (tests/zip/make_fixtures.py writes them into
// tests/zip/fixtures/): encrypted entries, data in front of the archive, names in the format's
// own code page, and streamed ZIP64 entries.
#include <gtest/gtest.h>

#include <cstdlib>

#include "zip/archive_entry.h"
#include "zip/archive_error.h"

namespace gm::zip {
namespace {

using Case = ArchiveError::Case;

// What make_fixtures.py writes into most entries: 352 bytes.
Bytes quickBrownFox() {
    const std::string line = "the quick brown fox jumps over the lazy dog ";
    Bytes text;
    // The line is 44 characters with its trailing space, so eight copies give the 352 bytes that
    // the size checks below count on.
    for (int i = 0; i < 8; ++i) text.insert(text.end(), line.begin(), line.end());
    return text;
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::shared_ptr<ArchiveReader> openFixture(const std::string& name) {
    const char* source = std::getenv("GM_SOURCE_DIR");
    return ArchiveReader::open(std::string(source ? source : ".") + "/tests/zip/fixtures/" + name);
}

// Collects the entries in iteration order, so the tests can pick them by position. The vector
// shares ownership of each entry, which keeps them usable after the local iterator is gone.
std::vector<std::shared_ptr<ArchiveEntry>> entriesOf(
    const std::shared_ptr<ArchiveReader>& archive) {
    std::vector<std::shared_ptr<ArchiveEntry>> entries;
    auto iterator = archive->makeIterator();
    while (auto entry = iterator.next()) entries.push_back(entry);
    return entries;
}

// Turns the outcome of a call into a value that EXPECT_EQ can compare. An empty result means
// nothing was thrown, so a call that wrongly succeeds fails a comparison with a Case. A foreign
// exception also comes back as unreadableArchive, so a test expecting that very case could not
// tell the two apart.
std::optional<Case> errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const ArchiveError& error) {
        return error.value();
    } catch (...) {
        return Case::unreadableArchive;  // anything else is wrong here as well
    }
    return std::nullopt;
}

TEST(WrittenArchive, EncryptedEntriesFailBeforeAnyByteIsHandedOut) {
    auto archive = openFixture("encrypted.zip");
    ASSERT_TRUE(archive);
    const auto entries = entriesOf(archive);
    ASSERT_EQ(entries.size(), 3u);
    // Only the first two entries are encrypted. The third is plain and is read after the loop, to
    // show that its neighbours don't stop it from being extracted.
    for (const auto& entry : {entries[0], entries[1]}) {
        SCOPED_TRACE(entry->fileName());
        // Shared by both extract calls below, so a final zero shows that the consumer was never
        // called, whether the flag was false or true.
        size_t chunks = 0;
        const auto count = [&chunks](std::span<const uint8_t>) { ++chunks; };
        EXPECT_EQ(errorOf([&] { entry->extract(64, false, count); }), Case::encryptedEntry);
        EXPECT_EQ(errorOf([&] { entry->extract(64, true, count); }), Case::encryptedEntry);
        EXPECT_EQ(chunks, 0u);
        EXPECT_EQ(errorOf([&] { entry->data(false); }), Case::encryptedEntry);
        EXPECT_EQ(errorOf([&] { entry->data(true); }), Case::encryptedEntry);
        // Still listed with its name, kind and size.
        EXPECT_EQ(entry->type(), ArchiveEntry::DirectoryType::file);
        EXPECT_EQ(entry->uncompressedSize(), quickBrownFox().size());
    }
    EXPECT_EQ(entries[0]->fileName(), "stored.jpg");
    EXPECT_EQ(entries[1]->fileName(), "deflated.jpg");
    EXPECT_EQ(entries[2]->data(true), bytesOf("plain bytes"));
}

struct PrefixCase {
    const char* file;
    std::vector<std::string> names;
};

TEST(WrittenArchive, DataInFrontOfTheArchiveShiftsEveryOffset) {
    const PrefixCase cases[] = {
        {"stub-in-front.zip", {"a.txt", "p/b.txt"}},
        {"jmod-header.zip", {"a.txt", "p/b.txt"}},
        // Offsets that already count the stub stay as they are.
        {"stub-appended.zip", {"a.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto archive = openFixture(c.file);
        ASSERT_TRUE(archive);
        std::vector<std::string> names;
        for (const auto& entry : entriesOf(archive)) {
            names.push_back(entry->fileName());
            // The expected content hangs on the name alone: a.txt holds the short text and any
            // other entry the 352 bytes. A new fixture in the table has to follow the same rule.
            const Bytes expected =
                names.back() == "a.txt" ? bytesOf("stored bytes") : quickBrownFox();
            // Matching names would not show that an entry's data was found at the right place, so
            // the bytes are compared as well.
            EXPECT_EQ(entry->data(true), expected) << names.back();
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST(WrittenArchive, NamesWithoutTheUtf8FlagReadAsCodePage437UnlessDetectedOtherwise) {
    auto archive = openFixture("cp437-names.zip");
    ASSERT_TRUE(archive);
    std::vector<std::string> names;
    for (const auto& entry : entriesOf(archive)) names.push_back(entry->fileName());
    // The literals are UTF-8, and the order is that of the archive. Code page 437 has no Japanese
    // characters, so the last name can't come from that table and covers the detected case.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Größe_ÄÖÜ.txt", "café.jpg", "Bilder/Straße/Möwe.jpg",
                                        "日本語のファイル名.jpg"}));
}

TEST(WrittenArchive, StreamedZip64EntriesWithOtherExtraFieldsReadTheirLongDescriptor) {
    auto archive = openFixture("zip64-streamed.zip");
    ASSERT_TRUE(archive);
    const auto entries = entriesOf(archive);
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry->fileName());
        EXPECT_GT(entry->directoryInfo().extraFieldLength, 0);
        EXPECT_EQ(entry->uncompressedSize(), quickBrownFox().size());
        const auto descriptor = entry->descInfo();
        // Must stop the test when there is no descriptor, because the lines below dereference it.
        ASSERT_TRUE(descriptor);
        // Signature 4, CRC 4 and two 8-byte sizes make 24. With 4-byte sizes the span would be 16,
        // so this pins the long form.
        EXPECT_EQ(descriptor->endOffset - descriptor->startOffset, 24u);
        EXPECT_EQ(descriptor->compressedSize, entry->directoryInfo().compressedSize);
        EXPECT_EQ(descriptor->crc32, entry->directoryInfo().crc32);
        // Asks the archive directly, with the entry's directory record, and must find the same
        // size as the entry's own descInfo route.
        EXPECT_EQ(archive->dataDescriptor(entry->directoryInfo())->uncompressedSize,
                  quickBrownFox().size());
        EXPECT_EQ(entry->data(true), quickBrownFox());
    }
}

}  // namespace
}  // namespace gm::zip
