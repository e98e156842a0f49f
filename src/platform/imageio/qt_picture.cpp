// SPDX-License-Identifier: MIT
// BMP and icon files read by Qt's image readers; every image of an icon file is a frame.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <array>
#include <memory>
#include <optional>

#include "platform/files/regular_file.h"
#include "platform/graphics/image_qt.h"
#include "platform/imageio/decoder_backends.h"

namespace gm::platform::imageio {
namespace {

constexpr std::array<std::string_view, 4> kAllowedFormats{"bmp", "ico", "cur", "icns"};

// A reader over the input, positioned at frame `index`, with its own device.
struct Reader {
    QByteArray data;
    QBuffer buffer;
    std::optional<RegularFile> file;
    QFile device;
    QImageReader reader;

    bool open(const PictureInput& input, std::int64_t index) {
        if (input.inMemory()) {
            // Borrows the bytes, which the picture keeps alive for the reader's life.
            data = QByteArray::fromRawData(reinterpret_cast<const char*>(input.bytes->data()),
                                           static_cast<qsizetype>(input.bytes->size()));
            buffer.setData(data);
            reader.setDevice(&buffer);
        } else {
            // Read through the checked descriptor, which the reader's device borrows.
            file = RegularFile::open(input.path);
            if (!file || !device.open(file->descriptor(), QIODevice::ReadOnly,
                                      QFileDevice::DontCloseHandle)) {
                return false;
            }
            reader.setDevice(&device);
        }
        reader.setAutoTransform(true);
        if (!reader.canRead()) return false;
        const std::string format = reader.format().toLower().toStdString();
        if (std::find(kAllowedFormats.begin(), kAllowedFormats.end(), format) ==
            kAllowedFormats.end()) {
            return false;
        }
        return index == 0 || reader.jumpToImage(static_cast<int>(index));
    }
};

class QtPicture final : public PictureSource {
  public:
    QtPicture(PictureInput input, std::string format, std::int64_t count)
        : _input(std::move(input)), _format(std::move(format)), _count(count) {}

    std::int64_t count() const override { return _count; }
    std::string typeIdentifier() const override { return "qt:" + _format; }

    std::optional<PropertyMap> properties(std::int64_t index) const override {
        if (index < 0 || index >= _count) return std::nullopt;
        Reader r;
        if (!r.open(_input, index)) return std::nullopt;
        QSize size = r.reader.size();
        // Some readers (icns) tell the size only by reading; icons are small.
        if (!size.isValid()) size = r.reader.read().size();
        if (!size.isValid()) return std::nullopt;
        PropertyMap map;
        map[std::string(property::pixelWidth)] = static_cast<std::int64_t>(size.width());
        map[std::string(property::pixelHeight)] = static_cast<std::int64_t>(size.height());
        map[std::string(property::colorModel)] = "RGB";
        return map;
    }

    Image thumbnail(std::int64_t index, std::int64_t maxPixel, bool) const override {
        if (index < 0 || index >= _count) return {};
        Reader r;
        if (!r.open(_input, index)) return {};
        const QSize size = r.reader.size();
        if (size.isValid() && !withinDecodeCap(size.width(), size.height())) return {};
        QImage image = r.reader.read();
        if (image.isNull()) return {};
        const auto [w, h] = fittedSize(image.width(), image.height(), maxPixel);
        if (w != image.width() || h != image.height()) {
            image = image.scaled(static_cast<int>(w), static_cast<int>(h), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        }
        return ImageAccess::fromQImage(std::move(image));
    }

  private:
    const PictureInput _input;
    const std::string _format;
    const std::int64_t _count;
};

}  // namespace

bool qtRecognizes(const PictureInput& input) {
    Reader r;
    return r.open(input, 0);
}

std::shared_ptr<PictureSource> openWithQt(const PictureInput& input) {
    Reader r;
    if (!r.open(input, 0)) return nullptr;
    const std::string format = r.reader.format().toLower().toStdString();
    const std::int64_t count = std::max(1, r.reader.imageCount());
    return std::make_shared<QtPicture>(input, format, count);
}

}  // namespace gm::platform::imageio
