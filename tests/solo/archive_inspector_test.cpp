// SPDX-License-Identifier: MIT
// The inspector over pictures inside an archive: the main thread never reads an entry for its
// rows, and stepping through an archive with the panel open reads each entry once.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/config.h"
#include "imaging/counting_entry.h"
#include "imaging/image_fixtures.h"
#include "imaging/queue_blocker.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "solo/picture_inspector.h"
#include "solo/solo_fakes.h"
#include "solo/solo_view.h"

using namespace gm::solo;
namespace fx = gm::imaging::testing;

namespace {

// The photo's rows: Path, File Size, Pixel Size, Color Model, Date, Artist, Camera and the
// exposure line.
constexpr std::size_t kPhotoRows = 8;

class ArchiveInspectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No network in tests: an address that is not allowed keeps maps offline.
        gm::foundation::Config::shared().set(std::string("not a tile server"), "mapTileServer");
        view->setHost(host);
    }
    void TearDown() override {
        gm::platform::runMainUntil(
            [] {
                return gm::imaging::WorkQueue::shared().runningPool().empty() &&
                       gm::imaging::WorkQueue::shared().waitingPool().empty();
            },
            30);
    }

    // An archive of `count` photos, each followed by a megabyte that no decoder reads, opened
    // through counting entries.
    std::vector<fx::CountedPicture> photos(int count) {
        const std::string folder = fx::scratchFolder();
        auto bytes = fx::readBytes(fx::fixture("exif-south-west.jpg"));
        bytes.resize(bytes.size() + (1u << 20), 0x5a);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("p" + std::to_string(i) + ".jpg");
            fx::writeBytes(folder + "/" + names.back(), bytes);
        }
        fx::zipFiles(folder, "photos.zip", names);
        auto archive = gm::zip::ArchiveReader::open(folder + "/photos.zip");
        std::vector<fx::CountedPicture> counted;
        for (int i = 0; i < count; ++i) counted.push_back(fx::countedPicture(archive, i));
        return counted;
    }

    void startShowing(const fx::CountedPicture& photo) {
        answer.reset();
        view->show(photo.picture, nullptr, [this](bool ok) { answer = ok; });
    }
    bool shown() {
        return gm::platform::runMainUntil([&] { return answer.has_value(); }, 30) && *answer;
    }
    std::size_t rows() { return view->picInspector()->tableView()->rows().size(); }

    const fx::RoomyPool room;
    std::shared_ptr<SoloView> view = SoloView::make(gm::platform::Rect(0, 0, 1000, 800));
    std::shared_ptr<gm::solo::testing::FakeHost> host =
        std::make_shared<gm::solo::testing::FakeHost>();
    std::optional<bool> answer;
};

TEST_F(ArchiveInspectorTest, SteppingWithThePanelOpenReadsEachEntryOnce) {
    const auto pictures = photos(3);
    view->showInspector();
    for (const auto& photo : pictures) {
        startShowing(photo);
        ASSERT_TRUE(shown());
        EXPECT_EQ(view->picInspector()->imageRef(), photo.picture);
        EXPECT_EQ(rows(), kPhotoRows);
        EXPECT_EQ(photo.entry->wholeReads, 1);
    }
}

// The panel opened while the picture still waits for its first decode lists what needs no
// reading, and its details once the picture is open.
TEST_F(ArchiveInspectorTest, APanelOpenedBeforeThePictureIsReadFillsInOnceItIs) {
    const auto pictures = photos(1);
    {
        const fx::QueueBlocker blocker;
        startShowing(pictures[0]);
        view->showInspector();
        EXPECT_EQ(rows(), 2u);  // Path and File Size
        EXPECT_EQ(pictures[0].entry->wholeReads, 0);
    }
    ASSERT_TRUE(shown());
    EXPECT_EQ(rows(), kPhotoRows);
    EXPECT_EQ(pictures[0].entry->wholeReads, 1);
}

}  // namespace
