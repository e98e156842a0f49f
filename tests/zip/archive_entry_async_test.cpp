// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/dispatch/dispatch.h"
#include "zip/archive_entry.h"
#include "zip/archive_error.h"
#include "zip/zip_builder.h"

namespace gm::zip {
namespace {

using namespace testing;

// Checks that asynchronous reads of an archive's entries wait for the shared file handler, deliver
// on the main queue and release the handler afterwards. The fixture writes an archive with one
// good entry and one whose recorded CRC does not fit its bytes. Results arrive only while a test
// runs the main queue, so each test starts its reads and then pumps the queue until a captured
// variable changes.
class ArchiveEntryAsyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ArchiveSpec spec;
        spec.entries.push_back({.name = "ok.txt", .content = bytesOf("fine bytes")});
        // Both records carry the same CRC, 9, so they agree with each other and the failure comes
        // from checking the bytes.
        spec.entries.push_back(
            {.name = "bad.txt", .content = bytesOf("abc"), .localCrc = 9, .centralCrc = 9});
        archive = ArchiveReader::open(dir.write("async.zip", buildArchive(spec).bytes));
        ASSERT_TRUE(archive);
    }
    TempDir dir;
    std::shared_ptr<ArchiveReader> archive;
};

TEST_F(ArchiveEntryAsyncTest, DataArrivesOnTheQueueOnceTheHandlerIsFree) {
    Bytes received;
    bool completed = false;
    {
        auto busy = archive->fileHandler()->reader(0);
        archive->entry(0)->dataAsync(
            true, [&](Bytes bytes) { received = std::move(bytes); },
            [&](std::exception_ptr) { completed = true; });
        platform::drainMainQueue();
        EXPECT_TRUE(received.empty());  // held while the cursor lives
    }
    // The end of the block above destroyed busy, which lets the waiting read go ahead.
    EXPECT_TRUE(platform::runMainUntil([&] { return !received.empty(); }, 5));
    EXPECT_EQ(received, bytesOf("fine bytes"));
    // The last callback is for failures; a successful read must not call it.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(archive->fileHandler()->locked());
}

TEST_F(ArchiveEntryAsyncTest, FailuresReachTheCompletionAndFreeTheHandler) {
    std::optional<ArchiveError::Case> failure;
    archive->entry(1)->dataAsync(
        true, [](Bytes) { ADD_FAILURE() << "no data expected"; },
        [&](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const ArchiveError& e) {
                failure = e.value();
            }
        });
    EXPECT_TRUE(platform::runMainUntil([&] { return failure.has_value(); }, 5));
    EXPECT_EQ(*failure, ArchiveError::Case::invalidCRC32);
    EXPECT_FALSE(archive->fileHandler()->locked());
}

TEST_F(ArchiveEntryAsyncTest, ExtractAsyncReportsOnlyItsEnd) {
    int done = 0;
    bool completed = false;
    Bytes joined;
    for (int index : {0, 1}) {
        // Entry 1 ends normally despite its recorded CRC, because extraction does not compare the
        // two for a file. The joined text also shows that the entries are delivered whole and in
        // the order they were started.
        archive->entry(index)->extractAsync(
            4, false, [&](auto chunk) { joined.insert(joined.end(), chunk.begin(), chunk.end()); },
            [&] { ++done; }, [&](std::exception_ptr) { completed = true; });
    }
    EXPECT_TRUE(platform::runMainUntil([&] { return done == 2; }, 5));
    EXPECT_FALSE(completed);
    EXPECT_EQ(joined, bytesOf("fine bytesabc"));
}

}  // namespace
}  // namespace gm::zip
