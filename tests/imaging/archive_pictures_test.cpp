// SPDX-License-Identifier: MIT
// Pictures inside zip archives: named inside the archive's path, never opened on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <span>

#include <zlib.h>

#include "imaging/counting_entry.h"
#include "imaging/far_header_pictures.h"
#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source_load_work.h"
#include "imaging/image_svg.h"
#include "imaging/image_zip_source.h"
#include "imaging/queue_blocker.h"
#include "platform/dispatch/timers.h"
#include "zip/archive_entry.h"
#include "zip/archive_reader.h"

namespace gm::imaging {
namespace {

namespace fs = std::filesystem;
using testing::CountingEntry;
using testing::entryNamed;

// Builds archive.zip in a fresh folder from fixtures, with the zip tool (deflated entries, no
// extra fields so that entry data starts right after the name).
std::string makeArchive() {
    const std::string folder = testing::scratchFolder();
    fs::create_directory(folder + "/photos");
    fs::copy_file(testing::fixture("exif-south-west.jpg"), folder + "/photos/a.JPG");
    fs::copy_file(testing::fixture("animated.gif"), folder + "/anim.gif");
    std::ofstream(folder + "/photos/b.svg") << "<svg width=\"10\" height=\"10\"/>";
    const std::string command =
        "cd '" + folder + "' && zip -q -X archive.zip photos/a.JPG " + "photos/b.svg anim.gif";
    EXPECT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"/photos/a.JPG", "/photos/b.svg", "/anim.gif"})
        fs::remove(folder + name);
    return folder + "/archive.zip";
}

TEST(ArchivePicturesTest, EntryNamesStayInsideTheArchivesPath) {
    EXPECT_EQ(archivePicturePath("/a/b.zip", "p/./1.jpg"), "/a/b.zip/p/1.jpg");
    EXPECT_EQ(archivePicturePath("/a/b.zip", "../escape.jpg"), "/a/b.zip/escape.jpg");
    EXPECT_EQ(archivePicturePath("/a/b.zip", "p/../../escape.jpg"), "/a/b.zip/p/escape.jpg");
    EXPECT_EQ(archivePicturePath("/a/b.zip", "/etc/passwd.jpg"), "/a/b.zip/etc/passwd.jpg");
    EXPECT_EQ(archivePicturePath("/a/b.zip", "p\\..\\x.jpg"), "/a/b.zip/p/x.jpg");
    EXPECT_FALSE(archivePicturePath("/a/b.zip", "../"));
}

TEST(ArchivePicturesTest, PictureEntriesBecomeSharedArchiveSources) {
    const std::string path = makeArchive();
    auto archive = zip::ArchiveReader::open(path);
    ASSERT_NE(archive, nullptr);
    auto jpeg = ImageRefPool::getArchiveEntry(entryNamed(archive, "photos/a.JPG"));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->path(), path + "/photos/a.JPG");
    EXPECT_EQ(jpeg->ext(), ImageRefType::jpeg);
    EXPECT_FALSE(jpeg->exists());
    // Its list, the archive's, still holds it: a window showing it does not take it for gone.
    EXPECT_TRUE(isStillListed(*jpeg));
    EXPECT_EQ(ImageRefPool::getArchiveEntry(entryNamed(archive, "photos/a.JPG")), jpeg);
    EXPECT_EQ(ImageRefPool::getArchiveEntry(entryNamed(archive, "photos/b.svg")), nullptr);
    // The plain-file factory never reaches it: no file exists under that path.
    EXPECT_EQ(ImageRefPool::getIfPicture(jpeg->path()), nullptr);

    auto source = std::dynamic_pointer_cast<ImageZipSource>(jpeg);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->load(), nullptr);
    EXPECT_EQ(source->pixelSize(), PixelSize(64, 48));
    EXPECT_FALSE(source->decode(0, 32).isNull());
    EXPECT_TRUE(source->shootDate().has_value());
    const auto archiveBytes = testing::readBytes(path);
    EXPECT_FALSE(source->rotate());
    EXPECT_EQ(testing::readBytes(path), archiveBytes);

    auto gif = std::dynamic_pointer_cast<ImageZipSource>(
        ImageRefPool::getArchiveEntry(entryNamed(archive, "anim.gif")));
    ASSERT_NE(gif, nullptr);
    ASSERT_NE(gif->load(), nullptr);
    EXPECT_EQ(gif->imageCount(), 3);
    EXPECT_FALSE(gif->decode(2, std::nullopt).isNull());
    gif->unload(nullptr);
    EXPECT_FALSE(gif->isLoaded());
    EXPECT_FALSE(gif->decode(1, std::nullopt).isNull());
}

TEST(ArchivePicturesTest, SizeComesFromTheEntrysHeadWithoutOpeningTheDecoder) {
    // A picture far longer than the head that is read: trailing bytes after the JPEG's end.
    const std::string folder = testing::scratchFolder();
    auto bytes = testing::readBytes(testing::fixture("exif-south-west.jpg"));
    bytes.resize(bytes.size() + 3 * 1024 * 1024, 0x5a);
    testing::writeBytes(folder + "/long.jpg", bytes);
    testing::writeBytes(folder + "/empty.jpg", {});
    const std::string command = "cd '" + folder + "' && zip -q -X a.zip long.jpg empty.jpg";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto archive = zip::ArchiveReader::open(folder + "/a.zip");
    ASSERT_NE(archive, nullptr);

    auto longSource = std::dynamic_pointer_cast<ImageZipSource>(
        ImageRefPool::getArchiveEntry(entryNamed(archive, "long.jpg")));
    ASSERT_NE(longSource, nullptr);
    EXPECT_EQ(longSource->pixelSize(), PixelSize(64, 48));
    EXPECT_FALSE(longSource->isLoaded());
    EXPECT_FALSE(longSource->decode(0, 32).isNull());

    auto empty = ImageRefPool::getArchiveEntry(entryNamed(archive, "empty.jpg"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pixelSize(), PixelSize(0, 0));
}

// The fixture with `padding` bytes of comment segments between its start marker and the rest,
// which pushes its frame header (and its size) that far into the file.
platform::Bytes jpegWithSizePushedBack(std::size_t padding) {
    return testing::withCommentsInFront(testing::readBytes(testing::fixture("exif-south-west.jpg")),
                                        padding);
}

TEST(ArchivePicturesTest, ASizeFarIntoTheEntryIsStillFound) {
    // Stored and deflated, the size right at the start, past the first small head read, and
    // past every head (then the decoder is opened for it).
    struct Case {
        std::size_t padding;
        bool opensDecoder;
    };
    const Case cases[] = {{0, false}, {40 * 1024, false}, {300 * 1024, true}};
    const std::string folder = testing::scratchFolder();
    std::string names;
    for (const Case& c : cases) {
        const std::string name = "p" + std::to_string(c.padding) + ".jpg";
        testing::writeBytes(folder + "/" + name, jpegWithSizePushedBack(c.padding));
        names += " " + name;
    }
    for (const char* method : {"-0", "-6"}) {
        const std::string zipName = std::string("a") + method + ".zip";
        const std::string command =
            "cd '" + folder + "' && zip -q -X " + method + " " + zipName + names;
        ASSERT_EQ(std::system(command.c_str()), 0);
        auto archive = zip::ArchiveReader::open(folder + "/" + zipName);
        ASSERT_NE(archive, nullptr);
        for (const Case& c : cases) {
            const std::string name = "p" + std::to_string(c.padding) + ".jpg";
            auto source = std::dynamic_pointer_cast<ImageZipSource>(
                ImageRefPool::getArchiveEntry(entryNamed(archive, name)));
            ASSERT_NE(source, nullptr) << name;
            EXPECT_EQ(source->pixelSize(), PixelSize(64, 48)) << method << " " << name;
            EXPECT_EQ(source->isLoaded(), c.opensDecoder) << method << " " << name;
        }
    }
}

// What each road of the program reads of a picture: the grid card's size, the inspector's size,
// a grid thumbnail, a side-bar row, the picture alone.
struct Reading {
    PixelSize cardSize;
    Size originalSize;
    std::pair<int, int> thumbnail;
    std::pair<int, int> sideBarRow;
    std::pair<int, int> alone;

    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& r, std::ostream* out) {
    *out << "card " << r.cardSize.size().width << " x " << r.cardSize.size().height << ", original "
         << r.originalSize.width << " x " << r.originalSize.height << ", thumbnail "
         << r.thumbnail.first << " x " << r.thumbnail.second << ", side bar " << r.sideBarRow.first
         << " x " << r.sideBarRow.second << ", alone " << r.alone.first << " x " << r.alone.second;
}

std::pair<int, int> sizeOf(const platform::Image& image) {
    return {image.width(), image.height()};
}

std::pair<int, int> displayLoad(const std::shared_ptr<ImageSource>& source, std::int64_t side) {
    std::optional<platform::Image> result;
    source->loadCGImage(
        source, 4, side,
        [&](WorkResult r) {
            const auto* image = std::any_cast<platform::Image>(&r);
            result = image ? *image : platform::Image();
        },
        [&] { result = platform::Image(); });
    EXPECT_TRUE(platform::runMainUntil([&] { return result.has_value(); }, 20));
    return sizeOf(result.value_or(platform::Image()));
}

// Each road reads from a fresh reference: nothing one road opened answers another.
Reading readEveryRoad(const std::function<std::shared_ptr<ImageSource>()>& open) {
    Reading reading;
    reading.cardSize = open()->pixelSize();
    reading.originalSize = open()->originalSize(0);
    reading.thumbnail = sizeOf(open()->decode(0, 128));
    reading.sideBarRow = displayLoad(open(), 33);
    reading.alone = displayLoad(open(), 4096);
    return reading;
}

std::shared_ptr<ImageSource> entrySource(const std::string& archivePath, const std::string& name) {
    auto archive = zip::ArchiveReader::open(archivePath);
    return std::dynamic_pointer_cast<ImageSource>(
        ImageRefPool::getArchiveEntry(entryNamed(archive, name)));
}

void zipInto(const std::string& folder, const std::string& zipName, const char* method,
             const std::string& names) {
    const std::string command =
        "cd '" + folder + "' && zip -q -X " + method + " " + zipName + " " + names;
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// Pictures whose size lies past every head read of their entry: a TIFF whose first directory
// ends it, small (opened for its size) and over 16 MiB (whose bytes stream past a size probe,
// read in place when stored); a JPEG whose frame follows megabytes of segments; and a TIFF whose
// directory names a size the probe does not trust, which is known once the picture is opened.
// Every road reads each as from its file, and no decode is larger than it asks.
TEST(ArchivePicturesTest, APictureWhoseSizeLiesFarInShowsAsFromItsFile) {
    struct Case {
        const char* name;
        testing::PictureBytes bytes;
        bool sizedBeforeOpening;
    };
    const auto wide = testing::tiffWithDirectoryAtTheEnd(3200, 2000);
    const Case cases[] = {
        {"end.tif", testing::tiffWithDirectoryAtTheEnd(400, 300), true},
        {"wide.tif", wide, true},
        {"comments.jpg", testing::withCommentsInFront(testing::jpegPicture(3000, 2000), 17u << 20),
         true},
        {"preview-mark.tif", testing::markedAsReducedImage(wide), false},
    };
    const std::string folder = testing::scratchFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeBytes(folder + "/" + c.name, c.bytes);
        const Reading fromFile = readEveryRoad([&] {
            return std::dynamic_pointer_cast<ImageSource>(
                ImageRefPool::getIfPicture(folder + "/" + c.name));
        });
        ASSERT_TRUE(fromFile.cardSize.hasArea());
        for (const char* method : {"-0", "-6"}) {
            const std::string zipName = std::string(c.name) + method + ".zip";
            zipInto(folder, zipName, method, c.name);
            Reading fromEntry =
                readEveryRoad([&] { return entrySource(folder + "/" + zipName, c.name); });
            if (!c.sizedBeforeOpening) {
                EXPECT_EQ(fromEntry.cardSize, PixelSize(0, 0)) << method;
                fromEntry.cardSize = fromFile.cardSize;
            }
            EXPECT_EQ(fromEntry, fromFile) << method;
        }
    }
}

// The size read of an entry over 16 MiB never extracts it whole and leaves its picture closed; a
// stored one is read at its header's place.
TEST(ArchivePicturesTest, ALargeEntrysSizeIsReadWithoutHoldingIt) {
    const std::string folder = testing::scratchFolder();
    testing::writeBytes(folder + "/wide.tif", testing::tiffWithDirectoryAtTheEnd(3200, 2000));
    testing::writeBytes(folder + "/comments.jpg",
                        testing::withCommentsInFront(testing::jpegPicture(3000, 2000), 17u << 20));
    const std::pair<const char*, PixelSize> pictures[] = {{"wide.tif", PixelSize(3200, 2000)},
                                                          {"comments.jpg", PixelSize(3000, 2000)}};
    for (const char* method : {"-0", "-6"}) {
        const std::string zipName = std::string("large") + method + ".zip";
        zipInto(folder, zipName, method, "wide.tif comments.jpg");
        auto archive = zip::ArchiveReader::open(folder + "/" + zipName);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, size] : pictures) {
            SCOPED_TRACE(std::string(name) + " " + method);
            auto listed = entryNamed(archive, name);
            ASSERT_NE(listed, nullptr);
            ASSERT_GT(listed->directoryInfo().uncompressedSize, 16u << 20);
            auto entry = std::make_shared<CountingEntry>(archive, listed->directoryInfo());
            auto source =
                std::make_shared<ImageZipSource>(entry, folder + "/" + zipName + "/" + name,
                                                 ImageRefType::tiff, 0, std::nullopt, std::nullopt);
            EXPECT_EQ(source->pixelSize(), size);
            EXPECT_FALSE(source->isLoaded());
            EXPECT_EQ(entry->wholeReads, 0);
            if (std::string(method) == "-0" && std::string(name) == "wide.tif") {
                EXPECT_LT(entry->handedOut, 512u * 1024);
            }
        }
    }
}

// Entries that a TIFF's signature lets through to the decoder but that hold no TIFF: garbage
// after the signature, a first directory past the end, a directory that names itself as the
// next, a zip bomb of zeros. Each reads as no picture on every road, at once.
TEST(ArchivePicturesTest, EntriesWithATiffsSignatureButNoTiffGiveNoPicture) {
    const auto littleEndian = [](std::initializer_list<std::uint32_t> words) {
        std::vector<std::uint8_t> out{'I', 'I', 42, 0};
        for (const std::uint32_t word : words)
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        return out;
    };
    std::vector<std::uint8_t> garbage = littleEndian({});
    std::uint32_t seed = 99;
    while (garbage.size() < 64 * 1024) {
        seed = seed * 1103515245 + 12345;
        garbage.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
    // One field (the width, 0x100, a long of 1) in a directory at 8 whose next is at 8.
    const auto looping = littleEndian({8, 0x01000001, 0x00010004, 0x00010000, 0x00080000, 0});
    std::vector<std::uint8_t> bomb = littleEndian({0});
    bomb.resize(24u << 20, 0);
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"garbage.tif", garbage},
        {"past-end.tif", littleEndian({0x7FFFFFF0, 0, 0})},
        {"big-past-end.tif",
         {'I', 'I', 43, 0, 8, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"looping.tif", looping},
        {"bomb.tif", bomb},
    };
    const std::string folder = testing::scratchFolder();
    std::string names;
    for (const auto& [name, bytes] : cases) {
        testing::writeBytes(folder + "/" + name, bytes);
        names += std::string(" ") + name;
    }
    const std::string command = "cd '" + folder + "' && zip -q -X -9 a.zip" + names;
    ASSERT_EQ(std::system(command.c_str()), 0);
    ::testing::internal::CaptureStdout();
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const Reading reading = readEveryRoad([&, entryName = std::string(name)] {
            auto archive = zip::ArchiveReader::open(folder + "/a.zip");
            return std::dynamic_pointer_cast<ImageSource>(
                ImageRefPool::getArchiveEntry(entryNamed(archive, entryName)));
        });
        EXPECT_EQ(reading, Reading{});
    }
    ::testing::internal::GetCapturedStdout();
}

// The start of a PNG file, which a decoder takes for one, without anything after it.
const std::vector<std::uint8_t> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// An archive whose `entries` central records, each a ".png", all point at one local record: a
// deflated run of `zeros` zero bytes after `start`, a few kilobytes that inflate to megabytes of
// no picture.
std::string sharedZerosArchive(int entries, std::uint32_t zeros,
                               const std::vector<std::uint8_t>& start = kPngSignature) {
    std::vector<std::uint8_t> plain = start;
    plain.resize(zeros, 0);
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<std::uint8_t> packed(deflateBound(&stream, zeros));
    stream.next_in = const_cast<std::uint8_t*>(plain.data());
    stream.avail_in = zeros;
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    const auto crc = static_cast<std::uint32_t>(crc32(0, plain.data(), zeros));

    std::vector<std::uint8_t> out;
    const auto put = [&out](std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto name = [&out](const std::string& text) {
        out.insert(out.end(), text.begin(), text.end());
    };
    const auto sizes = [&] {
        put(crc, 4);
        put(packed.size(), 4);
        put(zeros, 4);
    };
    put(0x04034b50, 4), put(20, 2), put(0, 2), put(8, 2), put(0, 4), sizes();
    put(8, 2), put(0, 2), name("zero.png");
    out.insert(out.end(), packed.begin(), packed.end());
    const std::size_t central = out.size();
    for (int i = 0; i < entries; ++i) {
        const std::string entryName = "zero" + std::to_string(i) + ".png";
        put(0x02014b50, 4), put(20, 2), put(20, 2), put(0, 2), put(8, 2), put(0, 4), sizes();
        put(entryName.size(), 2), put(0, 2), put(0, 2), put(0, 2), put(0, 2), put(0, 4);
        put(0, 4), name(entryName);
    }
    const std::size_t end = out.size();
    put(0x06054b50, 4), put(0, 2), put(0, 2), put(entries, 2), put(entries, 2);
    put(end - central, 4), put(central, 4), put(0, 2);
    const std::string path = testing::scratchFolder() + "/zeros.zip";
    testing::writeBytes(path, out);
    return path;
}

// A PNG's signature, or a TIFF's (which a head is taken for on its signature alone), before
// megabytes of zeros.
TEST(ArchivePicturesTest, ASizeReadOfAnInflatingEntryReadsOnlyItsHead) {
    constexpr std::uint32_t kZeros = 32u << 20;
    const std::vector<std::uint8_t> kTiffSignature = {'I', 'I', 42, 0};
    for (const auto& start : {kPngSignature, kTiffSignature}) {
        SCOPED_TRACE(start == kPngSignature ? "PNG" : "TIFF");
        auto archive = zip::ArchiveReader::open(sharedZerosArchive(3, kZeros, start));
        ASSERT_NE(archive, nullptr);
        ASSERT_EQ(archive->count(), 3);
        std::vector<std::shared_ptr<CountingEntry>> entries;
        std::vector<std::shared_ptr<ImageZipSource>> sources;
        for (std::int64_t i = 0; i < 3; ++i) {
            entries.push_back(std::make_shared<CountingEntry>(archive, archive->directories()[i]));
            sources.push_back(std::make_shared<ImageZipSource>(
                entries.back(), "/a.zip/zero" + std::to_string(i) + ".png", ImageRefType::png,
                kZeros, std::nullopt, std::nullopt));
        }
        std::uint64_t handedOut = 0;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            EXPECT_EQ(sources[i]->pixelSize().ratio(), 0) << i;
            EXPECT_FALSE(sources[i]->isLoaded()) << i;
            EXPECT_EQ(entries[i]->wholeReads, 0) << i;
            handedOut += entries[i]->handedOut;
        }
        // The two heads of the one record that the three entries share, read once.
        EXPECT_LE(handedOut, 272u * 1024);
        EXPECT_GT(handedOut, 0u);

        // Shown, the first is read whole and is no picture; the others share that outcome.
        ::testing::internal::CaptureStdout();
        for (const auto& source : sources) EXPECT_EQ(source->load(), nullptr);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(entries[0]->wholeReads + entries[1]->wholeReads + entries[2]->wholeReads, 1);
    }
}

// An entry that proved no picture is not inflated again when its picture is closed (a view
// moving on, the pool trimming) and shown again, whether or not other entries share its record.
TEST(ArchivePicturesTest, AnEntryThatIsNoPictureIsInflatedOnceThoughClosedAndShownAgain) {
    constexpr std::uint32_t kZeros = 4u << 20;
    for (const int count : {1, 3}) {
        auto archive = zip::ArchiveReader::open(sharedZerosArchive(count, kZeros));
        ASSERT_NE(archive, nullptr);
        std::vector<std::shared_ptr<CountingEntry>> entries;
        std::vector<std::shared_ptr<ImageZipSource>> sources;
        for (std::int64_t i = 0; i < count; ++i) {
            entries.push_back(std::make_shared<CountingEntry>(archive, archive->directories()[i]));
            sources.push_back(std::make_shared<ImageZipSource>(entries.back(), "/a.zip/zero.png",
                                                               ImageRefType::png, kZeros,
                                                               std::nullopt, std::nullopt));
        }
        ::testing::internal::CaptureStdout();
        for (int round = 0; round < 2; ++round) {
            for (const auto& source : sources) {
                EXPECT_EQ(source->load(), nullptr) << count;
                source->unload(nullptr);
            }
        }
        ::testing::internal::GetCapturedStdout();
        int wholeReads = 0;
        for (const auto& entry : entries) wholeReads += entry->wholeReads;
        EXPECT_EQ(wholeReads, 1) << count << " entries";
    }
}

// Bytes that no decoder takes at their start are never inflated whole, however small: neither
// to read their size nor to open them, shown or not; their picture fails at once, silently.
// Names of one local record that holds a photo before megabytes of zeros: opened together they
// share one reading, which the pool counts once; a screenful of their cards and the preloads
// queued behind them read the record once, letting it go after the last decode; and a decode
// done keeps it while another name's decode runs, which may not hold its share of it yet.
TEST(ArchivePicturesTest, NamesOfOneRecordReadItOnceForAScreenfulAndCountItOnce) {
    const testing::RoomyPool room;
    constexpr int kNames = 12;
    constexpr std::uint32_t kSize = 4u << 20;
    const auto photo = testing::readBytes(testing::fixture("exif-south-west.jpg"));
    auto archive = zip::ArchiveReader::open(sharedZerosArchive(kNames, kSize, photo));
    ASSERT_NE(archive, nullptr);
    std::vector<testing::CountedPicture> names;
    for (std::int64_t i = 0; i < kNames; ++i) names.push_back(testing::countedPicture(archive, i));
    const auto reads = [&] {
        int sum = 0;
        for (const auto& name : names) sum += name.entry->wholeReads;
        return sum;
    };
    const auto held = [&] {
        std::uint64_t sum = 0;
        for (const auto& name : names) sum += name.picture->heldBytes();
        return sum;
    };

    for (const auto& name : names) ASSERT_NE(name.picture->load(), nullptr);
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(held(), kSize);
    for (const auto& name : names) name.picture->unload(nullptr);
    EXPECT_EQ(held(), 0u);

    // Half the cards are shown, the other half preloaded.
    std::vector<std::optional<bool>> shown(kNames);
    {
        const testing::QueueBlocker blocker;
        for (int i = 0; i < kNames; ++i) {
            auto done = [&shown, i](WorkResult result) {
                shown[i] = std::any_cast<platform::Image>(&result) != nullptr;
            };
            const auto& picture = names[i].picture;
            if (i < kNames / 2) {
                picture->loadCGImage(picture, 4, 64, done, [&shown, i] { shown[i] = false; });
            } else {
                picture->loadCGImageForSize(picture, 20, 0, false, 0, {64, 64}, done);
            }
        }
    }
    ASSERT_TRUE(platform::runMainUntil(
        [&] { return std::ranges::all_of(shown, [](auto& s) { return s.has_value(); }); }, 30));
    for (int i = 0; i < kNames; ++i) EXPECT_EQ(shown[i], true) << i;
    EXPECT_EQ(reads(), 2);
    EXPECT_EQ(held(), 0u);

    const auto other = names[1].picture->decodeCounts();
    ++other->running;
    ImageSourceLoadCGImageWork::Request request;
    request.maxPixel = 32;
    ImageSourceLoadCGImageWork(names[0].picture, request, 4, names[0].picture, std::nullopt,
                               nullptr, nullptr)
        .run([](const WorkResult&) {}, [] {});
    EXPECT_EQ(reads(), 3);
    EXPECT_EQ(held(), kSize);
    --other->running;
    EXPECT_FALSE(names[1].picture->decode(0, 16).isNull());
    EXPECT_EQ(reads(), 3);
    EXPECT_EQ(held(), 0u);
}

TEST(ArchivePicturesTest, AnEntryWhoseHeadNoDecoderTakesIsNeverInflated) {
    for (const std::uint32_t zeros : {1u << 20, 40u << 20}) {
        auto archive = zip::ArchiveReader::open(sharedZerosArchive(2, zeros, {}));
        ASSERT_NE(archive, nullptr);
        std::vector<std::shared_ptr<CountingEntry>> entries;
        std::vector<std::shared_ptr<ImageZipSource>> sources;
        for (std::int64_t i = 0; i < 2; ++i) {
            entries.push_back(std::make_shared<CountingEntry>(archive, archive->directories()[i]));
            sources.push_back(std::make_shared<ImageZipSource>(
                entries.back(), "/a.zip/zero" + std::to_string(i) + ".png", ImageRefType::png,
                zeros, std::nullopt, std::nullopt));
        }
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(sources[0]->pixelSize(), PixelSize(0, 0)) << zeros;
        for (const auto& source : sources) {
            EXPECT_EQ(source->load(), nullptr) << zeros;
            EXPECT_TRUE(source->isLoaded()) << zeros;
            EXPECT_TRUE(source->decode(0, 32).isNull()) << zeros;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << zeros;
        // One head of the shared record, read once.
        const std::uint64_t handedOut = entries[0]->handedOut + entries[1]->handedOut;
        EXPECT_GT(handedOut, 0u) << zeros;
        EXPECT_LE(handedOut, 32u * 1024) << zeros;
        EXPECT_EQ(entries[0]->wholeReads + entries[1]->wholeReads, 0) << zeros;
    }
}

TEST(ArchivePicturesTest, ADamagedEntryFailsOnceWithAMessage) {
    // Opened first, or first asked for its size (whose head read fails before the open).
    for (const bool sizeFirst : {false, true}) {
        const std::string path = makeArchive();
        auto bytes = testing::readBytes(path);
        // The first entry's data starts after its 30-byte local header and its name.
        const std::size_t start = 30 + std::string("photos/a.JPG").size();
        for (std::size_t i = start + 8; i < start + 200 && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
        testing::writeBytes(path, bytes);
        auto archive = zip::ArchiveReader::open(path);
        ASSERT_NE(archive, nullptr);
        auto source = std::dynamic_pointer_cast<ImageZipSource>(
            ImageRefPool::getArchiveEntry(entryNamed(archive, "photos/a.JPG")));
        ASSERT_NE(source, nullptr);
        ::testing::internal::CaptureStdout();
        if (sizeFirst)
            EXPECT_EQ(source->pixelSize(), PixelSize(0, 0));
        else
            EXPECT_EQ(source->load(), nullptr);
        const std::string first = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(first.rfind("[ImageZipSource Error]: ", 0), 0u) << first;
        EXPECT_EQ(first.find('\n'), first.size() - 1) << first;
        EXPECT_TRUE(source->isLoaded());
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(source->load(), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(source->pixelSize(), PixelSize(0, 0));
        EXPECT_TRUE(source->decode(0, 32).isNull());
    }
}

// Sets flag bit 0 (encrypted) of the first entry, in its local header and its central record,
// over bytes that stay plain: whatever opens it must go by the flag, not by what it decodes.
void markFirstEntryEncrypted(std::vector<std::uint8_t>& bytes) {
    bytes[6] |= 1;
    const std::uint8_t central[] = {'P', 'K', 1, 2};
    const auto record =
        std::search(bytes.begin(), bytes.end(), std::begin(central), std::end(central));
    ASSERT_NE(record, bytes.end());
    record[8] |= 1;
}

TEST(ArchivePicturesTest, AnEncryptedEntryIsListedButNeverOpened) {
    const std::string marked = makeArchive();
    auto bytes = testing::readBytes(marked);
    markFirstEntryEncrypted(bytes);
    testing::writeBytes(marked, bytes);
    // And a real one: stored under the traditional zip encryption.
    const std::string folder = testing::scratchFolder();
    fs::create_directory(folder + "/photos");
    fs::copy_file(testing::fixture("exif-south-west.jpg"), folder + "/photos/a.JPG");
    const std::string command =
        "cd '" + folder + "' && zip -q -X -0 -P secret encrypted.zip photos/a.JPG";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto pictureSize = fs::file_size(folder + "/photos/a.JPG");

    for (const std::string& path : {marked, folder + "/encrypted.zip"}) {
        SCOPED_TRACE(path);
        auto archive = zip::ArchiveReader::open(path);
        ASSERT_NE(archive, nullptr);
        auto source = std::dynamic_pointer_cast<ImageZipSource>(
            ImageRefPool::getArchiveEntry(entryNamed(archive, "photos/a.JPG")));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->fileSize(), pictureSize);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(source->load(), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "[ImageZipSource Error]: encryptedEntry\n");
        EXPECT_EQ(source->pixelSize(), PixelSize(0, 0));
        EXPECT_TRUE(source->decode(0, 32).isNull());
    }
}

TEST(FactoryTest, OneReferencePerPathWhileHeld) {
    const std::string folder = testing::scratchFolder();
    const std::string path = folder + "/p.jpg";
    fs::copy_file(testing::fixture("plain.jpg"), path);
    auto first = ImageRefPool::getLocal(path, ImageRefType::jpeg);
    ASSERT_NE(first, nullptr);
    const auto size = first->fileSize();
    EXPECT_EQ(size, fs::file_size(path));
    std::ofstream(path, std::ios::app) << "more bytes";
    // A registered picture is returned unchanged, its size not refreshed.
    EXPECT_EQ(ImageRefPool::getLocal(path, ImageRefType::jpeg), first);
    EXPECT_EQ(first->fileSize(), size);
    first.reset();
    auto again = ImageRefPool::getLocal(path, ImageRefType::jpeg);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->fileSize(), fs::file_size(path));
}

TEST(FactoryTest, KindFollowsTheTypeNotTheExtension) {
    const std::string folder = testing::scratchFolder();
    auto svg =
        ImageRefPool::get(folder + "/x.png", ImageRefType::svg, 0, std::nullopt, std::nullopt);
    EXPECT_NE(std::dynamic_pointer_cast<ImageSVG>(svg), nullptr);
    auto bitmap =
        ImageRefPool::get(folder + "/y.svg", ImageRefType::png, 0, std::nullopt, std::nullopt);
    EXPECT_NE(std::dynamic_pointer_cast<ImageSource>(bitmap), nullptr);
}

TEST(FactoryTest, OnlyPictureFilesArePictures) {
    const std::string folder = testing::scratchFolder();
    std::ofstream(folder + "/a.zip") << "PK";
    fs::create_directory(folder + "/d.jpg");
    EXPECT_EQ(ImageRefPool::getIfPicture(folder + "/d.jpg"), nullptr);
    EXPECT_EQ(ImageRefPool::getIfPicture(folder + "/a.zip"), nullptr);
    EXPECT_EQ(ImageRefPool::getIfPicture(folder + "/missing.jpg"), nullptr);
    EXPECT_EQ(ImageRefPool::getLocal(folder + "/missing.jpg", ImageRefType::jpeg), nullptr);
}

}  // namespace
}  // namespace gm::imaging
