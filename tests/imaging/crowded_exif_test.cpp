// SPDX-License-Identifier: MIT
// A small JPEG whose EXIF block holds about 2,000 entries in nine directories, with an f-number
// of INT_MIN / -1 and a date out of every range: the properties keep only the tags the program
// reads, the out-of-range f-number shows as absent and the date as the text it is, naming no
// capture date.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "imaging/exif_info.h"
#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"

namespace gm::imaging {
namespace {

constexpr int kFillerPerDirectory = 222;
constexpr int kDirectories = 9;  // IFD0, EXIF, GPS, interoperability, IFD1 and four sub-IFDs
const std::string kBadDate = "-001:13:45 25:61:61";

void put16(std::string& out, std::uint32_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // inline, or an offset
};

// The little-endian TIFF block: nine directories, every one full of unknown LONG[64] entries
// that share one data area, and the pointers that chain them.
std::string crowdedTiff() {
    auto size = [](std::size_t entries) { return std::uint32_t(2 + 12 * entries + 4); };
    std::vector<std::vector<Entry>> dirs(kDirectories);
    const std::size_t extra[kDirectories] = {4, 3, 0, 0, 0, 0, 0, 0, 0};  // pointers, facts
    std::vector<std::uint32_t> at(kDirectories);
    std::uint32_t offset = 8;
    for (int d = 0; d < kDirectories; ++d) {
        at[d] = offset;
        offset += size(kFillerPerDirectory + extra[d]);
    }
    const std::uint32_t fNumberAt = offset, dateAt = offset + 8, subsAt = dateAt + 20,
                        makeAt = subsAt + 16, shared = makeAt + 8;
    dirs[0] = {{0x010f, 2, 6, makeAt},
               {0x014a, 4, 4, subsAt},
               {0x8769, 4, 1, at[1]},
               {0x8825, 4, 1, at[2]}};
    dirs[1] = {{0x829d, 10, 1, fNumberAt}, {0x9003, 2, 20, dateAt}, {0xa005, 4, 1, at[3]}};
    for (int d = 0; d < kDirectories; ++d) {
        const std::uint16_t first = d == 2 ? 0x1000 : d == 3 ? 0x2000 : 0xc000;
        for (int i = 0; i < kFillerPerDirectory; ++i) {
            dirs[d].push_back({std::uint16_t(first + i), 4, 64, shared});
        }
    }
    std::string out = "II*";
    out.push_back('\0');
    put32(out, 8);
    for (int d = 0; d < kDirectories; ++d) {
        put16(out, std::uint32_t(dirs[d].size()));
        for (const Entry& e : dirs[d]) {  // every list is in tag order already
            put16(out, e.tag);
            put16(out, e.type);
            put32(out, e.count);
            put32(out, e.value);
        }
        put32(out, d == 0 ? at[4] : 0);  // IFD0 is followed by IFD1
    }
    put32(out, std::uint32_t(std::numeric_limits<std::int32_t>::min()));
    put32(out, std::uint32_t(-1));
    out += kBadDate;
    out.push_back('\0');
    for (int d = 5; d < 9; ++d) put32(out, at[d]);
    out += std::string("Maker\0\0\0", 8);
    out += std::string(256, '\x01');
    return out;
}

std::string crowdedJpeg() {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(40, 120, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    const std::string app1 = std::string("Exif\0\0", 6) + crowdedTiff();
    std::string segment = "\xff\xe1";
    segment.push_back(char((app1.size() + 2) >> 8));
    segment.push_back(char((app1.size() + 2) & 0xff));
    const std::string bytes = jpeg.toStdString();
    const std::string path = testing::scratchFolder() + "/crowded-exif.jpg";
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string whole = bytes.substr(0, 2) + segment + app1 + bytes.substr(2);
    file.write(whole.data(), qint64(whole.size()));
    return path;
}

TEST(CrowdedExifTest, OnlyTheReadTagsAreKeptAndOutOfRangeValuesAreNoNumberNorDate) {
    auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(crowdedJpeg()));
    ASSERT_NE(source, nullptr);
    const auto properties = source->properties(0);
    ASSERT_TRUE(properties);
    // Every reader of the properties copies them: a dictionary stays as small as the tags the
    // program reads, whatever the block holds.
    for (const auto key : {platform::property::exifDictionary, platform::property::tiffDictionary,
                           platform::property::gpsDictionary}) {
        const auto* dictionary = platform::findDictionary(*properties, key);
        EXPECT_LE(dictionary ? dictionary->size() : 0u, 10u) << key;
    }
    const ExifInfo info(*properties);
    EXPECT_EQ(info.make, "Maker");
    EXPECT_FALSE(info.fNumber) << *info.fNumber;
    EXPECT_EQ(info.dateTime, kBadDate);
    EXPECT_FALSE(ExifInfo::shootDate(*properties));
    EXPECT_EQ(source->pixelSize(), PixelSize(64, 48));
}

}  // namespace
}  // namespace gm::imaging
