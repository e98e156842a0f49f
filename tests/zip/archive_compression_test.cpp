// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>

#include "zip/archive_compression.h"
#include "zip/archive_error.h"
#include "zip/zip_builder.h"

namespace gm::zip {
namespace {

using namespace testing;

// Checks how raw entry bytes are stored, inflated and checksummed on their way from a file through
// a reader to a consumer. Each test makes repeatable content from a seed, writes it plain or
// deflated to a temporary file, and passes a reader over that file to ArchiveCompression. Chunk
// sizes and joined bytes are then compared with the input, and the returned CRC with one taken
// over the whole content. The failure tests look at the error raised and, in some, at how much the
// consumer had received by then.
Bytes noise(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(size);
    // Half noise, half runs, so that deflate both copies and compresses.
    for (size_t i = 0; i < size; ++i) out[i] = (i / 64) % 2 ? static_cast<uint8_t>(random()) : 'r';
    return out;
}

struct Collected {
    std::vector<size_t> sizes;
    Bytes bytes;
    // The returned function captures this, so the Collected must stay in place and outlive the
    // call that uses it.
    Consumer consumer() {
        return [this](std::span<const uint8_t> chunk) {
            sizes.push_back(chunk.size());
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        };
    }
};

class ArchiveCompressionTest : public ::testing::Test {
  protected:
    // Each call writes a new numbered file, so one test can open several. The member handler then
    // refers to the newest file, and the reader starts at its offset 0.
    FileReader readerOver(const Bytes& bytes) {
        handler = FileHandler::open(dir.write("c" + std::to_string(++files) + ".bin", bytes));
        return handler->reader(0);
    }
    TempDir dir;
    int files = 0;
    std::shared_ptr<FileHandler> handler;
};

TEST_F(ArchiveCompressionTest, StoreCopiesInChunksOfTheBufferSize) {
    const Bytes content = noise(250, 1);
    auto reader = readerOver(content);
    Collected out;
    // 250 bytes with a buffer of 100 give two full chunks and a last one of 50; the tail is
    // neither padded nor dropped.
    EXPECT_EQ(ArchiveCompression::store(reader, 250, 100, false, out.consumer()), crcOf(content));
    EXPECT_EQ(out.sizes, (std::vector<size_t>{100, 100, 50}));
    EXPECT_EQ(out.bytes, content);
}

TEST_F(ArchiveCompressionTest, EmptyEntriesGiveOneEmptyChunkAndCrcZero) {
    auto stored = readerOver(bytesOf("abc"));
    Collected a;
    // The file holds three bytes, but a size of 0 must take none of them. The consumer is still
    // called once, with an empty chunk, so a caller sees the entry even when it has no content.
    EXPECT_EQ(ArchiveCompression::store(stored, 0, 10, false, a.consumer()), 0u);
    EXPECT_EQ(a.sizes, std::vector<size_t>{0});
    // These two bytes are a complete deflate stream: one final block that holds nothing but its
    // end code.
    auto deflated = readerOver({0x03, 0x00});
    Collected b;
    EXPECT_EQ(ArchiveCompression::inflate(deflated, 2, 10, false, b.consumer()), 0u);
    EXPECT_EQ(b.sizes, std::vector<size_t>{0});
}

TEST_F(ArchiveCompressionTest, InflateChunksJoinToTheEntryForEveryBufferSize) {
    const Bytes content = noise(20000, 2);
    const Bytes packed = deflateRaw(content);
    // Includes buffer sizes that divide the compressed size exactly.
    std::vector<int64_t> sizes = {1,
                                  7,
                                  100,
                                  4096,
                                  static_cast<int64_t>(packed.size()),
                                  static_cast<int64_t>(packed.size() / 2),
                                  1 << 20};
    // The sizes run from a single byte to 1 << 20, which is larger than the whole 20000-byte
    // entry. Each pass needs a fresh reader because the last one has moved through its file.
    for (int64_t bufferSize : sizes) {
        auto reader = readerOver(packed);
        Collected out;
        const uint32_t crc = ArchiveCompression::inflate(
            reader, static_cast<int64_t>(packed.size()), bufferSize, false, out.consumer());
        EXPECT_EQ(crc, crcOf(content)) << bufferSize;
        EXPECT_EQ(out.bytes, content) << bufferSize;
        // The buffer size bounds the decoded chunks handed out as well, however far a few packed
        // bytes expand.
        for (size_t size : out.sizes) EXPECT_LE(size, static_cast<size_t>(bufferSize));
    }
}

TEST_F(ArchiveCompressionTest, ShortCompressedDataFailsWithoutLooping) {
    const Bytes packed = deflateRaw(noise(5000, 3));
    // The cuts keep one byte, half the stream, and everything but the last byte.
    for (size_t cut : {size_t(1), packed.size() / 2, packed.size() - 1}) {
        const Bytes shortened(packed.begin(), packed.begin() + static_cast<long>(cut));
        // Cut inside the file, and a size that claims more than the file holds.
        for (int64_t size : {static_cast<int64_t>(cut), static_cast<int64_t>(packed.size())}) {
            // With size equal to cut the input runs out at the declared size; with the full packed
            // size the file ends first. Both must end in the same error, and a loop that waits for
            // more input would hang here.
            auto reader = readerOver(shortened);
            try {
                ArchiveCompression::inflate(reader, size, 64, false, [](auto) {});
                ADD_FAILURE() << "no failure at " << cut;
            } catch (const ArchiveError& error) {
                EXPECT_EQ(error.value(), ArchiveError::Case::corruptedData);
            }
        }
    }
}

TEST_F(ArchiveCompressionTest, GarbageFailsAsCorruptedData) {
    // The low bits of 0xFF announce a block type that deflate reserves, so decoding cannot get
    // past the first block header.
    auto reader = readerOver(Bytes(64, 0xFF));
    EXPECT_THROW(ArchiveCompression::inflate(reader, 64, 16, false, [](auto) {}), ArchiveError);
}

TEST_F(ArchiveCompressionTest, InflateStopsOncePastTheLimit) {
    const Bytes content(100000, 0);
    // 100000 equal bytes pack very small, so a short input would expand far past the limit of 1000
    // given as the last argument.
    const Bytes packed = deflateRaw(content, 9);
    auto reader = readerOver(packed);
    size_t handed = 0;
    try {
        ArchiveCompression::inflate(
            reader, static_cast<int64_t>(packed.size()), 4096, false,
            [&](auto chunk) { handed += chunk.size(); }, 1000);
        ADD_FAILURE() << "no failure";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.value(), ArchiveError::Case::corruptedData);
    }
    // The buffer of 4096 is larger than the limit, so handing out one full chunk before testing
    // the total would already break this.
    EXPECT_LE(handed, 1000u);
    auto exact = readerOver(packed);
    // The limit is inclusive: output of exactly content.size() bytes passes.
    EXPECT_EQ(
        ArchiveCompression::inflate(
            exact, static_cast<int64_t>(packed.size()), 4096, false, [](auto) {}, content.size()),
        crcOf(content));
}

TEST_F(ArchiveCompressionTest, StoreRefusesSizesPastTheEndOfTheFile) {
    auto reader = readerOver(bytesOf("only a few bytes"));
    int calls = 0;
    try {
        // The text is 16 bytes long, so 17 is one too many. With a buffer of 1, a check made while
        // reading would let chunks through first; zero calls shows that the size is tested before
        // any are handed out.
        ArchiveCompression::store(reader, 17, 1, false, [&](auto) { ++calls; });
        ADD_FAILURE() << "no failure";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.value(), ArchiveError::Case::invalidEntrySize);
    }
    EXPECT_EQ(calls, 0);
    // UINT64_MAX / 2 is the largest signed 64-bit value, so the range test must also hold for
    // sizes near the top of that type.
    EXPECT_THROW(ArchiveCompression::store(reader, UINT64_MAX / 2, 1, false, [](auto) {}),
                 ArchiveError);
}

TEST_F(ArchiveCompressionTest, SkippedCrcIsZero) {
    const Bytes content = noise(300, 4);
    auto stored = readerOver(content);
    // With the skip flag set, 0 stands for a CRC that was not computed, so a caller must not
    // compare it with a recorded one.
    EXPECT_EQ(ArchiveCompression::store(stored, 300, 64, true, [](auto) {}), 0u);
    const Bytes packed = deflateRaw(content);
    auto deflated = readerOver(packed);
    EXPECT_EQ(ArchiveCompression::inflate(deflated, static_cast<int64_t>(packed.size()), 64, true,
                                          [](auto) {}),
              0u);
}

TEST_F(ArchiveCompressionTest, ConsumerErrorOnTheSecondChunkStopsTheReads) {
    const Bytes content = noise(1000, 5);
    const Bytes packed = deflateRaw(content);
    struct Refused : std::exception {};
    for (bool deflated : {false, true}) {
        auto reader = readerOver(deflated ? packed : content);
        int calls = 0;
        auto consumer = [&](auto) {
            // The consumer's own exception type has to come out unchanged, not wrapped in an
            // ArchiveError.
            if (++calls == 2) throw Refused();
        };
        if (deflated) {
            EXPECT_THROW(ArchiveCompression::inflate(reader, static_cast<int64_t>(packed.size()),
                                                     100, false, consumer),
                         Refused);
        } else {
            EXPECT_THROW(ArchiveCompression::store(reader, 1000, 100, false, consumer), Refused);
            // Two chunks of 100 bytes leave the reader at 200, so storing does not read ahead of
            // the consumer.
            EXPECT_EQ(reader.offset(), 200u);  // no third chunk was read
        }
        EXPECT_EQ(calls, 2);
    }
}

TEST(ArchiveCrc, ChunkedCrcEqualsTheWholeCrc) {
    const Bytes content = noise(10000, 6);
    for (size_t step : {size_t(1), size_t(13), size_t(4096)}) {
        uint32_t crc = 0;
        for (size_t at = 0; at < content.size(); at += step) {
            const size_t take = std::min(step, content.size() - at);
            // The second argument carries the running CRC, starting from 0. With a step of 4096
            // the pieces are 4096, 4096 and 1808 bytes, so take must shrink for the last one.
            crc = ArchiveCompression::crc32({content.data() + at, take}, crc);
        }
        EXPECT_EQ(crc, crcOf(content)) << step;
    }
    // No input returns the running value unchanged, so an empty chunk cannot disturb a CRC in
    // progress.
    EXPECT_EQ(ArchiveCompression::crc32({}, 0x1234), 0x1234u);
}

}  // namespace
}  // namespace gm::zip
