// SPDX-License-Identifier: MIT
// Animated GIF and WebP frames read in order by one Qt image reader, which composes each frame
// on its own canvas; the reader is opened again to loop.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <optional>

#include "platform/files/regular_file.h"
#include "platform/graphics/image_qt.h"
#include "platform/imageio/decoder_backends.h"

namespace gm::platform::imageio {
namespace {

class QtFrameSequence final : public FrameSequence {
  public:
    QtFrameSequence(PictureInput input, QByteArray format, std::int64_t count)
        : _input(std::move(input)), _format(std::move(format)), _count(count) {}

    std::int64_t count() const override { return _count; }
    // A closed reader, or one past the last frame, starts again at the first.
    std::int64_t position() const override { return _reader && _position < _count ? _position : 0; }

    Image next(std::int64_t maxPixel) override {
        if (_position >= _count || !_reader) rewind();
        ++_position;
        if (!_reader) return {};
        QImage frame = _reader->read();
        // A frame the reader cannot give ends the pass: the next call starts again.
        if (frame.isNull()) {
            _reader.reset();
            return {};
        }
        return scaled(std::move(frame), maxPixel);
    }

  private:
    void rewind() {
        _position = 0;
        _reader.reset();
        _buffer.reset();
        _device.reset();
        _file.reset();
        if (_input.inMemory()) {
            // Borrows the bytes, which the input keeps alive for the reader's life.
            _data = QByteArray::fromRawData(reinterpret_cast<const char*>(_input.bytes->data()),
                                            static_cast<qsizetype>(_input.bytes->size()));
            _buffer = std::make_unique<QBuffer>(&_data);
            _buffer->open(QIODevice::ReadOnly);
            _reader = std::make_unique<QImageReader>(_buffer.get(), _format);
        } else {
            // Read through the checked descriptor: the path's bytes never pass through a QString.
            _file = RegularFile::open(_input.path);
            _device = std::make_unique<QFile>();
            if (!_file || !_device->open(_file->descriptor(), QIODevice::ReadOnly,
                                         QFileDevice::DontCloseHandle)) {
                return;
            }
            _reader = std::make_unique<QImageReader>(_device.get(), _format);
        }
        _reader->setDecideFormatFromContent(false);
        const QSize size = _reader->size();
        if (!_reader->canRead() || !size.isValid() ||
            !withinDecodeCap(size.width(), size.height())) {
            _reader.reset();
        }
    }

    static Image scaled(QImage frame, std::int64_t maxPixel) {
        const auto [w, h] = fittedSize(frame.width(), frame.height(), maxPixel);
        if (w != frame.width() || h != frame.height()) {
            frame = frame.scaled(static_cast<int>(w), static_cast<int>(h), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        }
        return ImageAccess::fromQImage(std::move(frame));
    }

    const PictureInput _input;
    const QByteArray _format;
    const std::int64_t _count;
    std::int64_t _position = 0;
    QByteArray _data;
    std::unique_ptr<QBuffer> _buffer;
    std::optional<RegularFile> _file;  // the descriptor _device reads; outlives it
    std::unique_ptr<QFile> _device;
    std::unique_ptr<QImageReader> _reader;
};

}  // namespace

std::unique_ptr<FrameSequence> openAnimationFrames(const PictureInput& input, const char* format,
                                                   std::int64_t count) {
    if (count < 1) return nullptr;
    return std::make_unique<QtFrameSequence>(input, QByteArray(format), count);
}

}  // namespace gm::platform::imageio
