// SPDX-License-Identifier: MIT
// A picture's file size follows its file: a change on disk reaches the picture, open or closed,
// and a folder ordered by file size sorts again. Sizes in bytes; the pictures' content is no
// picture, which only the size matters to.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fakes/fake_scanner.h"
#include "fakes/zip_writer.h"
#include "imaging/image_ref_pool.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_path.h"
#include "sources/scanner_pool.h"
#include "sources/scanner_zip.h"
#include "sources_test_support.h"

using namespace gm::sources;
using namespace gm::sources::testing;
using gm::imaging::ImageRefPool;
using gm::imaging::ImageRefPtr;
using gm::platform::runMainUntil;
namespace fs = std::filesystem;

namespace {

constexpr double kTimeout = 30.0;
constexpr std::uint64_t kTiny = 20;  // smaller than any of the three pictures
const std::vector<std::string> kBySize = {"p1.png", "p2.png", "p3.png"};
const std::vector<std::string> kTinyFirst = {"p3.png", "p1.png", "p2.png"};

// p1 < p2 < p3 in bytes.
void writeThreePictures(const TempFolder& dir) {
    dir.writeFile("p1.png", std::string(200, '1'));
    dir.writeFile("p2.png", std::string(300, '2'));
    dir.writeFile("p3.png", std::string(400, '3'));
}

std::vector<std::string> namesOf(const ScannerPtr& scanner) {
    std::vector<std::string> names;
    for (const auto& image : *scanner->images()) {
        names.push_back(gm::platform::lastPathComponent(image->path()));
    }
    return names;
}

int sortedHeard(const RecordingListener& listener) {
    return static_cast<int>(
        std::count(listener.changes.begin(), listener.changes.end(), ScannerChangeType::sorted));
}

// Ways a picture's file is replaced by a smaller one, as a copy over it or a move over it does.
struct Rewrite {
    const char* name;
    void (*apply)(const TempFolder& dir, const std::string& name);
    std::uint32_t flags;  // the event that reports it
};
const Rewrite kWrittenOver = {"written over in place",
                              [](const TempFolder& dir, const std::string& name) {
                                  dir.writeFile(name, std::string(kTiny, 't'));
                              },
                              0x11000};
const Rewrite kRenamedOver = {"renamed over",
                              [](const TempFolder& dir, const std::string& name) {
                                  fs::rename(dir.writeFile("tiny.tmp", std::string(kTiny, 't')),
                                             dir.path(name));
                              },
                              0x10800};

// Who holds the rewritten picture when its file changes.
enum class Holder { nobody, card, open };

std::string heldBy(Holder holder) {
    const char* names[] = {"held by nobody", "shown by a card", "open"};
    return names[static_cast<int>(holder)];
}

class CardStandIn final : public gm::imaging::ImageRefListener {
  public:
    void imageRefChanged(const ImageRefPtr&, gm::imaging::ImageRefChangeType,
                         const std::any&) override {}
};

void hold(const ImageRefPtr& picture, Holder holder, const std::shared_ptr<CardStandIn>& card) {
    if (holder == Holder::open) picture->load();
    if (holder == Holder::card) picture->addListener(card);
}

}  // namespace

// The folder is listed and watched as a window shows it; its pictures' sizes are read by the
// first sort, and the change comes through the real watcher.
TEST(ScannerPoolEvents, AFolderSortedByFileSizeSortsAgainWhenAPictureIsRewritten) {
    struct Case {
        const Rewrite& rewrite;
        Holder holder;
    };
    const Case cases[] = {{kWrittenOver, Holder::nobody},
                          {kWrittenOver, Holder::open},
                          {kRenamedOver, Holder::nobody},
                          {kRenamedOver, Holder::card}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rewrite.name) + ", " + heldBy(c.holder));
        TempFolder dir;
        writeThreePictures(dir);
        auto folder = ScannerPool::scannerFor({dir.root()}, nullptr, ScannerSortKey::byte);
        folder->load();
        ASSERT_EQ(namesOf(folder), kBySize);
        const auto card = std::make_shared<CardStandIn>();
        hold(ImageRefPool::find(dir.path("p3.png")), c.holder, card);
        const auto listener = std::make_shared<RecordingListener>();
        folder->addListener(listener);

        c.rewrite.apply(dir, "p3.png");
        EXPECT_TRUE(runMainUntil([&] { return namesOf(folder) == kTinyFirst; }, kTimeout));
        EXPECT_TRUE(runMainUntil([&] { return sortedHeard(*listener) >= 1; }, kTimeout));
    }
}

// The folder is ordered by name when the file changes and by file size afterwards: the size read
// on the change is the one the new order reads. The batch is handed to the handler directly.
TEST(ScannerPoolEvents, ChoosingFileSizeAfterAChangeOrdersByTheNewSize) {
    struct Change {
        const char* name;
        void (*apply)(const TempFolder& dir, const std::string& name);
        std::uint32_t flags;
        std::vector<std::string> expected;
    };
    const Change changes[] = {
        {kWrittenOver.name, kWrittenOver.apply, kWrittenOver.flags, kTinyFirst},
        {kRenamedOver.name, kRenamedOver.apply, kRenamedOver.flags, kTinyFirst},
        // Its last known size stands until the folder's listing drops it.
        {"removed",
         [](const TempFolder& dir, const std::string& name) { fs::remove(dir.path(name)); },
         0x10200, kBySize},
        // Its status is read, never its content, so the handler does not wait for a writer.
        {"a FIFO put in its place",
         [](const TempFolder& dir, const std::string& name) {
             fs::remove(dir.path(name));
             ASSERT_EQ(::mkfifo(dir.path(name).c_str(), 0600), 0);
         },
         0x10100, kTinyFirst},
    };
    for (const Holder holder : {Holder::nobody, Holder::card, Holder::open}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + ", " + heldBy(holder));
            TempFolder dir;
            writeThreePictures(dir);
            std::vector<ImageRefPtr> pictures;
            for (const std::string& name : kBySize) {
                // Listed without a size, which the first reader reads: here, before the change.
                pictures.push_back(
                    ImageRefPool::getListed(dir.path(name), gm::imaging::ImageRefType::png));
                ASSERT_GE(pictures.back()->fileSize(), 200u);
            }
            // Registered, never watched: no batch but the one below reaches it.
            auto folder = FakeScanner::make(dir.root(), nullptr, ScannerSortKey::name);
            folder->prepare({pictures[2], pictures[0], pictures[1]});
            folder->load();
            ScannerPool::add(folder);
            const auto card = std::make_shared<CardStandIn>();
            hold(pictures[2], holder, card);

            change.apply(dir, "p3.png");
            ScannerPool::onFileEvents(
                std::any(FileWatcher::Events{{1, dir.path("p3.png"), change.flags}}));
            folder->setSortKey(ScannerSortKey::byte);
            EXPECT_EQ(namesOf(folder), change.expected);
        }
    }
}

// A picture inside an archive has its entry's size. Should a folder come to stand where the
// archive was, with a file at the picture's path, an event on that file leaves the size alone.
TEST(ScannerPoolEvents, AnArchivePictureKeepsItsEntrySize) {
    TempFolder dir;
    ASSERT_TRUE(writeStoredZip(dir.path("a.zip"), {{"p.png", std::string(50, 'z')}}));
    auto archive = ScannerZip::init(dir.path("a.zip"), 0, nullptr, ScannerSortKey::byte);
    archive->load();
    ASSERT_EQ(archive->images()->size(), 1u);
    const ImageRefPtr member = (*archive->images())[0];
    ASSERT_EQ(member->fileSize(), 50u);

    fs::remove(dir.path("a.zip"));
    dir.makeFolder("a.zip");
    dir.writeFile("a.zip/p.png", std::string(500, 'f'));
    ScannerPool::onFileEvents(std::any(FileWatcher::Events{{1, member->path(), 0x11000}}));
    EXPECT_EQ(member->fileSize(), 50u);
}
