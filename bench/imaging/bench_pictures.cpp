// SPDX-License-Identifier: MIT
#include "bench_pictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <fstream>
#include <random>
#include <thread>

namespace gm::bench {
namespace {

// Encodes eight base JPEGs in parallel, then writes the requested files by copying the bases in
// turn with a different comment segment spliced into each. Many distinct files thus cost only
// eight encodings. A separate helper keeps the main thread's events flowing until a condition
// holds.
constexpr int kBases = 8;

// A noisy gradient, so that the JPEG carries realistic detail.
QByteArray encodeBase(int seed, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> noise(0, 40);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mask wraps large sums round instead of clamping them: 254 + 40 = 294 becomes 38.
            row[x] = qRgb((x * 255 / width + noise(random)) & 0xff,
                          (y * 255 / height + seed * 20) & 0xff, (noise(random) * 5) & 0xff);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

}  // namespace

std::vector<std::string> makeJpegs(const std::string& folder, int count, int width, int height) {
    std::vector<QByteArray> bases(kBases);
    std::vector<std::thread> workers;
    for (int i = 0; i < kBases; ++i) {
        // Each thread writes only its own element of a vector sized beforehand, so no lock is
        // needed; i is captured by value because the loop goes on changing it.
        workers.emplace_back([&, i] { bases[i] = encodeBase(i, width, height); });
    }
    for (auto& worker : workers) worker.join();
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const QByteArray& base = bases[i % kBases];
        const std::string comment = "picture " + std::to_string(i);
        // The segment's length field counts its own two bytes but not the marker: "picture 0" has
        // 9 characters, so the length is 11, written as 00 0B.
        const auto length = static_cast<int>(comment.size() + 2);
        const std::string path = folder + "/picture-" + std::to_string(i) + ".jpg";
        std::ofstream out(path, std::ios::binary);
        // SOI, then a COM segment of our own, then the rest of the base picture.
        out.write(base.constData(), 2);
        const char header[] = {'\xFF', '\xFE', static_cast<char>(length >> 8),
                               static_cast<char>(length & 0xFF)};
        out.write(header, 4);
        out.write(comment.data(), static_cast<std::streamsize>(comment.size()));
        out.write(base.constData() + 2, base.size() - 2);
        paths.push_back(path);
    }
    return paths;
}

// Tests the condition before each wait, so one that already holds returns at once. A later change
// must come with an event for this thread, or the loop sleeps on.
void waitOnMain(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace gm::bench
