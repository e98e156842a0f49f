// SPDX-License-Identifier: MIT
// The inspector's rows: sizes, exposure texts, and the rows of a fixture with known EXIF.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "solo/inspector_rows.h"

using namespace gm::solo;
using gm::imaging::ExifInfo;
namespace property = gm::platform::property;
using gm::platform::PropertyMap;

namespace {

TEST(FileSizeText, KilobytesUpToAndIncluding1024ThenMegabytes) {
    EXPECT_EQ(fileSizeText(500), "0.49 Kb");
    EXPECT_EQ(fileSizeText(1048576), "1024.00 Kb");
    EXPECT_EQ(fileSizeText(2000000), "1.91 Mb");
    EXPECT_EQ(fileSizeText(0), "0.00 Kb");
}

TEST(ExposureTimeText, FractionsUpToOneSecondWholeSecondsAbove) {
    EXPECT_EQ(exposureTimeText(0.004), "1/250s");
    EXPECT_EQ(exposureTimeText(1), "1/1s");
    EXPECT_EQ(exposureTimeText(2), "2s");
    EXPECT_EQ(exposureTimeText(0.3), "1/3s");
    // No "1/inf s" for a time of 0, nor anything for a negative one.
    EXPECT_EQ(exposureTimeText(0), std::nullopt);
    EXPECT_EQ(exposureTimeText(-1), std::nullopt);
    // Nor for an endless time, or one too short for its reciprocal to be a number.
    EXPECT_EQ(exposureTimeText(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(exposureTimeText(1e-320), std::nullopt);
    EXPECT_EQ(exposureTimeText(1 / 4294967295.0), "1/4294967295s");
}

PropertyMap withExif(PropertyMap exif, PropertyMap tiff = {}) {
    PropertyMap map{{"PixelWidth", 64}, {"PixelHeight", 48}};
    if (!exif.empty()) map[std::string(property::exifDictionary)] = std::move(exif);
    if (!tiff.empty()) map[std::string(property::tiffDictionary)] = std::move(tiff);
    return map;
}

TEST(ExposureLine, JoinsThePresentParts) {
    EXPECT_EQ(exposureLine(ExifInfo(withExif({{"FNumber", 0.0}, {"Flash", 1}}))), "[\u26A1\uFE0E]");
    EXPECT_EQ(exposureLine(ExifInfo(withExif(
                  {{"ExposureTime", 0.0}, {"ISOSpeedRatings", gm::platform::PropertyList{100}}}))),
              "ISO:100");
    EXPECT_EQ(exposureLine(ExifInfo(withExif({{"ExposureTime", 0.0}}))), std::nullopt);
    // A focal length of 0 or less is not known, and no focal length is cut short, however long.
    EXPECT_EQ(exposureLine(ExifInfo(withExif({{"FocalLength", -1.0}}))), std::nullopt);
    EXPECT_EQ(exposureLine(ExifInfo(withExif({{"FocalLength", 0.0}}))), std::nullopt);
    const auto huge = exposureLine(ExifInfo(withExif({{"FocalLength", 1e300}})));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->size(), 301u + 2u);
    EXPECT_EQ(huge->substr(0, 4), "1000");
    EXPECT_EQ(huge->substr(huge->size() - 2), "mm");
}

TEST(ExifRows, TiffOnlyGivesCameraArtistCopyrightSoftwareButNoExposure) {
    const auto rows = exifRows(ExifInfo(withExif(
        {}, {{"Make", "Maker"}, {"Artist", "Me"}, {"Copyright", "(c) Me"}, {"Software", "Sw"}})));
    std::vector<std::string> labels;
    for (const auto& row : rows) labels.push_back(row.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Pixel Size", "Artist", "Copyright", "Camera",
                                                "Software"}));
    EXPECT_EQ(rows[3].value, "Maker ");  // the make and one blank without a model
}

// A capture date that names no date is still shown as the text the picture gives, and an EXIF
// one, well formed or not, is the one shown over the TIFF date.
TEST(ExifRows, TheDateRowShowsTheTextAsGivenWhetherOrNotItIsADate) {
    const PropertyMap tiffDate{{"DateTime", "2020:01:02 03:04:05"}};
    for (const char* text : {"2019-06-30 garbage", "-001:13:45 25:61:61", "0000:00:00 00:00:00",
                             "2019:06:30 12:34:56"}) {
        const auto rows = exifRows(ExifInfo(withExif({{"DateTimeOriginal", text}}, tiffDate)));
        const auto date = std::find_if(rows.begin(), rows.end(),
                                       [](const InspectorRow& row) { return row.label == "Date"; });
        ASSERT_NE(date, rows.end()) << text;
        EXPECT_EQ(date->value, text);
    }
}

TEST(InspectorFacts, RowsOfAFixtureWithKnownExif) {
    const std::string path = gm::imaging::testing::fixture("exif-south-west.jpg");
    auto picture = gm::imaging::ImageRefPool::getIfPicture(path);
    ASSERT_TRUE(picture);
    const auto facts = inspectorFacts(*picture);
    EXPECT_EQ(facts.name, "exif-south-west.jpg");
    ASSERT_GE(facts.rows.size(), 7u);
    EXPECT_EQ(facts.rows[0], (InspectorRow{"Path", gm::imaging::testing::imageFixtures()}));
    EXPECT_EQ(facts.rows[1].label, "File Size");
    const std::vector<InspectorRow> expected{
        {"Pixel Size", "64 \u2715 48"},
        {"Date", "2019:06:30 12:34:56"},
        {"Artist", "A. Photographer"},
        {"Camera", "Short-Lens Camera Co Model 7"},
        {"", "F 2.8    50mm    1/250s    ISO:400    [WB]    [\u26A1\uFE0E]"},
    };
    for (const auto& row : expected) {
        EXPECT_NE(std::find(facts.rows.begin(), facts.rows.end(), row), facts.rows.end())
            << row.label << ": " << row.value;
    }
    ASSERT_TRUE(facts.gps);
    EXPECT_NEAR(facts.gps->latitude, -(33 + 51 / 60.0 + 54 / 3600.0), 1e-6);
    EXPECT_NEAR(facts.gps->longitude, -(151 + 12 / 60.0 + 36 / 3600.0), 1e-6);
}

// Numbers past 2^31 show whole, not as "-1mm" or not at all; a position off the globe shows as
// the picture states it, marked, in a GPS row, and gives the map no place.
TEST(InspectorFacts, LargeNumbersShowWholeAndAPositionOffTheGlobeHasNoMap) {
    const std::string path = gm::imaging::testing::pictureWithExif(
        "large-numbers.jpg", {
                                 "Exif.Photo.FocalLength Rational 4294967295/1",
                                 "Exif.Photo.FNumber Rational 4294967295/1",
                                 "Exif.Photo.ExposureTime Rational 4294967295/1",
                                 "Exif.GPSInfo.GPSLatitudeRef N",
                                 "Exif.GPSInfo.GPSLatitude 999/1 0/1 0/1",
                                 "Exif.GPSInfo.GPSLongitudeRef W",
                                 "Exif.GPSInfo.GPSLongitude 999/1 0/1 0/1",
                             });
    auto picture = gm::imaging::ImageRefPool::getIfPicture(path);
    ASSERT_TRUE(picture);
    const auto facts = inspectorFacts(*picture);
    const std::vector<InspectorRow> expected{
        {"", "F 4294967295.0    4294967295mm    4294967295s"},
        {"GPS", "999.0000\u00B0 N, 999.0000\u00B0 W (out of range)"},
    };
    for (const auto& row : expected) {
        EXPECT_NE(std::find(facts.rows.begin(), facts.rows.end(), row), facts.rows.end())
            << row.label << ": " << row.value;
    }
    EXPECT_FALSE(facts.gps);
}

TEST(InspectorFacts, AnUnreadablePictureOrADamagedExifBlockKeepsOnlyPathAndFileSize) {
    // The damaged block sits in a copy of the fixture with known EXIF and a position.
    for (const char* name : {"zero-bytes.jpg", "exif-damaged.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = gm::imaging::testing::fixture(name);
        auto picture = gm::imaging::ImageRefPool::getIfPicture(path);
        ASSERT_TRUE(picture);
        const auto facts = inspectorFacts(*picture);
        ASSERT_EQ(facts.rows.size(), 2u);
        EXPECT_EQ(facts.rows[0].label, "Path");
        EXPECT_EQ(facts.rows[1].label, "File Size");
        EXPECT_FALSE(facts.gps);
    }
}

}  // namespace
