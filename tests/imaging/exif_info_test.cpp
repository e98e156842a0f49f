// SPDX-License-Identifier: MIT
#include "imaging/exif_info.h"

#include <gtest/gtest.h>

#include <ctime>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"

namespace gm::imaging {
namespace {

using platform::PropertyList;
using platform::PropertyMap;
using platform::PropertyValue;

// Checks how ExifInfo turns a picture's property dictionary into the values to show, and how it
// finds the shoot date. Some tests build the dictionary by hand, with withExif wrapping the Exif
// entries. Others read it from a real file, either a fixture or a picture with tags written for
// the case, opened through ImageRefPool and asked for properties(0). The hand-made ones pin down
// the rules for single values; the files also cover how stored number types and GPS references
// arrive in the dictionary.
PropertyMap withExif(PropertyMap exif) {
    return PropertyMap{{"{Exif}", std::move(exif)}};
}

// Breaks a date into local calendar fields, so a test can compare them with the text of the tag in
// whatever time zone it runs. It goes through system_clock, so it suits only dates that clock can
// hold. tm_year counts from 1900 and tm_mon from 0.
std::tm localParts(Date date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// Pixel sizes fall back to 0 and still give a text, while the other values stay absent. The
// conditions are joined by ||, so a single unexpected value fails the check.
TEST(ExifInfoTest, EmptyDictionaryGivesEmptyValues) {
    const ExifInfo info(PropertyMap{});
    EXPECT_EQ(info.pixelWidth, 0);
    EXPECT_EQ(info.pixelSize, "0 \u2715 0");
    EXPECT_FALSE(info.colorModel || info.dateTime || info.exif || info.tiff || info.gps);
    EXPECT_FALSE(info.flashOn || info.autoWB);
}

TEST(ExifInfoTest, TextsAreTrimmedAndBlankOnesAbsent) {
    // A text of nothing but blanks counts as no value, not as an empty one.
    EXPECT_FALSE(ExifInfo(withExif({{"LensModel", "   "}})).lensModel);
    EXPECT_EQ(ExifInfo(withExif({{"LensModel", "  50mm f/1.8 \n"}})).lensModel, "50mm f/1.8");
    // propertyText takes a pointer, and the cast to a const reference allows the address of a
    // temporary to be taken. The temporary lives until the whole comparison ends, so the pointer
    // stays valid during the call. A whole double keeps its decimal, "3.0" and not "3".
    EXPECT_EQ(ExifInfo::propertyText(&static_cast<const PropertyValue&>(PropertyValue(3.0))),
              "3.0");
    EXPECT_EQ(ExifInfo::propertyText(&static_cast<const PropertyValue&>(PropertyValue(2.5))),
              "2.5");
}

TEST(ExifInfoTest, ColourModelJoinsTheProfileName) {
    EXPECT_EQ(
        ExifInfo(PropertyMap{{"ColorModel", "RGB"}, {"ProfileName", "Display P3"}}).colorModel,
        "RGB Display P3");
    // Without a colour model the profile name stands alone, with no leading space.
    EXPECT_EQ(ExifInfo(PropertyMap{{"ProfileName", "Display P3"}}).colorModel, "Display P3");
}

TEST(ExifInfoTest, ExposureValuesFollowTheirRules) {
    // One Exif entry and all four values expected from it, so each row also shows that the entry
    // leaves the other three at their defaults.
    struct Case {
        PropertyMap exif;
        std::optional<double> fNumber;
        std::optional<std::string> exposure;
        bool flash;
        bool autoWB;
    };
    // An aperture of 0 is no value, and one given as text is still read as a number. The lowest
    // bit of Flash tells whether it fired: 16 has it clear, 25 (16 + 8 + 1) has it set. Exposure
    // bias is cut towards zero, so 1.7 gives "1 EV" and -0.7 gives "0 EV" without a minus sign;
    // 1e300 gives no text. White balance is automatic only when the tag is present and 0.
    const Case cases[] = {
        {{{"FNumber", 0.0}}, std::nullopt, std::nullopt, false, false},
        {{{"FNumber", "2.8"}}, 2.8, std::nullopt, false, false},
        {{{"Flash", 16}}, std::nullopt, std::nullopt, false, false},
        {{{"Flash", 25}}, std::nullopt, std::nullopt, true, false},
        {{{"ExposureBiasValue", 0.0}}, std::nullopt, "0 EV", false, false},
        {{{"ExposureBiasValue", 1.7}}, std::nullopt, "1 EV", false, false},
        {{{"ExposureBiasValue", -0.7}}, std::nullopt, "0 EV", false, false},
        {{{"ExposureBiasValue", -2}}, std::nullopt, "-2 EV", false, false},
        {{{"ExposureBiasValue", 1e300}}, std::nullopt, std::nullopt, false, false},
        {{{"WhiteBalance", 1}}, std::nullopt, std::nullopt, false, false},
        {{{"WhiteBalance", 0}}, std::nullopt, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        const ExifInfo info(withExif(c.exif));
        EXPECT_EQ(info.fNumber, c.fNumber);
        EXPECT_EQ(info.exposureValue, c.exposure);
        EXPECT_EQ(info.flashOn, c.flash);
        EXPECT_EQ(info.autoWB, c.autoWB);
    }
}

// The tag is expected to be a list: an empty list gives no value, and neither does a bare 400
// outside one.
TEST(ExifInfoTest, IsoIsTheFirstOfAList) {
    EXPECT_EQ(ExifInfo(withExif({{"ISOSpeedRatings", PropertyList{400, 800}}})).ISO, 400);
    EXPECT_FALSE(ExifInfo(withExif({{"ISOSpeedRatings", PropertyList{}}})).ISO);
    EXPECT_FALSE(ExifInfo(withExif({{"ISOSpeedRatings", 400}})).ISO);
}

// The Exif date takes precedence by being present, not by being readable: once DateTimeOriginal
// exists, the TIFF date is not used as a fallback.
TEST(ExifInfoTest, MalformedExifDateHidesTheTiffDate) {
    const PropertyMap properties{
        {"{Exif}", PropertyMap{{"DateTimeOriginal", "2019-06-30 garbage"}}},
        {"{TIFF}", PropertyMap{{"DateTime", "2020:01:02 03:04:05"}}},
    };
    EXPECT_FALSE(ExifInfo::shootDate(properties));
    // Its text is still shown, and it still hides the TIFF date.
    EXPECT_EQ(ExifInfo(properties).dateTime, "2019-06-30 garbage");
    // The same TIFF date without the Exif entry is found, which shows that the Exif text alone hid
    // it above.
    const PropertyMap tiffOnly{{"{TIFF}", PropertyMap{{"DateTime", "2020:01:02 03:04:05"}}}};
    ASSERT_TRUE(ExifInfo::shootDate(tiffOnly));
    EXPECT_EQ(localParts(*ExifInfo::shootDate(tiffOnly)).tm_year, 120);
}

TEST(ExifInfoTest, ShootDatesOutsideTheYearsOneToNineThousandNineHundredNinetyNineAreNone) {
    struct Case {
        const char* text;
        bool isDate;
    };
    const Case cases[] = {
        {"0000:01:01 00:00:00", false},    {"0001:01:01 00:00:00", true},
        {"9999:12:31 23:59:59", true},     {"10000:01:01 00:00:00", false},
        {"2070000:01:01 00:00:00", false},
    };
    // Both ends of the range are tried from inside and outside: years 1 and 9999 pass, 0 and 10000
    // do not.
    for (const Case& c : cases) {
        EXPECT_EQ(ExifInfo::shootDate(withExif({{"DateTimeOriginal", c.text}})).has_value(),
                  c.isDate)
            << c.text;
    }
    // The far years keep their order around dates the system clock could not hold.
    const auto dateOf = [](const char* text) {
        // Dereferenced unchecked, so it may be given only texts that are valid dates.
        return *ExifInfo::shootDate(withExif({{"DateTimeOriginal", text}}));
    };
    // A system clock counting 64-bit nanoseconds spans roughly the years 1677 to 2262. Both dates
    // here lie before that span and both on the next line after it, so clamping to its ends would
    // make each pair equal and wrapping could reverse it.
    EXPECT_LT(dateOf("0001:01:01 00:00:00"), dateOf("1600:01:01 00:00:00"));
    EXPECT_LT(dateOf("2300:01:01 00:00:00"), dateOf("9999:12:31 23:59:59"));
}

TEST(ExifInfoTest, GpsNeedsBothCoordinatesAndHonoursTheHemispheres) {
    EXPECT_FALSE(ExifInfo(PropertyMap{{"{GPS}", PropertyMap{{"Latitude", 10.0}}}}).gps);
    // With no hemisphere reference in the dictionary, the coordinates keep the sign they have.
    const ExifInfo north(
        PropertyMap{{"{GPS}", PropertyMap{{"Latitude", 10.0}, {"Longitude", 20.0}}}});
    ASSERT_TRUE(north.gps);
    EXPECT_EQ(north.gps->latitude, 10.0);
    EXPECT_EQ(north.gps->longitude, 20.0);
}

TEST(ExifInfoTest, GpsDegreesCountOnlyWhenStoredAsNumbers) {
    // The two coordinates are compared only when `positioned` is true.
    struct Case {
        const char* fixture;
        bool positioned;
        double latitude;
        double longitude;
    };
    // Degrees, minutes and seconds add up to decimal degrees, negative for south and west: 33° 51'
    // 54" S is -(33 + 0.85 + 0.015) = -33.865, and 151° 12' 36" W is -(151 + 0.2 + 0.01) =
    // -151.21.
    const Case cases[] = {
        {"exif-south-west.jpg", true, -(33 + 51 / 60.0 + 54 / 3600.0),
         -(151 + 12 / 60.0 + 36 / 3600.0)},
        {"exif-gps-integers.jpg", true, 52 + 50 / 60.0 + 34 / 3600.0, 8 + 45 / 60.0 + 10 / 3600.0},
        // Text-typed degrees would otherwise be read character by character.
        {"exif-gps-text.jpg", false, 0, 0},
    };
    for (const auto& c : cases) {
        // The cast gives null both for no picture and for a reference of another kind, so the one
        // check below covers both.
        auto source = std::dynamic_pointer_cast<ImageSource>(
            ImageRefPool::getIfPicture(testing::fixture(c.fixture)));
        ASSERT_NE(source, nullptr) << c.fixture;
        auto properties = source->properties(0);
        ASSERT_TRUE(properties) << c.fixture;
        const ExifInfo info(*properties);
        // This has to stop the test on a mismatch, because the lines below dereference the
        // position.
        ASSERT_EQ(info.gps.has_value(), c.positioned) << c.fixture;
        if (!c.positioned) continue;
        EXPECT_NEAR(info.gps->latitude, c.latitude, 1e-9) << c.fixture;
        EXPECT_NEAR(info.gps->longitude, c.longitude, 1e-9) << c.fixture;
    }
}

// The property dictionary read from a copy of the plain picture with the given tags written.
PropertyMap propertiesWithExif(const std::vector<std::string>& sets) {
    auto source = std::dynamic_pointer_cast<ImageSource>(
        ImageRefPool::getIfPicture(testing::pictureWithExif("tags.jpg", sets)));
    if (!source) return {};
    auto properties = source->properties(0);
    // Returns a copy, so the result does not depend on the source, which is released here. A
    // picture that cannot be read gives an empty map instead.
    return properties ? *properties : PropertyMap{};
}

// An unsigned rational past 2^31 is the number it states, not a negative one (4294967295/1 is no
// -1); a huge denominator divides as stated and a zero one gives no value; a signed rational
// keeps its sign, and one its type cannot hold is no value. Whole numbers keep their sign or
// their whole unsigned range alike.
TEST(ExifInfoTest, NumbersReadOverTheirTypesWholeRange) {
    struct Case {
        // The tag's key, its stored type and its value, as the fixture helper writes them.
        const char* set;
        const char* key;
        std::optional<double> number;
    };
    // 2147483648/2 has a numerator of 2^31, which would turn negative in a signed 32-bit number.
    // -2147483648/-1 would be 2147483648, one more than such a number holds, so it gives no value.
    const Case cases[] = {
        {"Exif.Photo.FocalLength Rational 4294967295/1", "FocalLength", 4294967295.0},
        {"Exif.Photo.FNumber Rational 4294967295/1", "FNumber", 4294967295.0},
        {"Exif.Photo.ExposureTime Rational 4294967295/1", "ExposureTime", 4294967295.0},
        {"Exif.Photo.ExposureTime Rational 1/4294967295", "ExposureTime", 1 / 4294967295.0},
        {"Exif.Photo.FocalLength Rational 4294967295/4294967295", "FocalLength", 1.0},
        {"Exif.Photo.FocalLength Rational 2147483648/2", "FocalLength", 1073741824.0},
        {"Exif.Photo.FocalLength Rational 50/0", "FocalLength", std::nullopt},
        {"Exif.Photo.ExposureBiasValue SRational 7/-10", "ExposureBiasValue", -0.7},
        {"Exif.Photo.ExposureBiasValue SRational -2147483648/1", "ExposureBiasValue",
         -2147483648.0},
        {"Exif.Photo.ExposureBiasValue SRational -2147483648/-1", "ExposureBiasValue",
         std::nullopt},
        {"Exif.Photo.Flash Long 4294967295", "Flash", 4294967295.0},
        {"Exif.Photo.WhiteBalance SByte -1", "WhiteBalance", -1.0},
        {"Exif.Photo.WhiteBalance SShort -32768", "WhiteBalance", -32768.0},
    };
    for (const auto& c : cases) {
        const PropertyMap properties = propertiesWithExif({c.set});
        const PropertyMap* exif = platform::findDictionary(properties, "{Exif}");
        const auto number =
            exif ? ExifInfo::propertyNumber(platform::findProperty(*exif, c.key)) : std::nullopt;
        // The comparison is exact, with no tolerance: 32-bit whole numbers fit a double without
        // loss, and the expected fractions come from a single division too.
        EXPECT_EQ(number, c.number) << c.set;
    }
    // The values the inspector shows come through whole.
    const ExifInfo info(propertiesWithExif({"Exif.Photo.FocalLength Rational 4294967295/1",
                                            "Exif.Photo.FNumber Rational 4294967295/1",
                                            "Exif.Photo.ExposureTime Rational 4294967295/1"}));
    EXPECT_EQ(info.focalLength, 4294967295.0);
    EXPECT_EQ(info.fNumber, 4294967295.0);
    EXPECT_EQ(info.exposureTime, 4294967295.0);
}

// A latitude past ±90° or a longitude past ±180° is no place: such a position is kept as stated,
// apart from the one a map may show. Degrees past 2^31 are read whole, not wrapped into range.
TEST(ExifInfoTest, OnlyAPositionOnTheGlobeIsAPlace) {
    struct Case {
        const char* latitude;  // reference, then degrees, minutes and seconds
        const char* longitude;
        // Decides which of gps and gpsOffGlobe must hold the position; the other must be empty.
        bool onGlobe;
        double expectedLatitude;
        double expectedLongitude;
    };
    // One second of arc, used to step just past a limit: 90° 0' 1" is about 90.00028°.
    const double second = 1 / 3600.0;
    // The limits themselves still count as on the globe, so exactly 90 and 180 pass in either
    // hemisphere. One coordinate out of range is enough to rule out the whole position.
    const Case cases[] = {
        {"N 999/1 0/1 0/1", "W 999/1 0/1 0/1", false, 999, -999},
        {"N 90/1 0/1 0/1", "E 180/1 0/1 0/1", true, 90, 180},
        {"S 90/1 0/1 0/1", "W 180/1 0/1 0/1", true, -90, -180},
        {"N 90/1 0/1 1/1", "E 0/1 0/1 0/1", false, 90 + second, 0},
        {"N 0/1 0/1 0/1", "W 180/1 0/1 1/1", false, 0, -(180 + second)},
        {"S 4294967295/1 0/1 0/1", "E 10/1 0/1 0/1", false, -4294967295.0, 10},
        {"N 45/1 30/1 0/1", "E 4294967295/4294967295 0/1 0/1", true, 45.5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + ", " + c.longitude);
        const std::string latitude(c.latitude);
        const std::string longitude(c.longitude);
        // The reference is the first letter and the rest starts after the blank: "N 999/1 0/1 0/1"
        // splits into "N" and "999/1 0/1 0/1".
        const ExifInfo info(propertiesWithExif({
            "Exif.GPSInfo.GPSLatitudeRef " + latitude.substr(0, 1),
            "Exif.GPSInfo.GPSLatitude " + latitude.substr(2),
            "Exif.GPSInfo.GPSLongitudeRef " + longitude.substr(0, 1),
            "Exif.GPSInfo.GPSLongitude " + longitude.substr(2),
        }));
        EXPECT_EQ(info.gps.has_value(), c.onGlobe);
        EXPECT_EQ(info.gpsOffGlobe.has_value(), !c.onGlobe);
        const auto& position = c.onGlobe ? info.gps : info.gpsOffGlobe;
        ASSERT_TRUE(position);
        EXPECT_NEAR(position->latitude, c.expectedLatitude, 1e-9);
        EXPECT_NEAR(position->longitude, c.expectedLongitude, 1e-9);
    }
    // A coordinate given as a text that spells no finite number is no place either.
    const ExifInfo nan(
        PropertyMap{{"{GPS}", PropertyMap{{"Latitude", "nan"}, {"Longitude", 20.0}}}});
    // NaN compares false with every limit, so a test for "greater than 90" alone would not catch
    // it.
    EXPECT_FALSE(nan.gps);
    EXPECT_TRUE(nan.gpsOffGlobe);
}

TEST(ExifInfoTest, ReadsTheFixturesKnownValues) {
    auto source = std::dynamic_pointer_cast<ImageSource>(
        ImageRefPool::getIfPicture(testing::fixture("exif-south-west.jpg")));
    ASSERT_NE(source, nullptr);
    auto properties = source->properties(0);
    ASSERT_TRUE(properties);
    const ExifInfo info(*properties);
    EXPECT_EQ(info.pixelSize, "64 \u2715 48");
    EXPECT_EQ(info.colorModel, "RGB");
    EXPECT_EQ(info.make, "Short-Lens Camera Co");
    EXPECT_EQ(info.makeModel, "Model 7");
    EXPECT_EQ(info.artist, "A. Photographer");
    EXPECT_EQ(info.dateTime, "2019:06:30 12:34:56");
    EXPECT_EQ(info.lensModel, "Lens 50mm");
    EXPECT_DOUBLE_EQ(*info.fNumber, 2.8);
    EXPECT_EQ(info.ISO, 400);
    EXPECT_DOUBLE_EQ(*info.focalLength, 50);
    // The exposure time stays a number of seconds, 1/250 = 0.004.
    EXPECT_DOUBLE_EQ(*info.exposureTime, 1.0 / 250);
    EXPECT_EQ(info.exposureValue, "0 EV");
    EXPECT_TRUE(info.flashOn);
    EXPECT_TRUE(info.autoWB);
    ASSERT_TRUE(info.gps);
    EXPECT_NEAR(info.gps->latitude, -(33 + 51 / 60.0 + 54 / 3600.0), 1e-9);
    EXPECT_NEAR(info.gps->longitude, -(151 + 12 / 60.0 + 36 / 3600.0), 1e-9);
    // Asked of the source itself rather than of ExifInfo, so this also covers the path from file
    // to date.
    auto shot = source->shootDate();
    ASSERT_TRUE(shot);
    const std::tm parts = localParts(*shot);
    // 119 is 2019 - 1900, and month 5 is June as months count from 0.
    EXPECT_EQ(parts.tm_year, 119);
    EXPECT_EQ(parts.tm_mon, 5);
    EXPECT_EQ(parts.tm_mday, 30);
    EXPECT_EQ(parts.tm_hour, 12);
    EXPECT_EQ(parts.tm_min, 34);
}

}  // namespace
}  // namespace gm::imaging
