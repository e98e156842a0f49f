// SPDX-License-Identifier: MIT
// Animated GIF and WebP frames read in order by one Qt image reader, which composes each frame
// on its own canvas; the reader is opened again to loop. Past a GIF frame that cannot be decoded
// a new reader starts at the next frame, from the GIF with the frames before it left out.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRegion>

#include <optional>

#include "platform/files/regular_file.h"
#include "platform/graphics/image_qt.h"
#include "platform/imageio/decoder_backends.h"
#include "platform/imageio/gif_layout.h"

namespace gm::platform::imageio {
namespace {

// The picture's bytes as a device: the file through its checked descriptor, or the bytes in
// memory.
class InputDevice {
  public:
    explicit InputDevice(const PictureInput& input) {
        if (input.inMemory()) {
            // Borrows the bytes, which the input keeps alive for the device's life.
            _data = QByteArray::fromRawData(reinterpret_cast<const char*>(input.bytes->data()),
                                            static_cast<qsizetype>(input.bytes->size()));
            _buffer = std::make_unique<QBuffer>(&_data);
            if (_buffer->open(QIODevice::ReadOnly)) _device = _buffer.get();
            return;
        }
        // The path's bytes never pass through a QString.
        _file = RegularFile::open(input.path);
        _qfile = std::make_unique<QFile>();
        if (_file &&
            _qfile->open(_file->descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            _device = _qfile.get();
        }
    }

    QIODevice* device() const { return _device; }

  private:
    QByteArray _data;
    std::unique_ptr<QBuffer> _buffer;
    std::optional<RegularFile> _file;  // the descriptor _qfile reads; outlives it
    std::unique_ptr<QFile> _qfile;
    QIODevice* _device = nullptr;
};

class QtFrameSequence final : public FrameSequence {
  public:
    QtFrameSequence(PictureInput input, QByteArray format, std::int64_t count)
        : _input(std::move(input)), _format(std::move(format)), _count(count) {}

    std::int64_t count() const override { return _count; }
    std::int64_t position() const override { return _position < _count ? _position : 0; }

    Image next(std::int64_t maxPixel) override {
        if (_position >= _count) close(0);
        if (!_reader) openAt(_position);
        const std::int64_t index = _position;
        QImage frame = read();
        // A reader that went through a damaged frame may have lost its place in the stream and
        // fail on the sound frame after it: one starting at this very frame tells which it is.
        if (frame.isNull() && _first < index && openAt(index)) frame = read();
        if (frame.isNull()) {
            close(canStartAt(index + 1) ? index + 1 : 0);
            return {};
        }
        ++_position;
        if (_first > 0 && static_cast<std::size_t>(index) < _layout->frameRects.size()) {
            _drawn += _layout->frameRects[static_cast<std::size_t>(index)];
        }
        _canvas = composed(std::move(frame));
        return scaled(_canvas, maxPixel);
    }

  private:
    QImage read() { return _reader ? _reader->read() : QImage(); }

    // Drops the reader; the next frame read is `position`.
    void close(std::int64_t position) {
        _reader.reset();
        _tail.reset();
        _inputDevice.reset();
        _position = position;
    }

    // Opens a reader whose first frame is `first`: the whole picture for the first frame, else
    // the GIF's frames from `first` on, drawn over the canvas of the last frame read.
    bool openAt(std::int64_t first) {
        close(first);
        _first = first;
        _base = first > 0 ? _canvas : QImage();
        _drawn = QRegion();
        _inputDevice = std::make_unique<InputDevice>(_input);
        QIODevice* device = _inputDevice->device();
        if (!device) return false;
        if (first > 0) {
            if (!canStartAt(first)) return false;
            _tail =
                std::make_unique<GifTailDevice>(*device, *_layout, static_cast<std::size_t>(first));
            if (!_tail->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
            device = _tail.get();
        }
        _reader = std::make_unique<QImageReader>(device, _format);
        _reader->setDecideFormatFromContent(false);
        const QSize size = _reader->size();
        if (!_reader->canRead() || !size.isValid() ||
            !withinDecodeCap(size.width(), size.height())) {
            _reader.reset();
        }
        return _reader != nullptr;
    }

    // Whether a reader can start at `first`: only a GIF's frames can be found without decoding
    // the ones before them. The layout is read once, at the first frame that fails.
    bool canStartAt(std::int64_t first) {
        if (first <= 0 || first >= _count) return first == 0;
        if (_format != "gif") return false;
        if (!_layout) {
            InputDevice input(_input);
            auto layout = input.device() ? scanGifLayout(*input.device(), _count) : std::nullopt;
            _layout = layout ? std::move(*layout) : GifLayout{};
        }
        return static_cast<std::size_t>(first) < _layout->frameEnds.size();
    }

    // A reader that started late knows nothing of the frames before it: what they left on the
    // canvas shows wherever its own frames have not drawn.
    QImage composed(QImage frame) const {
        if (_base.isNull() || _base.size() != frame.size()) return frame;
        QImage canvas = _base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.setClipRegion(_drawn);
        painter.drawImage(0, 0, frame);
        painter.end();
        return canvas;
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
    std::int64_t _first = 0;  // the frame the open reader started at
    QImage _canvas;           // the last frame read, at full size
    QImage _base;             // the canvas the open reader's frames are drawn over
    QRegion _drawn;           // where the open reader's frames have drawn, when it started late
    std::optional<GifLayout> _layout;
    std::unique_ptr<InputDevice> _inputDevice;
    std::unique_ptr<GifTailDevice> _tail;  // reads _inputDevice; outlives _reader
    std::unique_ptr<QImageReader> _reader;
};

}  // namespace

std::unique_ptr<FrameSequence> openAnimationFrames(const PictureInput& input, const char* format,
                                                   std::int64_t count) {
    if (count < 1) return nullptr;
    return std::make_unique<QtFrameSequence>(input, QByteArray(format), count);
}

}  // namespace gm::platform::imageio
