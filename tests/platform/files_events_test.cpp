// SPDX-License-Identifier: MIT
// The file event service on the real inotify, in temporary folders. Waits use runMainUntil with
// generous time-outs, since a loaded machine may deliver late.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"
#include "platform/files/file_path.h"
#include "support/inotify_queue.h"

using namespace gm::platform;
namespace fs = std::filesystem;
namespace ff = file_event_flags;

namespace {

constexpr double kTimeout = 20.0;

// Collects every delivered batch; deliveries arrive on the worker pool.
class Recorder {
  public:
    explicit Recorder(std::vector<std::string> roots) {
        _id = FileEventService::shared().subscribe(std::move(roots), DispatchQueue::global(),
                                                   [this](const std::vector<FileEvent>& b) {
                                                       std::lock_guard lock(_mutex);
                                                       _batches.push_back(b);
                                                   });
    }
    ~Recorder() { FileEventService::shared().unsubscribe(_id); }
    FileEventService::SubscriptionId id() const { return _id; }

    // Waits until an event on `path` carries all of `flags`.
    bool waitFor(const std::string& path, std::uint32_t flags) {
        return runMainUntil([&] { return seen(path, flags); }, kTimeout);
    }
    bool seen(const std::string& path, std::uint32_t flags) {
        std::lock_guard lock(_mutex);
        for (const auto& batch : _batches) {
            for (const FileEvent& e : batch) {
                if (e.path == path && (e.flags & flags) == flags) return true;
            }
        }
        return false;
    }
    std::size_t batchCount() {
        std::lock_guard lock(_mutex);
        return _batches.size();
    }
    std::size_t distinctPathsSeen() {
        std::lock_guard lock(_mutex);
        std::set<std::string> paths;
        for (const auto& batch : _batches) {
            for (const FileEvent& e : batch) paths.insert(e.path);
        }
        return paths.size();
    }
    bool everyBatchHasDistinctPaths() {
        std::lock_guard lock(_mutex);
        for (const auto& batch : _batches) {
            std::set<std::string> paths;
            for (const FileEvent& e : batch) {
                if (!paths.insert(e.path).second) return false;
            }
        }
        return true;
    }

  private:
    FileEventService::SubscriptionId _id = 0;
    std::mutex _mutex;
    std::vector<std::vector<FileEvent>> _batches;
};

struct WatchedFolder {
    WatchedFolder() : root(canonicalPath(tmp.path().toStdString())) {
        watch = FileEventService::shared().addFolder(root);
        EXPECT_NE(watch, 0u);
    }
    ~WatchedFolder() { FileEventService::shared().removeFolder(watch); }
    std::string path(const char* name) const { return appendPathComponent(root, name); }
    QTemporaryDir tmp;
    std::string root;
    FileEventService::FolderWatchId watch = 0;
};

void touch(const std::string& path) {
    std::ofstream(path) << "x";
}

}  // namespace

TEST(FileEventService, ReportsCreateModifyRenameAndDelete) {
    WatchedFolder dir;
    Recorder recorder({dir.root});
    ASSERT_NE(recorder.id(), 0u);

    touch(dir.path("a.jpg"));
    EXPECT_TRUE(recorder.waitFor(dir.path("a.jpg"), ff::itemCreated | ff::itemIsFile));
    std::ofstream(dir.path("a.jpg"), std::ios::app) << "more";
    EXPECT_TRUE(recorder.waitFor(dir.path("a.jpg"), ff::itemModified | ff::itemIsFile));
    fs::rename(dir.path("a.jpg"), dir.path("b.jpg"));
    EXPECT_TRUE(recorder.waitFor(dir.path("a.jpg"), ff::itemRenamed));
    EXPECT_TRUE(recorder.waitFor(dir.path("b.jpg"), ff::itemRenamed | ff::itemIsFile));
    fs::remove(dir.path("b.jpg"));
    EXPECT_TRUE(recorder.waitFor(dir.path("b.jpg"), ff::itemRemoved | ff::itemIsFile));
    fs::create_directory(dir.path("sub"));
    EXPECT_TRUE(recorder.waitFor(dir.path("sub"), ff::itemCreated | ff::itemIsDir));
    fs::remove(dir.path("sub"));
    EXPECT_TRUE(recorder.waitFor(dir.path("sub"), ff::itemRemoved | ff::itemIsDir));
}

TEST(FileEventService, DeliversOnlyBelowTheRoots) {
    WatchedFolder inside;
    WatchedFolder outside;
    Recorder recorder({inside.root});
    touch(outside.path("o.png"));
    touch(inside.path("i.png"));
    EXPECT_TRUE(recorder.waitFor(inside.path("i.png"), ff::itemCreated));
    EXPECT_FALSE(recorder.seen(outside.path("o.png"), 0));
}

TEST(FileEventService, FolderWatchesLastWhileAnyRegistrationDoes) {
    QTemporaryDir tmp;
    const std::string root = canonicalPath(tmp.path().toStdString());
    auto& service = FileEventService::shared();
    const std::size_t before = service.watchedFolderCount();
    const auto first = service.addFolder(root);
    const auto second = service.addFolder(root);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(service.watchedFolderCount(), before + 1);
    service.removeFolder(first);
    service.removeFolder(first);
    EXPECT_TRUE(service.isWatching(root));
    EXPECT_TRUE(service.isActive(second));
    service.removeFolder(second);
    EXPECT_FALSE(service.isWatching(root));
    EXPECT_FALSE(service.isActive(second));
    EXPECT_EQ(service.addFolder(appendPathComponent(root, "missing")), 0u);
    EXPECT_EQ(service.watchedFolderCount(), before);
}

// Ways a watched folder leaves its path: the watch ends with it either way.
struct FolderGoneCase {
    const char* name;
    void (*takeAway)(const std::string& folder);
};
const FolderGoneCase kFolderGoneCases[] = {
    {"removed", [](const std::string& folder) { fs::remove(folder); }},
    {"renamed away", [](const std::string& folder) { fs::rename(folder, folder + "-moved"); }},
};

TEST(FileEventService, AFolderThatGoesAwayEndsItsWatchAndComesBackAfresh) {
    for (const FolderGoneCase& c : kFolderGoneCases) {
        SCOPED_TRACE(c.name);
        WatchedFolder parent;
        Recorder recorder({parent.root});
        const std::string folder = parent.path("gone");
        fs::create_directory(folder);
        auto& service = FileEventService::shared();
        const auto old = service.addFolder(folder);
        ASSERT_NE(old, 0u);
        c.takeAway(folder);
        ASSERT_TRUE(recorder.waitFor(folder, ff::itemIsDir));
        ASSERT_TRUE(runMainUntil([&] { return !service.isActive(old); }, kTimeout));
        // A folder moved away is no longer reported under its old path.
        if (fs::exists(folder + "-moved")) touch(folder + "-moved/late.jpg");
        fs::create_directory(folder);
        const auto again = service.addFolder(folder);
        ASSERT_NE(again, 0u);
        service.removeFolder(old);  // an ended registration does not end the new one
        touch(appendPathComponent(folder, "inside.jpg"));
        EXPECT_TRUE(recorder.waitFor(appendPathComponent(folder, "inside.jpg"), ff::itemCreated));
        EXPECT_FALSE(recorder.seen(appendPathComponent(folder, "late.jpg"), 0));
        service.removeFolder(again);
    }
}

TEST(FileEventService, UnsubscribedReceivesNothingMore) {
    WatchedFolder dir;
    auto recorder = std::make_unique<Recorder>(std::vector<std::string>{dir.root});
    touch(dir.path("first"));
    ASSERT_TRUE(recorder->waitFor(dir.path("first"), ff::itemCreated));
    FileEventService::shared().unsubscribe(recorder->id());
    Recorder witness({dir.root});
    touch(dir.path("second"));
    ASSERT_TRUE(witness.waitFor(dir.path("second"), ff::itemCreated));
    EXPECT_FALSE(recorder->seen(dir.path("second"), 0));
}

TEST(FileEventService, BurstIsCoalescedIntoFewBatches) {
    WatchedFolder dir;
    Recorder recorder({dir.root});
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i) touch(dir.path(("f" + std::to_string(i)).c_str()));
    // A slow reader may let the kernel queue overflow; then a rescan of the root stands for
    // the events it lost.
    const auto overflowed = [&] { return recorder.seen(dir.root, ff::mustScanSubDirs); };
    ASSERT_TRUE(runMainUntil(
        [&] { return recorder.seen(dir.path("f9999"), ff::itemCreated) || overflowed(); },
        kTimeout));
    if (!overflowed()) {
        EXPECT_EQ(recorder.distinctPathsSeen(), static_cast<std::size_t>(kFiles));
    }
    // Every create brings a close-after-write too; both reach one event per path and batch.
    EXPECT_TRUE(recorder.everyBatchHasDistinctPaths());
    EXPECT_LE(recorder.batchCount(), 200u);
}

TEST(FileEventService, QueueOverflowAsksForARescanOfEveryRoot) {
    const long limit = gm::testing::fillableInotifyQueue();
    if (limit == 0) GTEST_SKIP() << "kernel queue too large to fill quickly";
    WatchedFolder dir;
    Recorder recorder({dir.root});
    auto& service = FileEventService::shared();
    service.setReadingPaused(true);
    for (long i = 0; i < gm::testing::filesToOverflow(limit); ++i)
        touch(dir.path(("o" + std::to_string(i)).c_str()));
    service.setReadingPaused(false);
    EXPECT_TRUE(recorder.waitFor(dir.root, ff::mustScanSubDirs | ff::kernelDropped));
}

// A folder moved inside a watched tree is watched under its new path only, with the folders
// below it; what changes in it afterwards is reported where it now is.
TEST(FileEventService, AFolderMovedInsideATreeIsWatchedWhereItNowIs) {
    QTemporaryDir tmp;
    const std::string root = canonicalPath(tmp.path().toStdString());
    const auto at = [&](const char* name) { return appendPathComponent(root, name); };
    fs::create_directories(at("a/b"));
    auto& service = FileEventService::shared();
    const auto tree = service.addTree(root);
    ASSERT_NE(tree, 0u);
    Recorder recorder({root});
    ASSERT_TRUE(runMainUntil([&] { return service.isWatching(at("a/b")); }, kTimeout));
    fs::rename(at("a"), at("moved"));
    ASSERT_TRUE(runMainUntil([&] { return service.isWatching(at("moved/b")); }, kTimeout));
    EXPECT_FALSE(service.isWatching(at("a")));
    EXPECT_FALSE(service.isWatching(at("a/b")));
    touch(at("moved/b/x.jpg"));
    EXPECT_TRUE(recorder.waitFor(at("moved/b/x.jpg"), ff::itemCreated | ff::itemIsFile));
    EXPECT_FALSE(recorder.seen(at("a/b/x.jpg"), 0));
    service.removeFolder(tree);
    EXPECT_FALSE(service.isWatching(at("moved/b")));
}

namespace {

// A queue that only counts the tasks handed to it: a stand-in for one the ending program has
// torn down, which nothing may reach after the service stopped.
class CountingQueue final : public DispatchQueue {
  public:
    void async(Task) override { ++count; }
    std::atomic<int> count{0};
};

// One side waits until the other opens it.
class Gate {
  public:
    void open() {
        {
            std::lock_guard lock(_mutex);
            _open = true;
        }
        _changed.notify_all();
    }
    bool waitOpen() {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(int(kTimeout)), [&] { return _open; });
    }

  private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _open = false;
};

}  // namespace

// The process's end: events read just before the service is stopped (the test's temporary
// folders going away) must not reach a queue after stop() returned, when the program tears
// its queues down; the reading thread is held between reading them and handing them on.
TEST(FileEventService, StopDropsEventsReadBeforeItAndWaitsForTheReadingThread) {
    QTemporaryDir tmp;
    const std::string root = canonicalPath(tmp.path().toStdString());
    FileEventService service;
    CountingQueue queue;
    Gate read, resume;
    service.setBeforeDispatchHook([&] {
        read.open();
        resume.waitOpen();
    });
    ASSERT_NE(service.addFolder(root), 0u);
    ASSERT_NE(service.subscribe({root}, queue, [](const auto&) {}), 0u);

    touch(appendPathComponent(root, "late.jpg"));
    ASSERT_TRUE(read.waitOpen());
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        service.stop();
        stopped = true;
    });
    // A stopping service refuses to start: stop() has begun while the thread is held.
    while (service.start()) std::this_thread::yield();
    EXPECT_FALSE(stopped.load());
    resume.open();
    stopper.join();
    EXPECT_EQ(queue.count.load(), 0);
}

TEST(FileEventService, AStoppedServiceNeverStartsAgain) {
    QTemporaryDir tmp;
    const std::string root = canonicalPath(tmp.path().toStdString());
    FileEventService service;
    CountingQueue queue;
    ASSERT_TRUE(service.start());
    service.stop();
    EXPECT_FALSE(service.start());
    EXPECT_EQ(service.addFolder(root), 0u);
    EXPECT_EQ(service.subscribe({root}, queue, [](const auto&) {}), 0u);
    // A service stopped before it ever started stays stopped too.
    FileEventService unstarted;
    unstarted.stop();
    EXPECT_FALSE(unstarted.start());
}

namespace {

// Ways a watched tree's root leaves its path and comes back, with a picture made in it before
// anything could watch it again.
struct RootBackCase {
    const char* name;
    void (*takeAway)(const std::string& root);
    bool pauseReading;  // the root comes back before its going away is read
};
const RootBackCase kRootBackCases[] = {
    {"removed", [](const std::string& root) { fs::remove_all(root); }, false},
    {"renamed away", [](const std::string& root) { fs::rename(root, root + "-moved"); }, false},
    {"removed with the folder above it",
     [](const std::string& root) { fs::remove_all(parentPath(root)); }, false},
    {"removed and made again at once", [](const std::string& root) { fs::remove_all(root); }, true},
};

}  // namespace

// A tree's root that is removed and made again is watched again: its coming back is reported
// as made, with what was made in it before, and what changes in it afterwards is reported.
TEST(FileEventService, ATreeWhoseRootIsMadeAgainIsWatchedAgain) {
    for (const RootBackCase& c : kRootBackCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const std::string root =
            appendPathComponent(canonicalPath(tmp.path().toStdString()), "above/shown");
        const auto at = [&](const char* name) { return appendPathComponent(root, name); };
        fs::create_directories(appendPathComponent(root, "sub"));
        touch(at("old.jpg"));
        auto& service = FileEventService::shared();
        const auto tree = service.addTree(root);
        ASSERT_NE(tree, 0u);
        Recorder recorder({root});
        ASSERT_TRUE(runMainUntil([&] { return service.isWatching(at("sub")); }, kTimeout));

        if (c.pauseReading) service.setReadingPaused(true);
        c.takeAway(root);
        if (!c.pauseReading) {
            ASSERT_TRUE(recorder.waitFor(root, ff::itemIsDir));
        }
        fs::create_directories(at("sub"));
        touch(at("early.jpg"));
        touch(at("sub/deep.jpg"));
        service.setReadingPaused(false);
        EXPECT_TRUE(recorder.waitFor(root, ff::itemCreated | ff::itemIsDir));
        EXPECT_TRUE(recorder.waitFor(at("early.jpg"), ff::itemCreated | ff::itemIsFile));
        EXPECT_TRUE(recorder.waitFor(at("sub/deep.jpg"), ff::itemCreated | ff::itemIsFile));
        touch(at("late.jpg"));
        touch(at("sub/later.jpg"));
        EXPECT_TRUE(recorder.waitFor(at("late.jpg"), ff::itemCreated | ff::itemIsFile));
        EXPECT_TRUE(recorder.waitFor(at("sub/later.jpg"), ff::itemCreated | ff::itemIsFile));
        EXPECT_TRUE(service.isActive(tree));
        // Ending the tree ends every watch it made, the one above its root included.
        service.removeFolder(tree);
        EXPECT_FALSE(service.isWatching(root));
        EXPECT_FALSE(service.isWatching(parentPath(root)));
    }
}

namespace {

// Ways a folder above a watched tree's root (or above the folder a link on its way leads to)
// leaves its path, while a picture is deleted in the root's folder where it went, and comes
// back: the same folder renamed back, or a new one made under the old name. A name need not be
// UTF-8.
struct AboveMovedCase {
    const char* name;
    const char* root;    // below the temporary folder, as the tree is watched
    const char* moving;  // the folder that moves away
    const char* link;    // when set, "link" in the temporary folder leads there
    bool newFolderBack;  // a new folder is made where the old one was
    bool pauseReading;   // everything happens before the first move is read
};
const AboveMovedCase kAboveMovedCases[] = {
    {"parent renamed away and back", "top/album", "top", nullptr, false, false},
    {"grandparent renamed away and back", "g\xff/top/album", "g\xff", nullptr, false, false},
    {"parent renamed away, a new one made", "top/album", "top", nullptr, true, false},
    {"parent away and back before it is read", "top/album", "top", nullptr, false, true},
    {"a link's folder renamed away and back", "link/album", "real", "real/top", false, false},
};

}  // namespace

// The kernel's watch follows a folder moved with a folder above it: nothing may be reported
// under the root's path while it names no folder or another one, and once a folder is there
// again it is watched and reported as made, with what it holds.
TEST(FileEventService, ATreeFollowsItsPathWhenAFolderAboveItMovesAwayAndBack) {
    for (const AboveMovedCase& c : kAboveMovedCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const std::string base = fs::canonical(tmp.path().toStdString()).string();
        const auto in = [&](const std::string& name) { return appendPathComponent(base, name); };
        const std::string root = in(c.root);
        const auto at = [&](const char* name) { return appendPathComponent(root, name); };
        if (c.link) fs::create_directories(in(c.link));
        if (c.link) fs::create_directory_symlink(in(c.link), in("link"));
        fs::create_directories(root);
        touch(at("kept.jpg"));
        touch(at("gone.jpg"));
        auto& service = FileEventService::shared();
        const auto tree = service.addTree(root);
        ASSERT_NE(tree, 0u);
        Recorder recorder({root});

        const std::string moving = in(c.moving);
        const std::string away = moving + "-away";
        const std::string realRoot = fs::canonical(root).string();
        const std::string rootAway = away + realRoot.substr(moving.size());
        if (c.pauseReading) service.setReadingPaused(true);
        fs::rename(moving, away);
        if (!c.pauseReading) {
            ASSERT_TRUE(recorder.waitFor(root, ff::itemRenamed | ff::itemIsDir));
        }
        fs::remove(appendPathComponent(rootAway, "gone.jpg"));
        touch(appendPathComponent(rootAway, "while-away.jpg"));
        if (c.newFolderBack) {
            fs::create_directories(realRoot);
            touch(appendPathComponent(realRoot, "fresh.jpg"));
        } else {
            fs::rename(away, moving);
        }
        service.setReadingPaused(false);
        EXPECT_TRUE(recorder.waitFor(root, ff::itemCreated | ff::itemIsDir));
        const char* shown = c.newFolderBack ? "fresh.jpg" : "kept.jpg";
        EXPECT_TRUE(recorder.waitFor(at(shown), ff::itemCreated | ff::itemIsFile));
        EXPECT_FALSE(recorder.seen(at("gone.jpg"), 0));
        touch(at("after.jpg"));
        EXPECT_TRUE(recorder.waitFor(at("after.jpg"), ff::itemCreated | ff::itemIsFile));
        EXPECT_TRUE(service.isActive(tree));
        // Ending the tree ends the watches of the folders above its root as well.
        service.removeFolder(tree);
        for (const std::string& above : {base, moving, parentPath(root), parentPath(realRoot)}) {
            EXPECT_FALSE(service.isWatching(above)) << above;
        }
        fs::remove_all(base);  // Qt's removal reads names as text
    }
}

// Events lost in an overflow may hide the move of a folder above a root: a root whose path names
// another folder by then is watched there, with what that folder holds.
TEST(FileEventService, AfterLostEventsARootWhosePathNamesAnotherFolderIsWatchedThere) {
    const long limit = gm::testing::fillableInotifyQueue();
    if (limit == 0) GTEST_SKIP() << "kernel queue too large to fill quickly";
    QTemporaryDir tmp;
    const std::string base = fs::canonical(tmp.path().toStdString()).string();
    const std::string root = appendPathComponent(base, "top/album");
    const auto at = [&](const char* name) { return appendPathComponent(root, name); };
    fs::create_directories(root);
    auto& service = FileEventService::shared();
    const auto tree = service.addTree(root);
    ASSERT_NE(tree, 0u);
    Recorder recorder({root});
    service.setReadingPaused(true);
    for (long i = 0; i < gm::testing::filesToOverflow(limit); ++i)
        touch(at(("o" + std::to_string(i)).c_str()));
    fs::rename(appendPathComponent(base, "top"), appendPathComponent(base, "away"));
    fs::create_directories(root);
    touch(at("fresh.jpg"));
    service.setReadingPaused(false);
    ASSERT_TRUE(recorder.waitFor(root, ff::mustScanSubDirs));
    EXPECT_TRUE(recorder.waitFor(at("fresh.jpg"), ff::itemCreated | ff::itemIsFile));
    touch(at("after.jpg"));
    EXPECT_TRUE(recorder.waitFor(at("after.jpg"), ff::itemCreated | ff::itemIsFile));
    service.removeFolder(tree);
}
