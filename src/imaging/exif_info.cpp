// SPDX-License-Identifier: MIT
#include "imaging/exif_info.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "foundation/utilities.h"
#include "imaging/saturating.h"
#include "platform/map/tile_math.h"

namespace gm::imaging {
namespace {

using platform::findDictionary;
using platform::findProperty;
using platform::PropertyMap;
using platform::PropertyValue;

// EXIF flash codes whose "fired" bit is set.
constexpr std::array<int, 18> kFlashFired{1,  5,  7,  9,  13, 15, 25, 29, 31,
                                          65, 69, 71, 73, 77, 79, 89, 93, 95};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The reverse search's `base()` points one past the last character that is not white space. For a
// text of white space alone `begin` is the text's end and `end` its start, hence the test before a
// string is built from them.
std::string trimmed(const std::string& text) {
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// The shortest text that reads back as the same number, with a fraction digit for whole ones.
std::string numberText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return {};
    std::string text(buffer, end);
    // 3 comes out as "3" and becomes "3.0"; "2.8" and a text with an exponent, such as "1e+20",
    // stay as they are, and so do "inf" and "nan".
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// The whole text must be one number, fractions included: "2.8" gives 2.8, "50 mm" nothing, since
// the parse stops before the end. `from_chars` takes no leading plus sign, so it is skipped first;
// an empty text or a lone "+" gives nothing. "inf" and "nan" do parse, which is why callers test
// for finite values.
std::optional<double> parseWholeNumber(const std::string& text) {
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

// EXIF dates are written "yyyy:MM:dd HH:mm:ss" in the camera's (taken as the local) time.
std::optional<Date> parseExifDate(const std::string& text) {
    return foundation::parseDate(text, "yyyy:MM:dd HH:mm:ss");
}

// Sets `tried` once the key holds a text that is not blank, whether or not it parses as a date. A
// missing dictionary, a missing key or a blank text leaves it alone, so the caller can go on to
// another date.
std::optional<Date> dateOf(const PropertyMap* dictionary, std::string_view key, bool& tried) {
    if (!dictionary) return std::nullopt;
    auto text = ExifInfo::propertyText(findProperty(*dictionary, key));
    if (!text) return std::nullopt;
    tried = true;
    return parseExifDate(*text);
}

// A GPS coordinate with its hemisphere applied: "S" and "W" are negative.
double signedCoordinate(double value, const PropertyValue* reference, char negative) {
    const std::string* ref = reference ? reference->text() : nullptr;
    // Only the first letter counts, in either case. `-std::abs` keeps a value that is already
    // negative from turning positive: both 33.9 and -33.9 with "S" give -33.9. Without a matching
    // reference the value keeps its own sign.
    const bool flip =
        ref && !ref->empty() && (std::toupper(static_cast<unsigned char>((*ref)[0])) == negative);
    return flip ? -std::abs(value) : value;
}

}  // namespace

std::optional<std::string> ExifInfo::propertyText(const PropertyValue* value) {
    if (!value) return std::nullopt;
    if (auto text = value->text()) {
        std::string clean = trimmed(*text);
        if (clean.empty()) return std::nullopt;
        return clean;
    }
    double number = 0;
    if (value->numberValue(number)) return numberText(number);
    return std::nullopt;
}

std::optional<double> ExifInfo::propertyNumber(const PropertyValue* value) {
    if (!value) return std::nullopt;
    double number = 0;
    // A text is parsed untrimmed, unlike in `propertyText`: " 2.8" gives nothing.
    if (value->numberValue(number)) return number;
    if (auto text = value->text()) return parseWholeNumber(*text);
    return std::nullopt;
}

// The EXIF dictionary must be read before the TIFF one: `readExif` assigns `dateTime` even when it
// finds no date, and `readTiff` relies on `_exifDateSeen` to know whether it may fill it in.
ExifInfo::ExifInfo(const PropertyMap& properties) {
    readTopLevel(properties);
    if (auto dictionary = findDictionary(properties, platform::property::exifDictionary)) {
        readExif(*dictionary);
    }
    if (auto dictionary = findDictionary(properties, platform::property::tiffDictionary)) {
        readTiff(*dictionary);
    }
    if (auto dictionary = findDictionary(properties, platform::property::gpsDictionary)) {
        readGps(*dictionary);
    }
}

void ExifInfo::readTopLevel(const PropertyMap& properties) {
    // A missing value or one that is not an integer counts as 0, so `pixelSize` is always filled
    // in.
    auto integerOf = [&](std::string_view key) -> std::int64_t {
        auto value = findProperty(properties, key);
        return value && value->integer() ? *value->integer() : 0;
    };
    pixelWidth = integerOf(platform::property::pixelWidth);
    pixelHeight = integerOf(platform::property::pixelHeight);
    pixelSize = std::to_string(pixelWidth) + " \u2715 " + std::to_string(pixelHeight);
    colorModel = propertyText(findProperty(properties, platform::property::colorModel));
    auto profile = findProperty(properties, platform::property::profileName);
    // With both present they are joined by a space: "RGB" and "Display P3" give "RGB Display P3".
    // Either one alone is shown by itself.
    if (profile && profile->text()) {
        // The profile name is taken as it stands, untrimmed.
        colorModel = colorModel ? *colorModel + " " + *profile->text() : *profile->text();
    }
}

void ExifInfo::readExif(const PropertyMap& dictionary) {
    exif = dictionary;
    auto text = [&](std::string_view key) { return propertyText(findProperty(dictionary, key)); };
    auto number = [&](std::string_view key) {
        return propertyNumber(findProperty(dictionary, key));
    };
    const auto date = text("DateTimeOriginal");
    // Any text that is not blank counts, even one that is no valid date: `dateTime` holds the text
    // as written and is not parsed here.
    _exifDateSeen = date.has_value();
    dateTime = date;
    lensMake = text("LensMake");
    lensModel = text("LensModel");
    // An aperture or focal length of 0 or less (or none that is a number) is not known.
    auto positive = [](std::optional<double> value) {
        return value && std::isfinite(*value) && *value > 0 ? value : std::nullopt;
    };
    fNumber = positive(number("FNumber"));
    // The value is expected as a list, whose first number is taken; with an empty list, or a first
    // item that is no number, `ISO` stays absent.
    if (auto iso = findProperty(dictionary, "ISOSpeedRatings"); iso && iso->list()) {
        double first = 0;
        if (!iso->list()->empty() && iso->list()->front().numberValue(first)) ISO = first;
    }
    focalLength = positive(number("FocalLength"));
    exposureTime = number("ExposureTime");
    // Converting a double outside the range of a 64-bit integer is undefined behaviour, as it is
    // for NaN and infinity. The bound lies just below 2^63, about 9.22e18, so whatever passes can
    // be cast.
    if (auto bias = number("ExposureBiasValue");
        bias && std::isfinite(*bias) && std::abs(*bias) < 9.2e18) {
        exposureValue = std::to_string(static_cast<std::int64_t>(*bias)) + " EV";
    }
    // The code must equal one in the table: 9 and 25 turn `flashOn` on, 16 leaves it off. Without
    // a number it keeps its default, false.
    if (auto flash = number("Flash")) {
        flashOn = std::any_of(kFlashFired.begin(), kFlashFired.end(),
                              [&](int code) { return *flash == code; });
    }
    auto balance = findProperty(dictionary, "WhiteBalance");
    // Only an integer 0 means automatic; a missing value gives false, the same as a manual
    // setting.
    autoWB = balance && balance->integer() && *balance->integer() == 0;
}

void ExifInfo::readTiff(const PropertyMap& dictionary) {
    tiff = dictionary;
    auto text = [&](std::string_view key) { return propertyText(findProperty(dictionary, key)); };
    // Skipped when an EXIF date was seen, so that this one does not replace it.
    if (!_exifDateSeen) dateTime = text("DateTime");
    make = text("Make");
    makeModel = text("Model");
    software = text("Software");
    artist = text("Artist");
    copyright = text("Copyright");
}

void ExifInfo::readGps(const PropertyMap& dictionary) {
    auto latitude = propertyNumber(findProperty(dictionary, "Latitude"));
    auto longitude = propertyNumber(findProperty(dictionary, "Longitude"));
    // One coordinate without the other is no position: both `gps` and `gpsOffGlobe` stay absent.
    if (!latitude || !longitude) return;
    const GpsPosition position{
        signedCoordinate(*latitude, findProperty(dictionary, "LatitudeRef"), 'S'),
        signedCoordinate(*longitude, findProperty(dictionary, "LongitudeRef"), 'W'),
    };
    // Tested after the hemisphere is applied, and at most one of the two fields is set: a latitude
    // of 95 with "S" becomes -95 and goes to `gpsOffGlobe`.
    if (platform::isOnGlobe({position.latitude, position.longitude})) {
        gps = position;
    } else {
        gpsOffGlobe = position;
    }
}

// Picks between the dates as the constructor does for `dateTime`, but parses the choice: for a
// malformed EXIF date this returns nothing, while `dateTime` still holds its text.
std::optional<Date> ExifInfo::shootDate(const PropertyMap& properties) {
    bool tried = false;
    auto exifDate = dateOf(findDictionary(properties, platform::property::exifDictionary),
                           "DateTimeOriginal", tried);
    // A present but malformed EXIF date is final: the TIFF date is not tried then.
    if (tried) return exifDate;
    // Reached when the EXIF date is missing or blank; what this call writes to `tried` is not read
    // again.
    return dateOf(findDictionary(properties, platform::property::tiffDictionary), "DateTime",
                  tried);
}

}  // namespace gm::imaging
