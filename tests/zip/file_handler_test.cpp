// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>

#include "platform/dispatch/dispatch.h"
#include "zip/file_handler.h"
#include "zip/file_reader.h"
#include "zip/zip_builder.h"

namespace gm::zip {
namespace {

using testing::TempDir;

// Exercises FileHandler and its cursors on a ten-byte file holding 0x10 to 0x19, so each value
// read gives away the offset it came from. A cursor from reader() keeps its own position and locks
// the handler if it is the first to claim it. While the handler is locked, perform() keeps jobs in
// awaitQueue(), and each write of the lock flag starts one of them. Jobs run on the main queue by
// default, so the tests pump it with runMainUntil.
class FileHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Bytes ten;
        for (uint8_t i = 0; i < 10; ++i) ten.push_back(0x10 + i);
        handler = FileHandler::open(dir.write("ten.bin", ten));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // handler without checking it.
        ASSERT_TRUE(handler);
    }
    TempDir dir;
    std::shared_ptr<FileHandler> handler;
};

TEST_F(FileHandlerTest, OpensWithItsLengthAndRefusesWhatIsNoRegularFile) {
    EXPECT_EQ(handler->length(), 10u);
    EXPECT_FALSE(handler->locked());
    EXPECT_EQ(&handler->queue(), &platform::DispatchQueue::main());
    EXPECT_FALSE(FileHandler::open(dir.path() + "/missing.zip"));
    EXPECT_FALSE(FileHandler::open(dir.path()));
}

TEST_F(FileHandlerTest, ReadDataOfNothingYieldsNoneAndKeepsTheCursor) {
    auto reader = handler->reader(3);
    for (int64_t count : {0, -1, -100}) {
        EXPECT_FALSE(reader.readData(count)) << count;
        EXPECT_EQ(reader.offset(), 3u);
    }
    const auto tail = reader.readData(100);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->size(), 7u);
    EXPECT_EQ(reader.offset(), 10u);
    // At the end of the file a positive count gives an empty block, whereas a count of zero or
    // less gives no value at all.
    const auto none = reader.readData(5);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST_F(FileHandlerTest, IntegerReadsAreShortAtTheEnd) {
    auto reader = handler->reader(8);
    // Only 0x18 and 0x19 are left. They fill the low bytes, the missing high bytes read as zero,
    // and the cursor advances by 2, not 4.
    EXPECT_EQ(reader.readUInt32(), 0x1918u);
    EXPECT_EQ(reader.offset(), 10u);
    EXPECT_EQ(reader.readUInt32(), 0u);
    EXPECT_EQ(reader.offset(), 10u);
    reader.seek(0);
    EXPECT_EQ(reader.readUInt16(), 0x1110u);
    EXPECT_EQ(reader.readUInt64(), 0x1918171615141312u);
}

TEST_F(FileHandlerTest, MoveStaysInsideTheFile) {
    auto reader = handler->reader(0);
    EXPECT_TRUE(reader.move(9));
    EXPECT_EQ(reader.offset(), 9u);
    EXPECT_FALSE(reader.move(1));  // exactly the length
    // From 9 this would lead to -1, and the next call would overflow a signed sum; a refused move
    // leaves the cursor at 9.
    EXPECT_FALSE(reader.move(-10));
    EXPECT_FALSE(reader.move(INT64_MAX));
    EXPECT_EQ(reader.offset(), 9u);
    reader.seek(2);
    EXPECT_EQ(reader.readUInt32(), 0x15141312u);
    EXPECT_TRUE(reader.move(-4));
    EXPECT_EQ(reader.offset(), 2u);
    EXPECT_EQ(reader.readUInt16(), 0x1312u);
}

TEST_F(FileHandlerTest, ConcurrentCursorsKeepTheirOwnPositions) {
    auto first = handler->reader(0);
    EXPECT_TRUE(handler->locked());
    {
        auto second = handler->reader(5);
        std::vector<uint16_t> seen;
        for (int i = 0; i < 2; ++i) {
            seen.push_back(first.readUInt16());
            seen.push_back(second.readUInt16());
        }
        // The reads alternate between offsets 0, 5, 2 and 7, so a shared position would give other
        // values.
        EXPECT_EQ(seen, (std::vector<uint16_t>{0x1110, 0x1615, 0x1312, 0x1817}));
    }
    // Only the cursor that claimed the handler releases it.
    EXPECT_TRUE(handler->locked());
}

TEST_F(FileHandlerTest, ReleasingTheLastCursorRunsOneHeldJobOnTheQueue) {
    std::atomic<int> ran{0};
    std::atomic<bool> errorCalled{false};
    {
        auto reader = handler->reader(0);
        handler->perform([&] { ++ran; }, [&](std::exception_ptr) { errorCalled = true; });
        handler->perform([&] { ++ran; });
        // Running whatever is posted shows that the jobs are really held back and not merely
        // waiting for their turn on the queue.
        platform::drainMainQueue();
        EXPECT_EQ(ran.load(), 0);
        EXPECT_EQ(handler->awaitQueue().size(), 2u);
    }
    EXPECT_TRUE(platform::runMainUntil([&] { return ran.load() == 1; }, 5));
    // The cursor's release started one job only; the other stays held although the handler is
    // free.
    EXPECT_EQ(handler->awaitQueue().size(), 1u);
    handler->setLocked(false);  // each write of the flag starts the next held job
    EXPECT_TRUE(platform::runMainUntil([&] { return ran.load() == 2; }, 5));
    EXPECT_FALSE(errorCalled.load());
}

TEST_F(FileHandlerTest, AFailingJobReachesItsErrorCallback) {
    std::atomic<bool> failed{false};
    handler->perform([] { throw FileHandler::FileError(); },
                     [&](std::exception_ptr error) {
                         try {
                             std::rethrow_exception(error);
                         } catch (const FileHandler::FileError& e) {
                             failed = std::string(e.what()) == "readError";
                         }
                     });
    EXPECT_TRUE(platform::runMainUntil([&] { return failed.load(); }, 5));
}

TEST_F(FileHandlerTest, JobsRunOnTheGivenQueue) {
    auto queue = platform::DispatchQueue::makeSerial("zip-test");
    // The queue is declared before the handler that gets its raw pointer, so it is destroyed after
    // it.
    auto own = FileHandler::open(handler->path(), queue.get());
    std::atomic<bool> onWorker{false}, done{false};
    own->perform([&] {
        // Set before the done flag, so once the main thread sees done, this result is in place.
        onWorker = !platform::isMainThread();
        done = true;
    });
    EXPECT_TRUE(platform::runMainUntil([&] { return done.load(); }, 5));
    EXPECT_TRUE(onWorker.load());
    EXPECT_EQ(own->errorFlag(), 0);
}

}  // namespace
}  // namespace gm::zip
