// SPDX-License-Identifier: MIT
// gm-frame-recorder <folder> <seconds> [<x> <y> <width> <height>]: grabs the screen of DISPLAY
// (or the given box of it, in pixels) as often as it can for the given seconds, keeping the
// frames in memory so that writing them slows no grab, then writes them as frame-NNN.png with
// times.txt, one line per frame: its number and the milliseconds since the first grab. It
// creates <folder>/recording once the first frame is grabbed, so that a script can start what it
// records after that; at most 400 frames are kept.

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxFrames = 400;

struct Frame {
    QImage image;
    qint64 ms = 0;
};

QImage grab(QScreen& screen, const QList<int>& box) {
    if (box.size() == 4) return screen.grabWindow(0, box[0], box[1], box[2], box[3]).toImage();
    return screen.grabWindow(0).toImage();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 7) {
        std::fprintf(stderr, "usage: gm-frame-recorder <folder> <seconds> [x y width height]\n");
        return 2;
    }
    const QString folder = args[1];
    const double seconds = args[2].toDouble();
    QList<int> box;
    for (int i = 3; i < args.size(); ++i) box.push_back(args[i].toInt());
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 1;

    std::vector<Frame> frames;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000 && int(frames.size()) < kMaxFrames) {
        const qint64 at = clock.elapsed();
        frames.push_back({grab(*screen, box), at});
        if (frames.size() == 1) QFile(folder + "/recording").open(QIODevice::WriteOnly);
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
