// SPDX-License-Identifier: MIT
// BMP and icon files read by Qt's image readers; every image of an icon file is a frame.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/files/regular_file.h"
#include "platform/graphics/image_qt.h"
#include "platform/imageio/decoder_backends.h"

namespace gm::platform::imageio {
namespace {

constexpr std::array<std::string_view, 4> kAllowedFormats{"bmp", "ico", "cur", "icns"};

std::uint32_t littleEndian(const QByteArray& bytes, int at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Whether a BMP's pixel data ends before its headers say it does. Qt's reader stops at the end
// of the data and answers with the picture, the rows it could not read left black; a picture
// cut short is a failure here, as it is for every other decoder. Uncompressed rows have a
// known length; compressed data has the length its header gives, when it gives one.
bool bmpEndsEarly(QIODevice& device) {
    // The reader has read the headers already; it goes on from where it stopped.
    const qint64 at = device.pos();
    if (!device.seek(0)) return false;
    const QByteArray head = device.peek(38);
    device.seek(at);
    if (head.size() < 26 || !head.startsWith("BM")) return false;
    const std::uint64_t dataStart = littleEndian(head, 10, 4);
    const std::uint32_t infoSize = littleEndian(head, 14, 4);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, dataSize = 0;
    if (infoSize == 12) {
        width = littleEndian(head, 18, 2);
        height = littleEndian(head, 20, 2);
        bits = littleEndian(head, 24, 2);
    } else if (infoSize >= 40 && head.size() >= 38) {
        width = static_cast<std::int32_t>(littleEndian(head, 18, 4));
        height = static_cast<std::int32_t>(littleEndian(head, 22, 4));
        bits = littleEndian(head, 28, 2);
        compression = littleEndian(head, 30, 4);
        dataSize = littleEndian(head, 34, 4);
    } else {
        return false;
    }
    std::uint64_t length = 0;
    // Plain rows, and rows whose channels masks pick out (BI_RGB, BI_BITFIELDS and
    // BI_ALPHABITFIELDS), are padded to four bytes; run-length data is as long as it says.
    if (compression == 0 || compression == 3 || compression == 6) {
        const auto rowBits = static_cast<std::uint64_t>(std::abs(width)) * bits;
        length = (rowBits + 31) / 32 * 4 * static_cast<std::uint64_t>(std::abs(height));
    } else if (compression == 1 || compression == 2) {
        length = dataSize;
    }
    return dataStart + length > static_cast<std::uint64_t>(device.size());
}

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
        if (_format == "bmp" && bmpEndsEarly(*r.reader.device())) return {};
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
