// SPDX-License-Identifier: MIT
// The EXIF, TIFF and GPS dictionaries of a picture, read with exiv2 and named as the image
// model reads them: IFD0 tags under "{TIFF}", the EXIF sub-IFD under "{Exif}", GPS tags under
// "{GPS}" without their "GPS" prefix, with the position in positive degrees beside its
// hemisphere references. Only the tags the program reads are kept.

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include "platform/files/regular_file.h"
#include "platform/imageio/decoder_backends.h"

namespace gm::platform::imageio {
namespace {

void initExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

std::string trimmedText(std::string text) {
    // EXIF texts are padded with NULs and blanks.
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
    return text;
}

// One whole number of a value. exiv2 keeps signed bytes as unsigned ones (-1 as 255): they take
// their sign back here. A long holds every other 32-bit value, signed or not.
std::int64_t integerAt(const Exiv2::Value& value, long index) {
    const long number = value.toLong(index);
    if (value.typeId() == Exiv2::signedByte) return static_cast<std::int8_t>(number);
    return number;
}

// One number of a value, unsigned types over their whole range; absent for a zero denominator
// and for a signed quotient the type cannot hold (INT_MIN / -1). exiv2's toRational reads every
// rational as a signed pair, which makes 4294967295/1 into -1, so the unsigned pairs are read
// from the value's own list.
std::optional<double> numberAt(const Exiv2::Value& value, long index) {
    switch (value.typeId()) {
        case Exiv2::unsignedByte:
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong:
        case Exiv2::signedByte:
        case Exiv2::signedShort:
        case Exiv2::signedLong:
            return static_cast<double>(integerAt(value, index));
        case Exiv2::unsignedRational: {
            const auto* list = dynamic_cast<const Exiv2::URationalValue*>(&value);
            if (!list || index < 0 || static_cast<std::size_t>(index) >= list->value_.size())
                return std::nullopt;
            const Exiv2::URational r = list->value_[static_cast<std::size_t>(index)];
            if (r.second == 0) return std::nullopt;
            // Divided in double precision: toFloat would round to single precision first.
            return static_cast<double>(r.first) / static_cast<double>(r.second);
        }
        case Exiv2::signedRational: {
            const Exiv2::Rational r = value.toRational(index);
            if (r.second == 0) return std::nullopt;
            const double quotient = static_cast<double>(r.first) / static_cast<double>(r.second);
            if (quotient > std::numeric_limits<std::int32_t>::max() ||
                quotient < std::numeric_limits<std::int32_t>::min()) {
                return std::nullopt;
            }
            return quotient;
        }
        default:
            return std::nullopt;
    }
}

std::optional<PropertyValue> scalarOf(const Exiv2::Value& value, long index) {
    switch (value.typeId()) {
        case Exiv2::unsignedByte:
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong:
        case Exiv2::signedByte:
        case Exiv2::signedShort:
        case Exiv2::signedLong:
            return PropertyValue(integerAt(value, index));
        case Exiv2::unsignedRational:
        case Exiv2::signedRational:
            if (auto number = numberAt(value, index)) return PropertyValue(*number);
            return std::nullopt;
        case Exiv2::tiffFloat:
        case Exiv2::tiffDouble: {
            const double number = value.toFloat(index);
            if (!std::isfinite(number)) return std::nullopt;
            return PropertyValue(number);
        }
        default:
            return std::nullopt;
    }
}

// One tag's value: text, a number, or a list of numbers; absent for opaque bytes.
std::optional<PropertyValue> valueOf(const Exiv2::Exifdatum& datum, bool alwaysList) {
    const Exiv2::Value& value = datum.value();
    if (value.typeId() == Exiv2::asciiString) return PropertyValue(trimmedText(value.toString()));
    const long count = value.count();
    if (count <= 0) return std::nullopt;
    if (count == 1 && !alwaysList) return scalarOf(value, 0);
    PropertyList list;
    for (long i = 0; i < count && i < 64; ++i) {
        if (auto item = scalarOf(value, i)) list.push_back(*item);
    }
    if (list.empty()) return std::nullopt;
    return PropertyValue(std::move(list));
}

// Degrees, minutes and seconds as one positive number of degrees. Some writers store the
// position as text ("52,00000,50,00000,34,01180"), whose character codes would read as made-up
// degrees: only numeric types give a position (numberAt has none for text).
std::optional<double> degreesOf(const Exiv2::Value& value) {
    if (value.count() < 1) return std::nullopt;
    double degrees = 0;
    double unit = 1;
    for (long i = 0; i < value.count() && i < 3; ++i) {
        const auto part = numberAt(value, i);
        if (!part) return std::nullopt;
        degrees += *part / unit;
        unit *= 60;
    }
    return std::abs(degrees);
}

void addGps(PropertyMap& gps, const Exiv2::Exifdatum& datum) {
    std::string name = datum.tagName();
    if (name.rfind("GPS", 0) == 0) name.erase(0, 3);
    if (name == "Latitude" || name == "Longitude") {
        if (auto degrees = degreesOf(datum.value())) gps[name] = *degrees;
        return;
    }
    if (auto value = valueOf(datum, false)) gps[name] = *value;
}

// The tags the program reads, by exiv2 group. A block may hold thousands of others: they are
// neither converted nor kept, so that what every reader of the properties copies stays small.
bool isReadTag(const std::string& group, const std::string& name) {
    static const std::set<std::pair<std::string, std::string>, std::less<>> read = {
        {"Photo", "DateTimeOriginal"},
        {"Photo", "LensMake"},
        {"Photo", "LensModel"},
        {"Photo", "FNumber"},
        {"Photo", "ISOSpeedRatings"},
        {"Photo", "FocalLength"},
        {"Photo", "ExposureTime"},
        {"Photo", "ExposureBiasValue"},
        {"Photo", "Flash"},
        {"Photo", "WhiteBalance"},
        {"Image", "DateTime"},
        {"Image", "Make"},
        {"Image", "Model"},
        {"Image", "Software"},
        {"Image", "Artist"},
        {"Image", "Copyright"},
        {"Image", "Orientation"},
        {"GPSInfo", "GPSLatitude"},
        {"GPSInfo", "GPSLatitudeRef"},
        {"GPSInfo", "GPSLongitude"},
        {"GPSInfo", "GPSLongitudeRef"},
    };
    return read.count(std::make_pair(group, name)) != 0;
}

PropertyMap dictionariesOf(const Exiv2::ExifData& exif) {
    PropertyMap exifDictionary, tiff, gps;
    for (const auto& datum : exif) {
        const std::string group = datum.groupName();
        if (!isReadTag(group, datum.tagName())) continue;
        if (group == "GPSInfo") {
            addGps(gps, datum);
        } else if (group == "Photo") {
            const bool list = datum.tagName() == "ISOSpeedRatings";
            if (auto value = valueOf(datum, list)) exifDictionary[datum.tagName()] = *value;
        } else if (group == "Image") {
            if (auto value = valueOf(datum, false)) tiff[datum.tagName()] = *value;
        }
    }
    PropertyMap map;
    if (!exifDictionary.empty())
        map[std::string(property::exifDictionary)] = std::move(exifDictionary);
    if (!tiff.empty()) map[std::string(property::tiffDictionary)] = std::move(tiff);
    if (!gps.empty()) map[std::string(property::gpsDictionary)] = std::move(gps);
    return map;
}

}  // namespace

PropertyMap readMetadataProperties(const PictureInput& input) {
    initExiv2();
    // exiv2 reads a file by the checked descriptor's name, kept open until it is done.
    std::optional<RegularFile> file;
    if (!input.inMemory()) {
        file = RegularFile::open(input.path);
        if (!file) return {};
    }
    bool opened = false;
    try {
        auto image = input.inMemory()
                         ? Exiv2::ImageFactory::open(input.bytes->data(),
                                                     static_cast<long>(input.bytes->size()))
                         : Exiv2::ImageFactory::open(file->descriptorPath());
        if (!image.get()) return {};
        opened = true;
        image->readMetadata();
        return dictionariesOf(image->exifData());
    } catch (...) {
        // A format exiv2 does not read has no dictionaries. A damaged block read in a format
        // it knows is marked: the pixels may still decode, but none of its facts is shown.
        if (!opened) return {};
        return {{std::string(property::metadataDamaged), std::int64_t{1}}};
    }
}

}  // namespace gm::platform::imageio
