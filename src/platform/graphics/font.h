// SPDX-License-Identifier: MIT
#pragma once

// A font of the desktop's user-interface family at a size in pixels (a point size of the
// interface is used as a pixel size, so layout metrics do not depend on the screen's DPI), with
// its metrics. Value type; make and measure fonts after the application object exists, on any
// thread.

#include <memory>
#include <string>
#include <string_view>

#include "platform/geometry/geometry.h"

namespace gm::platform {

enum class FontWeight { regular, medium, semibold, bold };

class Font {
  public:
    // The interface font at `size` pixels. Qt lays text out at whole pixel sizes: the size is
    // rounded to the nearest whole pixel (at least 1) for drawing and measuring, and `size()`
    // keeps the value asked for.
    static Font system(double size, FontWeight weight = FontWeight::regular);
    // A fixed-pitch font at `size` pixels, for code and scripts.
    static Font monospaced(double size, FontWeight weight = FontWeight::regular);
    // The standard interface font size, in points (used as pixels).
    static double systemFontSize();

    Font();  // the interface font at the standard size
    ~Font();
    Font(const Font&);
    Font& operator=(const Font&);

    double size() const { return _size; }
    FontWeight weight() const { return _weight; }
    std::string family() const;
    Font withSize(double size) const;
    Font withWeight(FontWeight weight) const;

    // Metrics in pixels: ascent above the baseline, descent below it (positive), and the
    // recommended distance between the baselines of two lines.
    double ascent() const;
    double descent() const;
    double leading() const;
    double lineHeight() const;
    double capHeight() const;
    double xHeight() const;
    // The advance width of one line of UTF-8 text.
    double width(std::string_view text) const;
    // The size of one line of text: its advance width and the font's height (ascent + descent).
    Size measure(std::string_view text) const;
    // The size of the text wrapped at word boundaries to `maxWidth` (lines break at "\n" too).
    Size measure(std::string_view text, double maxWidth) const;

    friend bool operator==(const Font& a, const Font& b);

    struct Data;  // defined inside the platform layer

  private:
    Font(std::shared_ptr<const Data> data, double size, FontWeight weight);
    std::shared_ptr<const Data> _data;
    double _size = 13;
    FontWeight _weight = FontWeight::regular;
    friend struct FontAccess;
};

}  // namespace gm::platform
