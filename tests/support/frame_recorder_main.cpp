// SPDX-License-Identifier: MIT
// gm-frame-recorder <folder> <seconds> <interval ms> [<x> <y> <width> <height>]: grabs the
// screen of DISPLAY (or the given box of it, in pixels) for the given seconds, at most once per
// interval, keeping the frames in memory so that writing them slows no grab, then writes them as
// frame-NNN.png with times.txt, one line per frame: its number and the milliseconds since the
// first grab. It creates <folder>/recording once the first frame is grabbed, so that a script
// can start what it records after that; at most 200 frames are kept.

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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 8) {
        std::fprintf(
            stderr,
            "usage: gm-frame-recorder <folder> <seconds> <interval ms> [x y width height]\n");
        return 2;
    }
    const QString folder = args[1];
    const double seconds = args[2].toDouble();
    const qint64 interval = args[3].toLongLong();
    QList<int> box;
    for (int i = 4; i < args.size(); ++i) box.push_back(args[i].toInt());
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 1;

    std::vector<Frame> frames;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000 && int(frames.size()) < kMaxFrames) {
        const qint64 at = clock.elapsed();
        frames.push_back({grab(*screen, box), at});
        if (frames.size() == 1) {
            QFile mark(folder + "/recording");
            if (!mark.open(QIODevice::WriteOnly)) return 1;
        }
        // The recorder keeps the real pace of what it records, in another process.
        const qint64 rest = at + interval - clock.elapsed();
        if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
    }
    QFile times(folder + "/times.txt");
    if (!times.open(QIODevice::WriteOnly)) return 1;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QString name = QString("%1/frame-%2.png").arg(folder).arg(i, 3, 10, QChar('0'));
        if (!frames[i].image.save(name)) return 1;
        times.write(QString("%1 %2\n").arg(i, 3, 10, QChar('0')).arg(frames[i].ms).toUtf8());
    }
    return 0;
}
