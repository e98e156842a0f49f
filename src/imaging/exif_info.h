// SPDX-License-Identifier: MIT
#pragma once

// The handful of values the EXIF inspector shows, read from one frame's property dictionary:
// pixel size, colour model, capture date, lens, exposure, flash, white balance, camera,
// author and GPS position. A value record; pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/image_ref.h"
#include "platform/imageio/property_value.h"

namespace gm::imaging {

struct GpsPosition {
    // Degrees; south and west are negative.
    double latitude = 0;
    double longitude = 0;
};

class ExifInfo {
  public:
    explicit ExifInfo(const platform::PropertyMap& properties);

    // The capture date: {Exif} DateTimeOriginal, else {TIFF} DateTime, in local time.
    static std::optional<Date> shootDate(const platform::PropertyMap& properties);

    // A text trimmed of white space, absent when empty; a number's shortest decimal text
    // with at least one fraction digit (3 gives "3.0").
    static std::optional<std::string> propertyText(const platform::PropertyValue* value);
    // A number, or a text spelling one out in full.
    static std::optional<double> propertyNumber(const platform::PropertyValue* value);

    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    std::string pixelSize;
    std::optional<std::string> colorModel;
    std::optional<std::string> dateTime;
    std::optional<platform::PropertyMap> exif;
    std::optional<std::string> lensMake;
    std::optional<std::string> lensModel;
    std::optional<double> fNumber;
    std::optional<double> ISO;
    std::optional<double> focalLength;
    std::optional<double> exposureTime;
    std::optional<std::string> exposureValue;
    bool flashOn = false;
    bool autoWB = false;
    std::optional<platform::PropertyMap> tiff;
    std::optional<std::string> make;
    std::optional<std::string> makeModel;
    std::optional<std::string> software;
    std::optional<std::string> artist;
    std::optional<std::string> copyright;
    // The position, when it is a place on Earth: the one the map shows.
    std::optional<GpsPosition> gps;
    // A position the picture gives that is no place on Earth (a latitude past ±90° or a
    // longitude past ±180°): shown as the picture states it, never on a map.
    std::optional<GpsPosition> gpsOffGlobe;

  private:
    void readTopLevel(const platform::PropertyMap& properties);
    void readExif(const platform::PropertyMap& exifDictionary);
    void readTiff(const platform::PropertyMap& tiffDictionary);
    void readGps(const platform::PropertyMap& gpsDictionary);

    // An EXIF date was present, valid or not: the TIFF date is not shown then.
    bool _exifDateSeen = false;
};

}  // namespace gm::imaging
