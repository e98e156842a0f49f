// SPDX-License-Identifier: MIT
// Decoding costs of the image model against references measured in the same run:
// - 256-pixel thumbnails of many distinct 24-megapixel JPEGs through image references on the
//   work queue, against the same libvips thumbnail calls in a plain loop on as many threads;
// - one 24-megapixel JPEG decoded for a 2560 x 1440 window: its time, and its peak memory
//   against a full-size decode (each measured in a fresh child process).
// Options: --count N (pictures, default 200), --megapixels M (default 24).

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench_pictures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/picture_source.h"

using namespace gm;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kThreads = 3;  // the work queue's limit
constexpr std::int64_t kThumbnail = 256;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Our road: one image reference per picture, every decode a work on the shared queue.
double thumbnailsThroughTheQueue(const std::vector<std::string>& paths) {
    auto holder = std::make_shared<int>(0);
    std::vector<imaging::ImageRefPtr> refs;
    for (const auto& path : paths) refs.push_back(imaging::ImageRefPool::getIfPicture(path));
    int done = 0;
    const auto start = Clock::now();
    for (const auto& ref : refs) {
        ref->loadCGImage(
            holder, 4, kThumbnail,
            [&](imaging::WorkResult r) {
                benchmark::DoNotOptimize(r);
                ++done;
            },
            [&] { ++done; });
    }
    bench::waitOnMain([&] { return done == static_cast<int>(refs.size()); });
    return secondsSince(start);
}

// The reference: the same libvips thumbnail call and pixel read-out, on as many threads.
double thumbnailsInAPlainLoop(const std::vector<std::string>& paths) {
    std::atomic<std::size_t> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < paths.size(); i = next++) {
                VipsImage* out = nullptr;
                if (vips_thumbnail(paths[i].c_str(), &out, kThumbnail, "height", kThumbnail,
                                   nullptr)) {
                    vips_error_clear();
                    continue;
                }
                std::size_t size = 0;
                void* pixels = vips_image_write_to_memory(out, &size);
                benchmark::DoNotOptimize(pixels);
                g_free(pixels);
                g_object_unref(out);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    return secondsSince(start);
}

long residentKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return 0;
}

// Child mode: decodes one picture at maxPixel (0: full size) and prints seconds and the peak
// memory the decode added, in kilobytes.
int decodeOnce(const std::string& path, std::int64_t maxPixel) {
    auto source =
        std::dynamic_pointer_cast<imaging::ImageSource>(imaging::ImageRefPool::getIfPicture(path));
    if (!source || !source->load()) return 1;
    (void)source->pixelSize();
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";  // resets the peak resident size
    }
    const long before = residentKilobytes("VmRSS:");
    const auto start = Clock::now();
    auto image = source->createThumbnail(0, maxPixel);
    const double seconds = secondsSince(start);
    const long peak = residentKilobytes("VmHWM:");
    std::printf("%f %ld %d %d\n", seconds, peak - before, image.width(), image.height());
    return image.isNull() ? 1 : 0;
}

struct ChildResult {
    double seconds = 0;
    long kilobytes = 0;
    int width = 0;
    int height = 0;
};

ChildResult runChild(const std::string& self, const std::string& path, std::int64_t maxPixel) {
    const std::string command =
        "'" + self + "' --decode-once '" + path + "' " + std::to_string(maxPixel);
    ChildResult result;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf %ld %d %d", &result.seconds, &result.kilobytes, &result.width,
                        &result.height) != 4) {
            result = {};
        }
        ::pclose(pipe);
    }
    return result;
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
    if (argc == 4 && std::strcmp(argv[1], "--decode-once") == 0) {
        return decodeOnce(argv[2], std::atoll(argv[3]));
    }
    const int count = std::max(1, argument(argc, argv, "--count", 200));
    const int megapixels = argument(argc, argv, "--megapixels", 24);
    const int width = static_cast<int>(std::sqrt(megapixels * 1e6 * 1.5));
    const int height = width * 2 / 3;

    char folderName[] = "/tmp/gm-imaging-bench-XXXXXX";
    const std::string folder = ::mkdtemp(folderName);
    std::printf("making %d JPEGs of %d x %d in %s\n", count, width, height, folder.c_str());
    const auto paths = bench::makeJpegs(folder, count, width, height);

    // Warm the page cache and the decoders once, then alternate the two roads and keep the
    // better of two runs of each, so that neither gains from running second.
    thumbnailsInAPlainLoop(paths);
    double reference = 1e9;
    double ours = 1e9;
    for (int round = 0; round < 2; ++round) {
        reference = std::min(reference, thumbnailsInAPlainLoop(paths));
        imaging::WorkQueue::shared();
        ours = std::min(ours, thumbnailsThroughTheQueue(paths));
    }
    // Past 50 works the burst throttle pauses each start by at most a tenth of the mean work time.
    std::printf(
        "thumbnails of %d pictures: queue %.3f s, plain loop on %d threads %.3f s, "
        "ratio %.2f (goal < 1.10); mean work time on the queue %.4f s\n",
        count, ours, kThreads, reference, ours / reference,
        imaging::WorkQueue::shared().averageWorkTime());

    const imaging::PixelSize size(width, height);
    const std::int64_t windowSide = size.maxPixel(true, 0, {2560, 1440});
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const auto window = runChild(self, paths.front(), windowSide);
    const auto full = runChild(self, paths.front(), 0);
    std::printf(
        "one picture for a 2560 x 1440 window (%d x %d): %.3f s, peak +%ld KiB; "
        "full size (%d x %d): %.3f s, peak +%ld KiB; memory ratio %.3f (goal <= 0.333)\n",
        window.width, window.height, window.seconds, window.kilobytes, full.width, full.height,
        full.seconds, full.kilobytes,
        full.kilobytes > 0 ? static_cast<double>(window.kilobytes) / full.kilobytes : 0.0);
    std::filesystem::remove_all(folder);
    platform::beginQuit();
    platform::waitForWorkers();
    return 0;
}
