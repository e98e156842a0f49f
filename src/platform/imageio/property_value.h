// SPDX-License-Identifier: MIT
#pragma once

// The property dictionary of one frame of a picture, as the picture decoder reports it: text
// keys to integers, reals, texts, lists and nested dictionaries. Immutable values; any thread.
//
// Keys of the top level: "PixelWidth", "PixelHeight", "ColorModel" ("RGB", "Gray", "CMYK",
// "Lab"), "ProfileName", "Orientation" (1-8), and the nested dictionaries "{Exif}", "{TIFF}",
// "{GPS}" (with positive "Latitude"/"Longitude" in degrees and their "LatitudeRef" "N"/"S" and
// "LongitudeRef" "E"/"W"), "{GIF}" and "{WebP}" (with "DelayTime" and "UnclampedDelayTime" in
// seconds for animation frames).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gm::platform {

class PropertyValue;
using PropertyList = std::vector<PropertyValue>;
using PropertyMap = std::map<std::string, PropertyValue, std::less<>>;

class PropertyValue {
  public:
    PropertyValue() = default;
    PropertyValue(std::int64_t value) : _value(value) {}
    PropertyValue(int value) : _value(static_cast<std::int64_t>(value)) {}
    PropertyValue(double value) : _value(value) {}
    PropertyValue(std::string value) : _value(std::move(value)) {}
    PropertyValue(const char* value) : _value(std::string(value)) {}
    PropertyValue(PropertyList list)
        : _value(std::make_shared<const PropertyList>(std::move(list))) {}
    PropertyValue(PropertyMap map) : _value(std::make_shared<const PropertyMap>(std::move(map))) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(_value); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(_value); }
    bool isReal() const { return std::holds_alternative<double>(_value); }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return std::holds_alternative<std::string>(_value); }

    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&_value); }
    const double* real() const { return std::get_if<double>(&_value); }
    const std::string* text() const { return std::get_if<std::string>(&_value); }
    const PropertyList* list() const {
        auto p = std::get_if<std::shared_ptr<const PropertyList>>(&_value);
        return p ? p->get() : nullptr;
    }
    const PropertyMap* map() const {
        auto p = std::get_if<std::shared_ptr<const PropertyMap>>(&_value);
        return p ? p->get() : nullptr;
    }
    // Any number as a double (integers converted); null when it is no number.
    bool numberValue(double& out) const {
        if (auto i = integer()) {
            out = static_cast<double>(*i);
            return true;
        }
        if (auto r = real()) {
            out = *r;
            return true;
        }
        return false;
    }

  private:
    std::variant<std::monostate, std::int64_t, double, std::string,
                 std::shared_ptr<const PropertyList>, std::shared_ptr<const PropertyMap>>
        _value;
};

// The value under `key`, or null when missing.
inline const PropertyValue* findProperty(const PropertyMap& map, std::string_view key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// The nested dictionary under `key`, or null when missing or not a dictionary.
inline const PropertyMap* findDictionary(const PropertyMap& map, std::string_view key) {
    auto value = findProperty(map, key);
    return value ? value->map() : nullptr;
}

namespace property {
inline constexpr std::string_view pixelWidth = "PixelWidth";
inline constexpr std::string_view pixelHeight = "PixelHeight";
inline constexpr std::string_view orientation = "Orientation";
inline constexpr std::string_view colorModel = "ColorModel";
inline constexpr std::string_view profileName = "ProfileName";
inline constexpr std::string_view exifDictionary = "{Exif}";
inline constexpr std::string_view tiffDictionary = "{TIFF}";
inline constexpr std::string_view gpsDictionary = "{GPS}";
inline constexpr std::string_view gifDictionary = "{GIF}";
inline constexpr std::string_view webpDictionary = "{WebP}";
inline constexpr std::string_view delayTime = "DelayTime";
inline constexpr std::string_view unclampedDelayTime = "UnclampedDelayTime";
// True when the picture carries a metadata block that could not be read: its pixels may still
// decode, but none of its facts can be trusted.
inline constexpr std::string_view metadataDamaged = "MetadataDamaged";
}  // namespace property

}  // namespace gm::platform
