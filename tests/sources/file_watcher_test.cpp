// SPDX-License-Identifier: MIT
// The watcher over the real inotify in temporary folders; waits are bounded by generous
// time-outs because a loaded machine may deliver late.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/dispatch/dispatch.h"
#include "sources/file_watcher.h"
#include "sources_test_support.h"

using namespace gm::sources;
using gm::platform::runMainUntil;

namespace {

constexpr double kTimeout = 20.0;

// One flag word and the answer each FileWatcherEvent test must give for it. The table rows fill
// the fields by position, so reordering the bools here silently changes what every row means.
struct FlagCase {
    std::uint32_t flags;
    bool created, removed, renamed, modified, xattr, file, dir;
};

// Each row sets a single bit except 0x8800, which is 0x8000 plus the 0x800 that counts as a rename
// in the row before it. There isRenamed() must say no and isXattrModified() yes, so a plain test
// of the 0x800 bit is not enough.
const FlagCase kFlagCases[] = {
    {0x100, true, false, false, false, false, false, false},
    {0x200, false, true, false, false, false, false, false},
    {0x800, false, false, true, false, false, false, false},
    {0x8800, false, false, false, false, true, false, false},
    {0x1000, false, false, false, true, false, false, false},
    {0x10000, false, false, false, false, false, true, false},
    {0x20000, false, false, false, false, false, false, true},
};

struct DescriptionCase {
    std::uint32_t flags;
    const char* expected;
};

// The text is the path followed by a name for each known bit: 0x10100 is 0x10000 plus 0x100 and
// gives two names, 0x8805 gives four. Here the rename name does appear beside the xattr one,
// unlike in isRenamed(). No flags at all prints None, while a bit without a name prints nothing
// after the path.
const DescriptionCase kDescriptionCases[] = {
    {0, "/p | None"},
    {0x10100, "/p | ItemCreated | ItemIsFile"},
    {0x400000, "/p"},
    {0x8805, "/p | MustScanSubDirs | KernelDropped | ItemRenamed | ItemXattrMod"},
};

// Records the paths of every delivered event, on the main queue.
struct Seen {
    std::vector<std::string> paths;
    std::vector<std::string> order;
    // Compares whole strings, so callers pass the full path built by dir.path(), not a bare file
    // name.
    bool contains(const std::string& path) const {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
};

}  // namespace

TEST(FileWatcherEvent, FlagTestsTable) {
    for (const FlagCase& c : kFlagCases) {
        const FileWatcherEvent e{1, "/p", c.flags};
        EXPECT_EQ(e.isCreated(), c.created) << c.flags;
        EXPECT_EQ(e.isRemoved(), c.removed) << c.flags;
        EXPECT_EQ(e.isRenamed(), c.renamed) << c.flags;
        EXPECT_EQ(e.isModified(), c.modified) << c.flags;
        EXPECT_EQ(e.isXattrModified(), c.xattr) << c.flags;
        EXPECT_EQ(e.isFile(), c.file) << c.flags;
        EXPECT_EQ(e.isDir(), c.dir) << c.flags;
    }
}

TEST(FileWatcherEvent, DescriptionTable) {
    for (const DescriptionCase& c : kDescriptionCases) {
        // The outer parentheses are needed: the preprocessor would take the commas inside the
        // braces for separators between macro arguments.
        EXPECT_EQ((FileWatcherEvent{1, "/p", c.flags}.flagsDescription()), c.expected);
    }
}

TEST(FileWatcher, StartTwiceStopTwiceAndRestartSeesOnlyNewEvents) {
    TempFolder dir;
    Seen seen;
    auto watcher = FileWatcher::initWithCallback(
        {dir.root()},
        [&seen](const FileWatcher::Events& events) {
            // No lock is needed: delivery is on the main queue, and the test waits on that same
            // thread inside runMainUntil.
            for (const auto& e : events) seen.paths.push_back(e.path);
        },
        nullptr);
    EXPECT_FALSE(watcher->isRunning());
    watcher->start();
    watcher->start();
    ASSERT_TRUE(watcher->isRunning());
    dir.writeFile("one.jpg");
    ASSERT_TRUE(runMainUntil([&] { return seen.contains(dir.path("one.jpg")); }, kTimeout));
    watcher->stop();
    watcher->stop();
    EXPECT_FALSE(watcher->isRunning());
    dir.writeFile("while-stopped.jpg");
    watcher->start();
    // Written after the restart as a marker. Once its event has arrived, an event for the file
    // written during the pause should have arrived too, so its absence can be checked without a
    // fixed delay.
    dir.writeFile("two.jpg");
    ASSERT_TRUE(runMainUntil([&] { return seen.contains(dir.path("two.jpg")); }, kTimeout));
    EXPECT_FALSE(seen.contains(dir.path("while-stopped.jpg")));
    // One stream: the first file's events reached the callback in one coalesced entry.
    EXPECT_EQ(std::count(seen.paths.begin(), seen.paths.end(), dir.path("one.jpg")), 1);
    watcher->stop();
}

TEST(FileWatcher, AWatcherThatCannotStartIsNotRunning) {
    TempFolder dir;
    auto watcher = FileWatcher::initWithCallback(
        {dir.path("missing")}, [](const auto&) {}, nullptr);
    // The failure raises nothing here; isRunning() is how a caller learns that the folder could
    // not be watched.
    watcher->start();
    EXPECT_FALSE(watcher->isRunning());
}

TEST(FileWatcher, CallbackFirstThenTargetOnTheGivenQueue) {
    TempFolder dir;
    std::mutex mutex;
    std::vector<std::string> order;
    // Starts true and drops to false as soon as one callback runs on the main thread, so a later
    // batch cannot hide an earlier one. It is atomic because it is written on the queue's thread
    // and read by the test.
    std::atomic<bool> offMain{true};
    auto target = std::make_shared<gm::foundation::ActionWrap>([&](const std::any& arg) {
        std::lock_guard lock(mutex);
        // The pointer form of any_cast gives null instead of throwing, so an argument of another
        // type records nothing and the wait below runs out.
        if (std::any_cast<FileWatcher::Events>(&arg) != nullptr) order.push_back("target");
    });
    auto watcher = FileWatcher::init({dir.root()}, target, gm::foundation::ActionWrap::selector(),
                                     &gm::platform::DispatchQueue::global());
    watcher->setCallback([&](const FileWatcher::Events&) {
        if (gm::platform::isMainThread()) offMain = false;
        std::lock_guard lock(mutex);
        order.push_back("callback");
    });
    watcher->start();
    dir.writeFile("a.png");
    ASSERT_TRUE(runMainUntil(
        [&] {
            std::lock_guard lock(mutex);
            // At least two, not exactly two: a further batch may add more entries, and the checks
            // below read just the first pair.
            return order.size() >= 2;
        },
        kTimeout));
    watcher->stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(order[0], "callback");
    EXPECT_EQ(order[1], "target");
    EXPECT_TRUE(offMain.load());
}

TEST(FileWatcher, AWatcherWhoseTargetWentStopsAndDeliversNothing) {
    TempFolder dir;
    std::atomic<int> calls{0};
    auto target = std::make_shared<gm::foundation::ActionWrap>([&](const std::any&) { ++calls; });
    auto watcher =
        FileWatcher::init({dir.root()}, target, gm::foundation::ActionWrap::selector(), nullptr);
    watcher->start();
    ASSERT_TRUE(watcher->isRunning());
    // This was the test's owning pointer. The null target() on the next line shows that the
    // watcher does not keep its target alive.
    target.reset();
    EXPECT_EQ(watcher->target(), nullptr);
    dir.writeFile("after.jpg");
    // Nothing calls stop() here. The watcher ends by itself after the write gives it something to
    // deliver.
    EXPECT_TRUE(runMainUntil([&] { return !watcher->isRunning(); }, kTimeout));
    EXPECT_EQ(calls.load(), 0);
}

TEST(FileWatcher, AnotherSelectorReachesNoTarget) {
    TempFolder dir;
    std::atomic<int> calls{0};
    bool delivered = false;
    auto target = std::make_shared<gm::foundation::ActionWrap>([&](const std::any&) { ++calls; });
    auto watcher = FileWatcher::init({dir.root()}, target, "other:", nullptr);
    // The callback is reached whatever the selector is, so its run proves that a batch came
    // through. Without that proof, zero calls on the target could simply mean that no event had
    // arrived yet.
    watcher->setCallback([&](const FileWatcher::Events&) { delivered = true; });
    watcher->start();
    dir.writeFile("x.jpg");
    ASSERT_TRUE(runMainUntil([&] { return delivered; }, kTimeout));
    watcher->stop();
    EXPECT_EQ(calls.load(), 0);
}
