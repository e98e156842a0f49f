// SPDX-License-Identifier: MIT
// The pixel sizes of many small pictures, as a grid needs every card's size: opened through
// image references on the work queue (its burst throttle included), against the same header
// reads through the platform's decoder on as many plain threads, measured in the same run.
// Options: --count N (pictures, default 2000), --side S (longer side in pixels, default 160).

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "bench_pictures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/picture_source.h"

using namespace gm;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kThreads = 3;  // the work queue's limit

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Our road: a fresh reference per picture, opened by a work; the size read in its callback.
double sizesThroughTheQueue(const std::vector<std::string>& paths, double& areaSum) {
    auto holder = std::make_shared<int>(0);
    std::vector<imaging::ImageRefPtr> refs;
    for (const auto& path : paths) refs.push_back(imaging::ImageRefPool::getIfPicture(path));
    std::size_t done = 0;
    areaSum = 0;
    const auto start = Clock::now();
    for (const auto& ref : refs) {
        ref->loadAsync(
            holder,
            [&, ref](imaging::WorkResult) {
                const auto size = ref->pixelSize();
                areaSum += size.width() * size.height();
                ++done;
            },
            [&] { ++done; });
    }
    bench::waitOnMain([&] { return done == refs.size(); });
    return secondsSince(start);
}

// The reference: the same opening and header read, on as many plain threads.
double sizesOnPlainThreads(const std::vector<std::string>& paths, double& areaSum) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::int64_t> area{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < paths.size(); i = next++) {
                auto source = platform::PictureSource::openFile(paths[i]);
                if (!source) continue;
                auto properties = source->properties(0);
                if (!properties) continue;
                const auto* w = platform::findProperty(*properties, platform::property::pixelWidth);
                const auto* h =
                    platform::findProperty(*properties, platform::property::pixelHeight);
                if (w && h && w->integer() && h->integer()) area += *w->integer() * *h->integer();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    areaSum = static_cast<double>(area.load());
    return secondsSince(start);
}

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::initPictureDecoders();
    const int count = std::max(1, argument(argc, argv, "--count", 2000));
    const int side = std::max(8, argument(argc, argv, "--side", 160));
    char folderName[] = "/tmp/gm-sizes-bench-XXXXXX";
    const std::string folder = ::mkdtemp(folderName);
    const auto paths = bench::makeJpegs(folder, count, side, side * 3 / 4);
    std::printf("made %d JPEGs of %d x %d in %s\n", count, side, side * 3 / 4, folder.c_str());

    // Warm the page cache and the decoders, then alternate the roads and keep the better of
    // three runs of each, so that neither gains from running second.
    double areaOurs = 0;
    double areaReference = 0;
    sizesOnPlainThreads(paths, areaReference);
    double reference = 1e9;
    double ours = 1e9;
    double mean = 0;
    for (int round = 0; round < 3; ++round) {
        reference = std::min(reference, sizesOnPlainThreads(paths, areaReference));
        const double time = sizesThroughTheQueue(paths, areaOurs);
        if (time < ours) {
            ours = time;
            mean = imaging::WorkQueue::shared().averageWorkTime();
        }
    }
    std::printf(
        "sizes of %d pictures: queue %.3f s (%.1f us each), plain header reads on %d threads "
        "%.3f s (%.1f us each), ratio %.2f (goal <= 1.2); mean work time %.1f us; "
        "sizes agree: %s\n",
        count, ours, ours * 1e6 / count, kThreads, reference, reference * 1e6 / count,
        ours / reference, mean * 1e6, areaOurs == areaReference ? "yes" : "no");
    std::filesystem::remove_all(folder);
    platform::beginQuit();
    platform::waitForWorkers();
    return 0;
}
