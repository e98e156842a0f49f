// SPDX-License-Identifier: MIT
// gm-frame-recorder [--changes] <folder> <seconds> <interval ms> [<x> <y> <width> <height>]:
// grabs the screen of DISPLAY (or the given box of it, in pixels) for the given seconds, at most
// once per interval, keeping the frames in memory so that writing them slows no grab, then writes
// them as frame-NNN.png with times.txt, one line per frame: its number and the milliseconds since
// the first grab. It creates <folder>/recording once the first frame is grabbed, so that a script
// can start what it records after that; at most 200 frames are kept.
//
// With --changes it writes each frame that differs from the one before as soon as it is grabbed,
// as frame-NNN.ppm (whole once it has that name), and its line of times.txt: a script reads a sign
// that shows for a moment (a prompt) from the frames while the recording goes on, however late a
// busy machine lets it look, and ends the recording once it has what it waits for.

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QThread>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxFrames = 200;

struct Frame {
    QImage image;
    qint64 ms = 0;
};

// Three bytes a pixel: a few hundred frames of a small screen fit in memory.
QImage grab(QScreen& screen, const QList<int>& box) {
    const QPixmap pixmap = box.size() == 4 ? screen.grabWindow(0, box[0], box[1], box[2], box[3])
                                           : screen.grabWindow(0);
    return pixmap.toImage().convertToFormat(QImage::Format_RGB888);
}

QString frameName(const QString& folder, std::size_t number, const char* suffix) {
    return QString("%1/frame-%2.%3").arg(folder).arg(number, 3, 10, QChar('0')).arg(suffix);
}

QByteArray timeLine(std::size_t number, qint64 ms) {
    return QString("%1 %2\n").arg(number, 3, 10, QChar('0')).arg(ms).toUtf8();
}

// Where the frames go: all of them at the end, or each new one at once (--changes).
class FrameSink {
  public:
    FrameSink(QString folder, bool changes) : _folder(std::move(folder)), _changes(changes) {}

    // False when a frame could not be written.
    bool add(Frame frame) {
        if (!_changes) {
            _frames.push_back(std::move(frame));
            return true;
        }
        if (_count > 0 && frame.image == _last) return true;
        // Written under another name first: a reader never finds half a frame.
        const QString part = frameName(_folder, _count, "part");
        if (!frame.image.save(part, "PPM") ||
            !QFile::rename(part, frameName(_folder, _count, "ppm")) || !appendTime(frame.ms)) {
            return false;
        }
        _last = std::move(frame.image);
        ++_count;
        return true;
    }

    int count() const { return _changes ? _count : int(_frames.size()); }

    bool finish() {
        if (_changes) return true;
        QFile times(_folder + "/times.txt");
        if (!times.open(QIODevice::WriteOnly)) return false;
        for (std::size_t i = 0; i < _frames.size(); ++i) {
            if (!_frames[i].image.save(frameName(_folder, i, "png"))) return false;
            times.write(timeLine(i, _frames[i].ms));
        }
        return true;
    }

  private:
    bool appendTime(qint64 ms) {
        QFile times(_folder + "/times.txt");
        return times.open(QIODevice::Append) && times.write(timeLine(_count, ms)) > 0;
    }

    QString _folder;
    bool _changes;
    std::vector<Frame> _frames;
    QImage _last;
    int _count = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool changes = args.size() > 1 && args[1] == "--changes";
    if (changes) args.removeAt(1);
    if (args.size() != 4 && args.size() != 8) {
        std::fprintf(stderr,
                     "usage: gm-frame-recorder [--changes] <folder> <seconds> <interval ms> "
                     "[x y width height]\n");
        return 2;
    }
    const QString folder = args[1];
    const double seconds = args[2].toDouble();
    const qint64 interval = args[3].toLongLong();
    QList<int> box;
    for (int i = 4; i < args.size(); ++i) box.push_back(args[i].toInt());
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 1;

    FrameSink sink(folder, changes);
    QElapsedTimer clock;
    clock.start();
    bool first = true;
    while (clock.elapsed() < seconds * 1000 && sink.count() < kMaxFrames) {
        const qint64 at = clock.elapsed();
        if (!sink.add({grab(*screen, box), at})) return 1;
        if (first) {
            QFile mark(folder + "/recording");
            if (!mark.open(QIODevice::WriteOnly)) return 1;
            first = false;
        }
        // The recorder keeps the real pace of what it records, in another process.
        const qint64 rest = at + interval - clock.elapsed();
        if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
    }
    return sink.finish() ? 0 : 1;
}
