// SPDX-License-Identifier: MIT
// Rotation rewrites the orientation tag only: the compressed picture data stays byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/orientation_writer.h"

namespace gm::imaging {
namespace {

using testing::readBytes;

// The JPEG without its APPn and COM segments: the tables, frame header and scan data.
std::vector<std::uint8_t> pictureData(const std::vector<std::uint8_t>& jpeg) {
    std::vector<std::uint8_t> kept;
    // The walk starts past the two-byte SOI marker, which has no length field.
    std::size_t p = 2;
    // Four bytes must remain, two for the marker and two for the length. A byte other than 0xFF
    // where a marker belongs ends the walk.
    while (p + 4 <= jpeg.size() && jpeg[p] == 0xFF) {
        const std::uint8_t marker = jpeg[p + 1];
        // The length is big-endian and counts its own two bytes but not the marker, hence the
        // steps of 2 + length below. Length bytes 00 10 give 16, so the next segment starts 18
        // bytes on.
        const std::size_t length = (std::size_t{jpeg[p + 2]} << 8) | jpeg[p + 3];
        const bool metadata = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
        // Compressed data follows the start-of-scan segment without a length of its own, so
        // everything from here to the end of the file is kept as one piece.
        if (marker == 0xDA) {
            kept.insert(kept.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(p), jpeg.end());
            return kept;
        }
        if (!metadata) {
            kept.insert(kept.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(p),
                        jpeg.begin() + static_cast<std::ptrdiff_t>(p + 2 + length));
        }
        p += 2 + length;
    }
    // No scan was found, so the segments gathered so far are dropped. Callers need to rule out an
    // empty result, or two unreadable files would compare as equal.
    return {};
}

class ReloadCounter final : public ImageRefListener {
  public:
    void imageRefChanged(const std::shared_ptr<ImageRef>&, ImageRefChangeType type,
                         const std::any&) override {
        if (type == ImageRefChangeType::reloaded) ++reloads;
    }
    int reloads = 0;
};

// copy_file throws when the target exists, so a test that copies the same fixture again into one
// folder must remove the earlier copy first.
std::string copyOf(const std::string& name) {
    const std::string path = testing::scratchFolder() + "/" + name;
    std::filesystem::copy_file(testing::fixture(name), path);
    return path;
}

TEST(RotationTest, OrientationTurnsAQuarterAnticlockwise) {
    // Two cycles of four: 1, 8, 3, 6 for plain pictures and 2, 5, 4, 7 for mirrored ones, so four
    // turns lead back to the start. The values 0 and 9 lie outside the defined range and go to 1.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{1, 8}, {2, 5}, {3, 6}, {4, 7}, {5, 4},
                                                           {6, 1}, {7, 2}, {8, 3}, {0, 1}, {9, 1}};
    for (auto [from, to] : cases) EXPECT_EQ(ImageSource::rotatedOrientation(from), to) << from;
}

// The JPEG with an EXIF block whose one entry is the orientation given, put after its SOI.
std::string withOrientation(const std::string& name, std::uint16_t orientation) {
    // The TIFF header below starts with II, little-endian, so the low byte is written first.
    const auto low = std::uint8_t(orientation & 0xff), high = std::uint8_t(orientation >> 8);
    // A little-endian TIFF header with IFD0 at 8; its one entry: Orientation, SHORT, count 1,
    // the value; no next IFD.
    const std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0,   0,    0, 1, 0, 0x12, 0x01, 3,
                                            0,   1,   0,  0, 0, low, high, 0, 0, 0, 0,    0,    0};
    std::vector<std::uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // The segment length includes its own two bytes: 6 for the Exif prefix, 26 for the TIFF block
    // and 2 make 34, written high byte first as 00 22.
    const std::size_t length = app1.size() + 2;
    app1.insert(app1.begin(), {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)});
    auto jpeg = readBytes(testing::fixture("plain.jpg"));
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    const std::string path = testing::scratchFolder() + "/" + name;
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    return path;
}

// An orientation the EXIF standard does not define reads as the file gives it, leaves the
// picture as it is stored, and a rotation turns it into 1.
TEST(RotationTest, AnUndefinedOrientationReadsAsGivenAndRotatesToOne) {
    // The two values just outside the defined range of 1 to 8, one on each side.
    for (const std::uint16_t undefined : {std::uint16_t{9}, std::uint16_t{0}}) {
        SCOPED_TRACE(undefined);
        const std::string path =
            withOrientation("undefined-" + std::to_string(undefined) + ".jpg", undefined);
        auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->orientation(0), undefined);
        EXPECT_EQ(source->pixelSize(), PixelSize(64, 48));
        ASSERT_TRUE(source->rotate());
        EXPECT_EQ(source->orientation(0), 1);
        EXPECT_EQ(source->pixelSize(), PixelSize(64, 48));
    }
}

TEST(RotationTest, RoundTripKeepsThePictureDataByteIdentical) {
    const std::string path = copyOf("plain.jpg");
    ::chmod(path.c_str(), 0640);
    const auto before = pictureData(readBytes(path));
    // Guards the comparisons below, which would hold for two empty results as well.
    ASSERT_FALSE(before.empty());
    auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
    ASSERT_NE(source, nullptr);
    auto listener = std::make_shared<ReloadCounter>();
    source->addListener(listener);
    // Puts a decoded picture in place before the rotation, so that the empty cache checked
    // afterwards is the rotation's doing.
    source->decode(0, 16);

    ASSERT_TRUE(source->rotate());
    // One turn takes 1 to 8, which shows the picture on its side, so 64 x 48 becomes 48 x 64.
    EXPECT_EQ(source->orientation(0), 8);
    EXPECT_EQ(source->pixelSize(), PixelSize(48, 64));
    EXPECT_EQ(listener->reloads, 1);
    EXPECT_TRUE(source->cachedThumbnail(0, std::nullopt).isNull());
    EXPECT_EQ(pictureData(readBytes(path)), before);
    auto turned = source->decode(0, std::nullopt);
    EXPECT_EQ(turned.width(), 48);
    EXPECT_EQ(turned.height(), 64);

    // Three more turns go 8, 3, 6, 1, completing the cycle after four rewrites of the file.
    for (int turn = 0; turn < 3; ++turn) ASSERT_TRUE(source->rotate());
    EXPECT_EQ(source->orientation(0), 1);
    EXPECT_EQ(pictureData(readBytes(path)), before);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions set at the start, which the
    // rewrites must carry over.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(RotationTest, ARotationStoppedHalfwayLeavesTheOriginalIntact) {
    const std::string path = copyOf("plain.jpg");
    const auto original = readBytes(path);
    // The callback's false stops the write before it takes effect.
    const auto written = platform::writeOrientation(path, 8, [] { return false; });
    EXPECT_EQ(written.result, platform::OrientationWrite::Result::failed);
    EXPECT_EQ(readBytes(path), original);
    // No copy is left behind beside it.
    const auto folder = std::filesystem::path(path).parent_path();
    // One entry, the picture itself, so a leftover temporary file would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(RotationTest, ALinkedPictureIsRotatedWhereItLivesAndStaysALink) {
    const std::string target = copyOf("plain.jpg");
    const std::string link = testing::scratchFolder() + "/linked.jpg";
    std::filesystem::create_symlink(target, link);
    const auto before = readBytes(target);
    EXPECT_EQ(platform::writeOrientation(link, 8, nullptr).result,
              platform::OrientationWrite::Result::written);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The bytes behind the link must differ, showing that the tag was written there, while the
    // picture data stays equal.
    EXPECT_NE(readBytes(target), before);
    EXPECT_EQ(pictureData(readBytes(target)), pictureData(before));
}

TEST(RotationTest, APictureItsOwnerMadeReadOnlyIsLeftAsItIs) {
    // Also for the super-user, whom the permissions would let write it.
    for (const auto mode : {0444u, 0400u, 0464u}) {
        SCOPED_TRACE(mode);
        const std::string path = copyOf("plain.jpg");
        const std::string link = path + ".link.jpg";
        std::filesystem::create_symlink(path, link);
        ::chmod(path.c_str(), mode);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const auto original = readBytes(path);
        // Asked by its own path and through the link, since the link's target decides whether
        // writing is allowed.
        for (const std::string& asked : {path, link}) {
            EXPECT_EQ(platform::writeOrientation(asked, 8, nullptr).result,
                      platform::OrientationWrite::Result::failed);
            auto source =
                std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(asked));
            ASSERT_NE(source, nullptr);
            EXPECT_FALSE(source->rotate());
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // An equal inode shows that no new file was moved into the picture's place, which equal
        // bytes alone couldn't tell.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(readBytes(path), original);
        ::chmod(path.c_str(), 0600);
        // With the owner's write bit back, the same call succeeds, so the mode alone caused the
        // refusals above.
        EXPECT_EQ(platform::writeOrientation(path, 8, nullptr).result,
                  platform::OrientationWrite::Result::written);
        // The next round uses the same names, and both the copy and the link need them free.
        std::filesystem::remove(link);
        std::filesystem::remove(path);
    }
}

// Refusal has two halves here: rotate returns false, and the file's bytes are unchanged.
TEST(RotationTest, FormatsWithoutAMetadataEditAreLeftAlone) {
    for (const char* name : {"plain.png", "animated.gif", "plain.bmp", "plain.heic"}) {
        const std::string path = copyOf(name);
        const auto original = readBytes(path);
        auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
        ASSERT_NE(source, nullptr) << name;
        EXPECT_FALSE(source->rotate()) << name;
        EXPECT_EQ(readBytes(path), original) << name;
    }
}

TEST(RotationTest, AMissingFileIsNotRotated) {
    // The type is passed in, so a source exists although there's no file behind it, and the
    // failure has to come from rotate.
    auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::get(
        testing::scratchFolder() + "/gone.jpg", ImageRefType::jpeg, 0, std::nullopt, std::nullopt));
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->rotate());
}

}  // namespace
}  // namespace gm::imaging
