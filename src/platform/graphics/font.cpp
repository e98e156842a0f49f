// SPDX-License-Identifier: MIT
#include "platform/graphics/font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/font_qt.h"

namespace gm::platform {
namespace {

constexpr double kSystemFontSize = 13;

QFont::Weight qtWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::medium:
            return QFont::Medium;
        case FontWeight::semibold:
            return QFont::DemiBold;
        case FontWeight::bold:
            return QFont::Bold;
        case FontWeight::regular:
            break;
    }
    return QFont::Normal;
}

int wholePixels(double size) {
    if (!(size >= 1)) return 1;
    return static_cast<int>(std::lround(std::min(size, 4096.0)));
}

QFont styled(QFont font, double size, FontWeight weight) {
    font.setPixelSize(wholePixels(size));
    font.setWeight(qtWeight(weight));
    return font;
}

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFontMetricsF metrics(const Font& font) {
    return QFontMetricsF(FontAccess::toQFont(font));
}

}  // namespace

Font::Font() : Font(system(kSystemFontSize)) {}
Font::~Font() = default;
Font::Font(const Font&) = default;
Font& Font::operator=(const Font&) = default;
Font::Font(std::shared_ptr<const Data> data, double size, FontWeight weight)
    : _data(std::move(data)), _size(size), _weight(weight) {}

Font Font::system(double size, FontWeight weight) {
    // Every default font is a system font: views made by the thousand share the few fonts in
    // use instead of each styling its own, and equal fonts then compare by their shared data.
    // Made again when the application's font changes. Kept on the main thread only, and never
    // freed: a font may outlive the application.
    struct Made {
        QFont base;
        double size;
        FontWeight weight;
        std::shared_ptr<const Data> data;
    };
    static auto* made = new std::vector<Made>;
    const QFont base = QGuiApplication::font();
    const bool main = qGuiApp && QThread::currentThread() == qGuiApp->thread();
    for (std::size_t i = 0; main && i < made->size(); ++i) {
        const Made& m = (*made)[i];
        if (m.size == size && m.weight == weight && m.base == base)
            return Font(m.data, size, weight);
    }
    auto data = std::make_shared<const Data>(Data{styled(base, size, weight)});
    if (!main) return Font(std::move(data), size, weight);
    if (made->size() >= 16) made->erase(made->begin());
    made->push_back({base, size, weight, data});
    return Font(std::move(data), size, weight);
}

Font Font::monospaced(double size, FontWeight weight) {
    const QFont base = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return Font(std::make_shared<const Data>(Data{styled(base, size, weight)}), size, weight);
}

double Font::systemFontSize() {
    return kSystemFontSize;
}

std::string Font::family() const {
    return _data->font.family().toStdString();
}

Font Font::withSize(double size) const {
    return Font(std::make_shared<const Data>(Data{styled(_data->font, size, _weight)}), size,
                _weight);
}

Font Font::withWeight(FontWeight weight) const {
    return Font(std::make_shared<const Data>(Data{styled(_data->font, _size, weight)}), _size,
                weight);
}

double Font::ascent() const {
    return metrics(*this).ascent();
}
double Font::descent() const {
    return metrics(*this).descent();
}
double Font::leading() const {
    return metrics(*this).leading();
}
double Font::lineHeight() const {
    return metrics(*this).lineSpacing();
}
double Font::capHeight() const {
    return metrics(*this).capHeight();
}
double Font::xHeight() const {
    return metrics(*this).xHeight();
}

double Font::width(std::string_view text) const {
    return metrics(*this).horizontalAdvance(qs(text));
}

Size Font::measure(std::string_view text) const {
    const QFontMetricsF m = metrics(*this);
    return {m.horizontalAdvance(qs(text)), m.height()};
}

namespace {

QRectF unboundedBox(const QFont& font, std::string_view text) {
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 1e7, 1e7), Qt::TextWordWrap, qs(text));
}

// The last unbounded measures made on the main thread, by font and text. Shaping a text is
// what measuring costs, and lists show the same short texts in many rows ("EXIF", "file",
// "Yes"); a few hundred entries keep those without holding on to every text ever measured.
// Fonts count as the same when they share their data, as the fonts of views mostly do. Never
// freed, like the system fonts: a font may outlive the application.
Size measureUnbounded(const Font& font, std::string_view text) {
    struct Entry {
        std::optional<Font> font;
        std::string text;
        Size measured{};
    };
    constexpr std::size_t kEntries = 256;
    const QFont& qfont = FontAccess::toQFont(font);
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread()) {
        const QRectF r = unboundedBox(qfont, text);
        return {r.width(), r.height()};
    }
    static auto* entries = new std::vector<Entry>(kEntries);
    const std::size_t hash =
        std::hash<std::string_view>{}(text) ^ (std::hash<const void*>{}(&qfont) * 31);
    Entry& entry = (*entries)[hash % kEntries];
    if (entry.font && &FontAccess::toQFont(*entry.font) == &qfont &&
        entry.font->size() == font.size() && entry.font->weight() == font.weight() &&
        entry.text == text) {
        return entry.measured;
    }
    const QRectF r = unboundedBox(qfont, text);
    entry = {font, std::string(text), {r.width(), r.height()}};
    return entry.measured;
}

}  // namespace

Size Font::measure(std::string_view text, double maxWidth) const {
    if (!(maxWidth > 0) || maxWidth >= 1e7) return measureUnbounded(*this, text);
    const double width = maxWidth > 0 ? std::min(maxWidth, 1e7) : 1e7;
    const QRectF box(0, 0, width, 1e7);
    const QRectF r = metrics(*this).boundingRect(box, Qt::TextWordWrap, qs(text));
    return {r.width(), r.height()};
}

bool operator==(const Font& a, const Font& b) {
    if (a._size != b._size || a._weight != b._weight) return false;
    return a._data == b._data || a._data->font == b._data->font;
}

const QFont& FontAccess::toQFont(const Font& font) {
    return font._data->font;
}

}  // namespace gm::platform
