// SPDX-License-Identifier: MIT
// A picture whose file was cut short gives no image on every road and from every decoder:
// libvips, Qt's BMP reader, libraw; read from its file or from a zip entry in memory, shrunk in
// the decoder or not, decoded at once, through a display load (on every core, also at the size
// of a side-bar row) or through a preload. None of them pads the missing rows, nor fills them
// flat as an arithmetic-coded JPEG's decoder does. A whole picture with bytes after its end, or
// a JPEG lacking nothing but its end marker, still decodes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <any>
#include <cstdlib>
#include <functional>
#include <optional>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

using Pictures = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

std::uint32_t nextNoise(std::uint32_t& seed) {
    seed = seed * 1103515245 + 12345;
    return seed;
}

// A noisy picture, so that its data runs through the whole file.
QImage noise(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t n = nextNoise(seed);
            picture.setPixel(x, y, qRgb(n >> 24, n >> 16, n >> 8));
        }
    }
    return picture;
}

// A noisy picture in Qt's writer's format (an icon file holds at most 256 x 256); a JPEG is
// written in progressive scans when asked.
std::vector<std::uint8_t> noisePicture(const char* format, int width = kWidth, int height = kHeight,
                                       bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(noise(width, height))) << format;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return {data, data + bytes.size()};
}

// The JPEG recoded with arithmetic coding by jpegtran, sequential or progressive; the same
// coefficients, so the same picture.
std::vector<std::uint8_t> arithmeticCoded(const std::vector<std::uint8_t>& jpeg, bool progressive) {
    const std::string folder = testing::scratchFolder();
    testing::writeBytes(folder + "/in.jpg", jpeg);
    const std::string command = "jpegtran -arithmetic" +
                                std::string(progressive ? " -progressive" : "") + " '" + folder +
                                "/in.jpg' > '" + folder + "/out.jpg'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return testing::readBytes(folder + "/out.jpg");
}

void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A run-length coded 8-bit BMP of noise in runs of 8 pixels, whose header gives the coded
// length (Qt's writer makes none).
std::vector<std::uint8_t> runLengthBmp() {
    std::vector<std::uint8_t> data;
    std::uint32_t seed = 777;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; x += 8) {
            data.push_back(8);
            data.push_back(static_cast<std::uint8_t>(nextNoise(seed) >> 24));
        }
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    const std::uint32_t dataStart = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out{'B', 'M'};
    putLittle(out, dataStart + static_cast<std::uint32_t>(data.size()), 4);
    putLittle(out, 0, 4);
    putLittle(out, dataStart, 4);
    for (const std::uint32_t field : {40u, std::uint32_t{kWidth}, std::uint32_t{kHeight}})
        putLittle(out, field, 4);
    putLittle(out, 1, 2);
    putLittle(out, 8, 2);
    putLittle(out, 1, 4);  // BI_RLE8
    putLittle(out, static_cast<std::uint32_t>(data.size()), 4);
    for (int i = 0; i < 4; ++i) putLittle(out, 0, 4);
    for (std::uint32_t i = 0; i < 256; ++i) putLittle(out, i * 0x010101u, 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// An uncompressed RGB TIFF of noise with its directory first and its pixels after it, in one
// strip: cut short, its directory is whole and its strip runs past the end.
std::vector<std::uint8_t> tiffWithDirectoryFirst() {
    constexpr std::uint32_t kPixels = 128;
    const std::uint32_t stripBytes = std::uint32_t{kWidth} * kHeight * 3;
    std::vector<std::uint8_t> out{'I', 'I', 42, 0};
    putLittle(out, 8, 4);
    const auto field = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value,
                           std::uint32_t count = 1) {
        putLittle(out, tag, 2);
        putLittle(out, type, 2);
        putLittle(out, count, 4);
        putLittle(out, value, 4);
    };
    constexpr std::uint16_t kShort = 3;
    constexpr std::uint16_t kLong = 4;
    putLittle(out, 9, 2);
    field(256, kLong, kWidth);
    field(257, kLong, kHeight);
    field(258, kShort, 122, 3);  // bits per sample, at the offset after the directory
    field(259, kShort, 1);       // no compression
    field(262, kShort, 2);       // RGB
    field(273, kLong, kPixels);  // the strip's offset
    field(277, kShort, 3);
    field(278, kLong, kHeight);
    field(279, kLong, stripBytes);
    putLittle(out, 0, 4);
    for (int i = 0; i < 3; ++i) putLittle(out, 8, 2);
    EXPECT_EQ(out.size(), kPixels);
    std::uint32_t seed = 4242;
    for (std::uint32_t i = 0; i < stripBytes; ++i)
        out.push_back(static_cast<std::uint8_t>(nextNoise(seed) >> 24));
    return out;
}

std::vector<std::uint8_t> firstBytes(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<long>(count)};
}

std::vector<std::uint8_t> firstQuarter(const std::vector<std::uint8_t>& bytes) {
    return firstBytes(bytes, bytes.size() / 4);
}

// The pictures of every decoder, whole.
Pictures wholePictures(const std::string& folder) {
    testing::writeTinyDng(folder + "/whole.nef");
    const auto jpeg = noisePicture("JPG");
    return {{"jpg", jpeg},
            {"progressive.jpg", noisePicture("JPG", kWidth, kHeight, true)},
            {"arithmetic.jpg", arithmeticCoded(jpeg, false)},
            {"progressive-arithmetic.jpg", arithmeticCoded(jpeg, true)},
            {"png", noisePicture("PNG")},
            {"webp", noisePicture("WEBP")},
            {"bmp", noisePicture("BMP")},
            {"rle.bmp", runLengthBmp()},
            {"icon", noisePicture("ICO", 256, 256)},
            {"tif", noisePicture("TIFF")},
            {"directory-first.tif", tiffWithDirectoryFirst()},
            {"nef", testing::readBytes(folder + "/whole.nef")}};
}

struct Road {
    const char* name;
    bool fromArchive;
    // The decode: at once with a longest side (none: full size), or through the work queue.
    std::optional<std::int64_t> side;
    enum class Way { direct, display, preload } way;
};

const Road kRoads[] = {
    {"file, full size", false, std::nullopt, Road::Way::direct},
    {"file, shrunk by the decoder", false, 64, Road::Way::direct},
    {"file, thumbnail near full size", false, 400, Road::Way::direct},
    {"file, display load", false, 400, Road::Way::display},
    {"file, display load at a side-bar row's size", false, 33, Road::Way::display},
    {"file, preload", false, 64, Road::Way::preload},
    {"zip entry, full size", true, std::nullopt, Road::Way::direct},
    {"zip entry, shrunk by the decoder", true, 64, Road::Way::direct},
    {"zip entry, thumbnail near full size", true, 400, Road::Way::direct},
    {"zip entry, display load", true, 400, Road::Way::display},
    {"zip entry, display load at a side-bar row's size", true, 33, Road::Way::display},
    {"zip entry, preload", true, 400, Road::Way::preload},
};

// The image a road gives; null when it gives none.
platform::Image decodeBy(const Road& road, const std::shared_ptr<ImageSource>& source) {
    if (road.way == Road::Way::direct) return source->decode(0, road.side);
    std::optional<platform::Image> result;
    auto callback = [&](WorkResult r) {
        const auto* image = std::any_cast<platform::Image>(&r);
        result = image ? *image : platform::Image();
    };
    if (road.way == Road::Way::display)
        source->loadCGImage(source, 4, road.side, callback, [&] { result = platform::Image(); });
    else
        source->preloadCGImage(source, 1, 0, *road.side, callback);
    EXPECT_TRUE(platform::runMainUntil([&] { return result.has_value(); }, 20)) << road.name;
    return result.value_or(platform::Image());
}

std::shared_ptr<ImageSource> openBy(const Road& road, const std::string& folder,
                                    const std::string& name) {
    if (road.fromArchive) return testing::archivePicture(folder + "/pictures.zip", name);
    return std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(folder + "/" + name));
}

// Writes each picture under `prefix` and the extension, and all of them into pictures.zip;
// gives their names.
std::vector<std::string> writePictures(const std::string& folder, const std::string& prefix,
                                       const Pictures& pictures) {
    std::vector<std::string> names;
    for (const auto& [extension, bytes] : pictures) {
        names.push_back(prefix + extension);
        testing::writeBytes(folder + "/" + names.back(), bytes);
    }
    testing::zipFiles(folder, "pictures.zip", names);
    return names;
}

void expectNoImageOnEveryRoad(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        for (const Road& road : kRoads) {
            SCOPED_TRACE(name + ", " + road.name);
            // A fresh reference per road (the last one went with its iteration): nothing cached
            // by one road answers another.
            auto source = openBy(road, folder, name);
            ASSERT_NE(source, nullptr);
            const platform::Image image = decodeBy(road, source);
            EXPECT_TRUE(image.isNull()) << image.width() << " x " << image.height();
            EXPECT_TRUE(source->cachedThumbnail(0, std::nullopt).isNull());
        }
    }
}

// Each picture decodes on every road.
void expectImageOnEveryRoad(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        for (const Road& road : kRoads) {
            SCOPED_TRACE(name + ", " + road.name);
            auto source = openBy(road, folder, name);
            ASSERT_NE(source, nullptr);
            EXPECT_FALSE(decodeBy(road, source).isNull());
        }
    }
}

TEST(CutShortPicturesTest, EveryRoadGivesNoImage) {
    const testing::RoomyPool room;
    const std::string folder = testing::scratchFolder();
    auto pictures = wholePictures(folder);
    for (auto& picture : pictures) picture.second = firstQuarter(std::move(picture.second));
    expectNoImageOnEveryRoad(folder, writePictures(folder, "cut.", pictures));
}

// The offsets of a JPEG's start-of-scan markers. Neither its tables nor its stuffed data hold
// the marker's two bytes.
std::vector<std::size_t> scanStarts(const std::vector<std::uint8_t>& jpeg) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < jpeg.size(); ++i)
        if (jpeg[i - 1] == 0xFF && jpeg[i] == 0xDA) starts.push_back(i - 1);
    return starts;
}

// A progressive JPEG cut between two scans ends where a scan may end: given its end marker
// back, a decoder makes a whole picture of it, only blurred, without a word of what is missing.
TEST(CutShortPicturesTest, AProgressiveJpegCutBetweenScansGivesNoImage) {
    const testing::RoomyPool room;
    const std::string folder = testing::scratchFolder();
    const auto jpeg = noisePicture("JPG", kWidth, kHeight, true);
    const auto scans = scanStarts(jpeg);
    ASSERT_GE(scans.size(), 3u);
    // Only the first scan left (the coarse colours), and all but the last refinement.
    expectNoImageOnEveryRoad(folder,
                             writePictures(folder, "cut-before-",
                                           {{"second-scan.jpg", firstBytes(jpeg, scans[1])},
                                            {"last-scan.jpg", firstBytes(jpeg, scans.back())}}));
}

// Where the coded data of a JPEG's last scan starts: after its start-of-scan segment.
std::size_t lastScanData(const std::vector<std::uint8_t>& jpeg) {
    const std::size_t scan = scanStarts(jpeg).back();
    return scan + 2 + (std::size_t{jpeg[scan + 2]} << 8 | jpeg[scan + 3]);
}

// An arithmetic-coded JPEG cut inside its coded data: its decoder reads zeros where a marker or
// the end comes, by design and without a warning, so given its end marker back it makes a whole
// picture whose missing rows are flat, or, progressive, one that only lacks some detail. Cut
// inside its only or last scan, at a share of that scan's data, or in an earlier scan.
TEST(CutShortPicturesTest, AnArithmeticCodedJpegCutInsideItsDataGivesNoImage) {
    const testing::RoomyPool room;
    const std::string folder = testing::scratchFolder();
    const auto jpeg = noisePicture("JPG");
    Pictures cuts;
    for (const bool progressive : {false, true}) {
        const auto coded = arithmeticCoded(jpeg, progressive);
        ASSERT_GT(coded.size(), 1000u);
        const std::string kind = progressive ? "progressive-" : "sequential-";
        const std::size_t from = lastScanData(coded);
        const std::size_t to = coded.size() - 2;
        for (const int percent : {2, 25, 50, 75, 90}) {
            cuts.emplace_back(kind + std::to_string(percent) + "-of-last-scan.jpg",
                              firstBytes(coded, from + (to - from) * percent / 100));
        }
        if (!progressive) continue;
        for (const int percent : {30, 60})
            cuts.emplace_back(kind + std::to_string(percent) + "-of-file.jpg",
                              firstBytes(coded, coded.size() * percent / 100));
    }
    expectNoImageOnEveryRoad(folder, writePictures(folder, "arithmetic-", cuts));
}

// A noisy JPEG from ImageMagick's writer.
std::vector<std::uint8_t> imageMagickJpeg() {
    const std::string folder = testing::scratchFolder();
    EXPECT_TRUE(noise(kWidth, kHeight).save(QString::fromStdString(folder + "/noise.png")));
    const std::string command =
        "convert '" + folder + "/noise.png' -quality 90 '" + folder + "/noise.jpg' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return testing::readBytes(folder + "/noise.jpg");
}

// A Huffman-coded JPEG missing its end marker and its last few bytes lacks the last codes of its
// last row: the decoder warns of it only once, at the very end.
TEST(CutShortPicturesTest, AJpegMissingItsLastBytesBesideItsEndMarkerGivesNoImage) {
    const testing::RoomyPool room;
    const std::string folder = testing::scratchFolder();
    const Pictures writers = {{"sequential", noisePicture("JPG")},
                              {"progressive", noisePicture("JPG", kWidth, kHeight, true)},
                              {"imagemagick", imageMagickJpeg()}};
    Pictures cuts;
    for (const auto& [writer, jpeg] : writers) {
        ASSERT_GT(jpeg.size(), 1000u) << writer;
        for (const std::size_t missing : {1, 2, 5, 16}) {
            cuts.emplace_back(writer + "-missing-" + std::to_string(missing) + ".jpg",
                              firstBytes(jpeg, jpeg.size() - 2 - missing));
        }
    }
    expectNoImageOnEveryRoad(folder, writePictures(folder, "short-", cuts));
}

// Whole pictures still decode on every road: with bytes after their end, and a JPEG, sequential
// or progressive, Huffman or arithmetic-coded, that lacks only its end marker (its rows and scans
// are all there, where one cut short meets the marker early or misses scans).
TEST(CutShortPicturesTest, WholePicturesWithBytesAfterTheirEndStillDecode) {
    const testing::RoomyPool room;
    const std::string folder = testing::scratchFolder();
    auto pictures = wholePictures(folder);
    // Sequential and progressive, with every scan there.
    Pictures unmarked;
    for (const auto& [extension, bytes] : pictures) {
        if (!extension.ends_with("jpg")) continue;
        ASSERT_EQ(bytes.end()[-2], 0xFF);
        ASSERT_EQ(bytes.end()[-1], 0xD9);
        unmarked.emplace_back(extension, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 2));
    }
    ASSERT_EQ(unmarked.size(), 4u);
    for (auto& picture : pictures) picture.second.insert(picture.second.end(), 64, 0x5a);
    std::vector<std::string> names = writePictures(folder, "tail.", pictures);
    for (const std::string& name : writePictures(folder, "unmarked.", unmarked))
        names.push_back(name);
    expectImageOnEveryRoad(folder, names);
}

// An arithmetic-coded JPEG whose last rows are flat, lacking only its end marker: its writer
// dropped the zero bytes that coded those rows, so its decoder runs out of bytes rows before the
// end, and it is still whole, sequential or progressive.
TEST(CutShortPicturesTest, AnArithmeticCodedJpegWithFlatLastRowsLackingOnlyItsMarkerDecodes) {
    const testing::RoomyPool room;
    const std::string folder = testing::scratchFolder();
    QImage picture = noise(kWidth, kHeight);
    for (int y = kHeight * 3 / 4; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) picture.setPixel(x, y, qRgb(128, 128, 128));
    }
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "JPG").write(picture));
    const std::vector<std::uint8_t> jpeg(written.begin(), written.end());
    Pictures unmarked;
    for (const bool progressive : {false, true}) {
        const auto coded = arithmeticCoded(jpeg, progressive);
        ASSERT_GT(coded.size(), 1000u);
        unmarked.emplace_back(progressive ? "progressive.jpg" : "sequential.jpg",
                              firstBytes(coded, coded.size() - 2));
    }
    expectImageOnEveryRoad(folder, writePictures(folder, "flat-end.", unmarked));
}

}  // namespace
}  // namespace gm::imaging
