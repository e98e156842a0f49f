// SPDX-License-Identifier: MIT
// FIFOs, devices and folders that carry picture names: every road that opens a picture refuses
// them at once, so none holds a work slot and the pictures around them still decode.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/image_svg.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/regular_file.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {
namespace {

// Puts a FIFO, a link to /dev/zero or a folder under a picture's name and checks what the openers
// make of it. One test sends such paths through the reference pool and the shared work queue next
// to good pictures; another calls the openers directly and compares the reasons they give. The
// last two swap the path after it was opened: a held file must go on giving its old bytes, while a
// decoder that meets a FIFO must return a null image. A read that blocks shows up as a hang, not
// as a failed check.
enum class Special { fifo, deviceLink, folder };

// The path must still be free, since mkfifo, symlink and create_directory do not replace an
// existing entry. A failed ASSERT leaves only this helper, so the calling test runs on with the
// failure recorded.
void makeSpecial(const std::string& path, Special kind) {
    switch (kind) {
        case Special::fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
            break;
        case Special::deviceLink:
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0) << path;
            break;
        case Special::folder:
            ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
            break;
    }
}

struct Outcome {
    bool done = false;
    platform::Image image;
};

TEST(SpecialFilesTest, SpecialFilesHoldNoWorkSlotAndGoodPicturesStillDecode) {
    const std::string folder = testing::scratchFolder();
    const std::vector<std::pair<std::string, Special>> specials = {
        {"x.jpg", Special::fifo},    {"z.jpg", Special::deviceLink},    {"y.jpg", Special::folder},
        {"fifo.svg", Special::fifo}, {"zero.svg", Special::deviceLink}, {"fifo.dng", Special::fifo},
        {"fifo.bmp", Special::fifo}, {"zero.png", Special::deviceLink},
    };
    std::vector<std::string> paths;
    for (const auto& [name, kind] : specials) {
        makeSpecial(folder + "/" + name, kind);
        paths.push_back(folder + "/" + name);
    }
    // Index of the first good picture: 8 specials come first, so 0 to 7 must fail and 8 to 11 must
    // decode.
    const std::size_t goodFrom = paths.size();
    for (int i = 0; i < 4; ++i) {
        paths.push_back(folder + "/good-" + std::to_string(i) + ".jpg");
        std::filesystem::copy_file(testing::fixture("plain.jpg"), paths.back());
    }
    // The special files are queued first, so that on their own they would fill every slot.
    auto holder = std::make_shared<int>(0);
    std::vector<ImageRefPtr> refs;
    // Sized before any load starts, because the callbacks write into it by index through a
    // reference.
    std::vector<Outcome> outcomes(paths.size());
    for (const auto& path : paths) {
        // A listing leaves folders out; a reference made to one anyway must fail as well.
        auto ref = ImageRefPool::getIfPicture(path);
        if (!ref) ref = ImageRefPool::get(path, ImageRefType::jpeg, 0, std::nullopt, std::nullopt);
        ASSERT_NE(ref, nullptr) << path;
        refs.push_back(ref);
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        refs[i]->loadCGImage(
            holder, 0, 32,
            [&outcomes, i](WorkResult result) {
                // The pointer form of any_cast gives null on another type instead of throwing, so
                // an unexpected result still counts as done but leaves the image null.
                if (auto* image = std::any_cast<platform::Image>(&result))
                    outcomes[i].image = *image;
                outcomes[i].done = true;
            },
            [&outcomes, i] { outcomes[i].done = true; });
    }
    // Success and failure both set done, so this waits for an answer of either kind; the images
    // are judged afterwards.
    const bool finished = platform::runMainUntil(
        [&] {
            return std::all_of(outcomes.begin(), outcomes.end(),
                               [](const Outcome& o) { return o.done; });
        },
        20);
    ASSERT_TRUE(finished) << "a work slot stayed taken";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // One comparison covers both halves: index 3, fifo.svg, must have a null image, and index
        // 8, good-0.jpg, must have a real one.
        EXPECT_EQ(outcomes[i].image.isNull(), i < goodFrom) << paths[i];
    }
    // An answered callback alone does not prove that the slot was given back, so the queue itself
    // must be empty too.
    EXPECT_TRUE(WorkQueue::shared().runningPool().empty());
    EXPECT_TRUE(WorkQueue::shared().waitingPool().empty());
}

TEST(SpecialFilesTest, OpeningRefusesAnythingButARegularFileAndSaysWhy) {
    const std::string folder = testing::scratchFolder();
    struct Case {
        const char* name;
        Special kind;
        const char* failure;
    };
    // The link is reported as a character device, so the check looks at what the name leads to,
    // not at the link itself.
    const Case cases[] = {
        {"x.jpg", Special::fifo, "not a regular file (FIFO)"},
        {"z.jpg", Special::deviceLink, "not a regular file (character device)"},
        {"y.jpg", Special::folder, "not a regular file (folder)"},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        makeSpecial(path, c.kind);
        // Fresh for each case, so that a reason left by the case before cannot satisfy the
        // comparison.
        std::string failure;
        EXPECT_EQ(platform::PictureSource::openFile(path, &failure), nullptr) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
        EXPECT_FALSE(platform::RegularFile::open(path)) << c.name;
        EXPECT_FALSE(readXmlText(path, 1 << 20)) << c.name;
    }
    std::string failure;
    EXPECT_EQ(platform::PictureSource::openFile(folder + "/missing.jpg", &failure), nullptr);
    // For a missing file only the presence of a reason is checked, not its wording.
    EXPECT_FALSE(failure.empty());
}

TEST(SpecialFilesTest, ACheckedFileIsReadEvenAfterItsNameIsReplaced) {
    const std::string path = testing::scratchFolder() + "/picture.jpg";
    testing::writeBytes(path, {'o', 'l', 'd'});
    auto file = platform::RegularFile::open(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 3u);
    // The new bytes go to a second file, and the rename then moves the name over to it. Writing to
    // the path itself could change the very file that is held open.
    testing::writeBytes(path + ".new", {'n', 'e', 'w', '!'});
    std::filesystem::rename(path + ".new", path);
    EXPECT_EQ(file->readAll(100), "old");
    EXPECT_EQ(testing::readBytes(file->descriptorPath()),
              (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // The limit is a refusal, not a cut: 3 bytes against a limit of 2 give nothing, not "ol".
    EXPECT_FALSE(file->readAll(2));
}

// A picture opened while it was a regular file and then replaced by a FIFO: each decoder's own
// later reads refuse it instead of blocking.
TEST(SpecialFilesTest, EveryDecoderRefusesAFileThatBecameAFifo) {
    const std::string folder = testing::scratchFolder();
    const char* fixtures[] = {"plain.jpg", "plain.png",  "plain.heic",
                              "plain.bmp", "plain.icon", "tiny.dng"};
    for (const char* name : fixtures) {
        const std::string path = folder + "/" + name;
        if (std::string(name) == "tiny.dng") {
            testing::writeTinyDng(path);
        } else {
            std::filesystem::copy_file(testing::fixture(name), path);
        }
        auto source = platform::PictureSource::openFile(path);
        ASSERT_NE(source, nullptr) << name;
        // Proves that the decoder can read this format, so the null images below come from the
        // FIFO and not from a missing codec.
        ASSERT_FALSE(source->thumbnail(0, 16, false).isNull()) << name;
        // The name has to be free first, as mkfifo fails on an existing path.
        std::filesystem::remove(path);
        makeSpecial(path, Special::fifo);
        // The decoder was opened on the regular file, so only a check at this later read can catch
        // the swap; both values of the last flag are tried.
        EXPECT_TRUE(source->thumbnail(0, 16, false).isNull()) << name;
        EXPECT_TRUE(source->thumbnail(0, 16, true).isNull()) << name;
    }
}

}  // namespace
}  // namespace gm::imaging
