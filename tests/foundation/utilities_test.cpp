// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/action_wrap.h"
#include "foundation/hold_on_a_while.h"
#include "foundation/utilities.h"
#include "foundation/watch_object_deinit.h"
#include "foundation/weak_wrap.h"
#include "platform/dispatch/dispatch.h"

using namespace gm::foundation;
using gm::platform::Image;

// Checks small independent helpers: text and size formatting, memory estimates, image unwrapping,
// file sizes, localized strings, date parsing, encoding detection and object lifetime wrappers.
// Pure functions are mostly checked through tables of inputs and expected results. The file size
// test writes a real file and captures standard output. The HoldOnAWhile test depends on state
// shared through the main queue, so it drains the queue before it counts anything.
TEST(OneLineText, ShowsEveryLineBreakAsOneMark) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // A carriage return followed by a line feed counts as one break, while two line feeds give two
    // marks. Vertical tab, form feed, U+0085, U+2028 and U+2029 count as breaks too.
    const Case cases[] = {
        {"plain name.jpg", "plain name.jpg"},
        {"two\nlines.jpg", "two\u21B5lines.jpg"},
        {"dos\r\nline", "dos\u21B5line"},
        {"\n\n", "\u21B5\u21B5"},
        {"old\rmac\vtab\fform", "old\u21B5mac\u21B5tab\u21B5form"},
        {"nel\u0085ls\u2028ps\u2029", "nel\u21B5ls\u21B5ps\u21B5"},
        {"\xff\xfe\nbytes", "\xff\xfe\u21B5bytes"},  // not UTF-8: kept as bytes
        {"caf\u00e9 \u2603", "caf\u00e9 \u2603"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(oneLineText(c.text), c.shown) << c.text;
}

TEST(FormatByteSize, MegabytesBelowAGigabyteThenGigabytes) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // The unit is chosen before rounding, so one byte under a gigabyte reads 1024MB. The decimal
    // also depends on the unrounded value: exactly 2 gives "2GB" but 1.96 gives "2.0GB". The 1.1
    // threshold lies at 1181116006.4 bytes, between the two neighbouring cases.
    const Case cases[] = {
        {0, "0MB"},
        {536870912, "512MB"},
        {gigabyte - 1, "1024MB"},
        {gigabyte, "1GB"},
        {gigabyte + gigabyte / 2, "1.5GB"},
        {2147483648, "2GB"},
        {1116691497, "1GB"},    // 1.04 GB: the fraction is below 0.1
        {2104533975, "2.0GB"},  // 1.96 GB: one decimal, rounded
        {1181116006, "1GB"},    // just below 1.1 GB
        {1181116007, "1.1GB"},  // just above it
        {megabyte / 2, "0MB"},  // 0.5 rounds to even
        {megabyte + megabyte / 2, "2MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(EstimatedMemorySize, EightBytesPerPixelWithoutTheFraction) {
    EXPECT_EQ(estimatedMemorySize(100, 50.5), 40400u);
    EXPECT_EQ(estimatedMemorySize(0, 1234), 0u);
    // 0.3 x 0.3 x 8 is 0.72, which is cut to 0.
    EXPECT_EQ(estimatedMemorySize(0.3, 0.3), 0u);
    EXPECT_EQ(estimatedMemorySize(NAN, 10), 0u);
    EXPECT_EQ(estimatedMemorySize(-5, 10), 0u);
    // The product overflows a double to infinity, and the result saturates at the largest 64-bit
    // value.
    EXPECT_EQ(estimatedMemorySize(1e300, 1e300), UINT64_MAX);
    EXPECT_EQ(estimatedMemorySize(Image::filled(3, 2, 0)), 48u);
}

TEST(AsCGImage, OnlyDecodedImagesPass) {
    const Image image = Image::filled(1, 1, 0xff000000u);
    EXPECT_EQ(asCGImage(std::any(image)), image);
    EXPECT_FALSE(asCGImage(std::any()).has_value());
    EXPECT_FALSE(asCGImage(std::any(std::string("image"))).has_value());
    EXPECT_FALSE(asCGImage(std::any(42)).has_value());
    // The right type is not enough: a default-constructed image inside the any is rejected too.
    EXPECT_FALSE(asCGImage(std::any(Image())).has_value());
}

TEST(FileSize, ReadsSizesAndReportsMissingItems) {
    // The suffix extends the directory's own name, so the probe file lies beside the cache
    // directory, not inside it.
    const std::string path = std::string(std::getenv("XDG_CACHE_HOME")) + "-size-probe";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("twelve bytes", file);
    // Closing flushes the buffered text; before that, the size on disk could still be 0.
    std::fclose(file);
    EXPECT_EQ(fileSize(path), 12u);
    std::remove(path.c_str());
    // Capturing starts only now, so the output holds nothing but the report for the removed file.
    testing::internal::CaptureStdout();
    EXPECT_EQ(fileSize(path), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(out.rfind("Error: ", 0), 0u);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST(Localized, TextsAreTheirOwnFallback) {
    EXPECT_EQ(localized("Load Picture Fail!"), "Load Picture Fail!");
    // A text may also be reworded, so the key is not necessarily what the user sees.
    EXPECT_EQ(localized("Open in Finder"), "Open in File Manager");
}

TEST(ParseDate, ReadsTheExifPattern) {
    EXPECT_TRUE(parseDate("2020:01:02 03:04:05", "yyyy:MM:dd HH:mm:ss").has_value());
    EXPECT_FALSE(parseDate("yesterday", "yyyy:MM:dd HH:mm:ss").has_value());
}

TEST(DetectStringEncoding, NamesAnEncodingOrNothing) {
    EXPECT_FALSE(detectStringEncoding("").has_value());
    EXPECT_TRUE(detectStringEncoding("plain words").has_value());
}

TEST(WeakWrap, NeverKeepsItsObjectAlive) {
    auto object = std::make_shared<int>(3);
    const WeakWrap<int> box(object);
    const WeakWrap<int> copy = box;
    EXPECT_EQ(*copy.get(), 3);
    // Drops the only strong reference; both the box and its copy must notice.
    object.reset();
    EXPECT_TRUE(box.isGone());
    EXPECT_EQ(copy.get(), nullptr);
}

TEST(ActionWrap, SendsTheSenderToTheClosure) {
    std::vector<int> seen;
    // The cast throws if the sender arrives as anything but an int, so the type is checked along
    // with the value.
    ActionWrap target([&](const std::any& sender) { seen.push_back(std::any_cast<int>(sender)); });
    target.sendAction(5);
    EXPECT_EQ(seen, std::vector<int>{5});
    EXPECT_EQ(ActionWrap::selector(), "_action:");
}

TEST(HoldOnAWhile, ReleasesEveryHeldObjectTogetherAtTheNextTurn) {
    // Clears anything an earlier test left held, which would otherwise be counted below.
    gm::platform::drainMainQueue();
    std::vector<std::weak_ptr<int>> watched;
    for (int i = 0; i < 3; ++i) {
        auto object = std::make_shared<int>(i);
        watched.push_back(object);
        // The local pointer dies with each pass, leaving the held batch as the only owner.
        HoldOnAWhile::hold(object);
    }
    gm::platform::workerAsync([] { HoldOnAWhile::hold(std::make_shared<int>(9)); });
    // Without this wait the worker's hold might come after the count of 3 + 1 objects.
    gm::platform::waitForWorkers();
    EXPECT_EQ(HoldOnAWhile::heldCount(), 4u);
    for (const auto& w : watched) EXPECT_FALSE(w.expired());
    gm::platform::drainMainQueue();
    EXPECT_EQ(HoldOnAWhile::heldCount(), 0u);
    for (const auto& w : watched) EXPECT_TRUE(w.expired());
    // The next hold starts a new batch.
    auto again = std::make_shared<int>(4);
    std::weak_ptr<int> weak = again;
    // Moved in, so the test keeps no reference of its own that would stop the object from
    // expiring.
    HoldOnAWhile::hold(std::move(again));
    gm::platform::drainMainQueue();
    EXPECT_TRUE(weak.expired());
}

namespace {
struct Watched : DeinitWatchable {
    int id = 0;
};
}  // namespace

TEST(WatchObjectDeinit, CallbacksRunInOrderWhenTheObjectGoes) {
    // Declared outside the block because the callbacks write to it while the objects are being
    // destroyed.
    std::vector<std::string> log;
    {
        Watched a, b;
        WatchObjectDeinit::watch(a, [&] { log.push_back("a1"); });
        WatchObjectDeinit::watch(a, [&] { log.push_back("a2"); });
        WatchObjectDeinit::watch(b, [&] { log.push_back("b"); });
        // Locals are destroyed in reverse order: copy, b, then a. Had the copy taken over the
        // callbacks, "a1" and "a2" would also appear before "b".
        const Watched copy = a;  // a copy starts unwatched
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a1", "a2"}));
}
