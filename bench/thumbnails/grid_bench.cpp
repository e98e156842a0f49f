// SPDX-License-Identifier: MIT
// The window's thumbnail grid on a folder of many small JPEGs, and on a folder of 24-megapixel
// ones, against references measured in the same run:
// - fill: listing the folder, reading every picture's size and laying out the grid, against
//   listing the folder and reading the same headers on three plain threads (goal <= 1.5);
// - scroll: top to bottom in 100 steps, each step scrolled, refreshed and painted, against the
//   frame budget of 16.7 ms (goal: every step within it);
// - memory: resident memory after the scroll against the memory limit setting (goal: within);
// - first screen (--big): until every card of the first screen shows its thumbnail, against
//   vips_thumbnail of the same cards at the same sizes on three plain threads (goal <= 1.2).
// Options: --count N (default 10000), --side S (default 160), --big N (24-MP pictures, 0: skip).
// Fixtures are made under /tmp and removed at the end.

#include <vips/vips.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench_pictures.h"
#include "foundation/config.h"
#include "imaging/image_ref_pool.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/picture_source.h"
#include "platform/views/view_snapshot.h"
#include "solo/image_layer.h"
#include "sources/scanner_pool.h"
#include "thumbnails/thumbnail_view.h"

using namespace gm;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kThreads = 3;
const platform::Rect kWindow{0, 0, 1920, 1080};
constexpr double kFrameBudget = 1.0 / 60;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

std::string makeFolder(const char* stem) {
    std::string name = std::string("/tmp/") + stem + "-XXXXXX";
    return ::mkdtemp(name.data());
}

// The reference: list the folder, then open each picture and read its size on plain threads.
double listAndReadHeaders(const std::string& folder) {
    const auto start = Clock::now();
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        paths.push_back(entry.path().string());
    std::atomic<std::size_t> next{0};
    std::atomic<std::int64_t> area{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < paths.size(); i = next++) {
                auto source = platform::PictureSource::openFile(paths[i]);
                auto properties = source ? source->properties(0) : std::nullopt;
                if (!properties) continue;
                const auto* w = platform::findProperty(*properties, platform::property::pixelWidth);
                const auto* h =
                    platform::findProperty(*properties, platform::property::pixelHeight);
                if (w && h && w->integer() && h->integer()) area += *w->integer() * *h->integer();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    return secondsSince(start);
}

bool allLaidOut(const thumbnails::ThumbnailDocument& document, std::size_t count) {
    const auto& cards = document.cards();
    return cards.size() == count &&
           std::all_of(cards.begin(), cards.end(), [](const auto& c) { return c->isLaidOut(); });
}

// Our road: the window's grid shows the folder; done when every card has its place.
double fillGrid(const std::string& folder, std::size_t count,
                std::shared_ptr<thumbnails::ThumbnailView>& view) {
    const auto start = Clock::now();
    auto scanner = sources::ScannerPool::local(folder, nullptr, foundation::ScannerSortKey::name);
    view = thumbnails::ThumbnailView::make(kWindow);
    view->display(scanner, nullptr, thumbnails::LayoutMode::adaptive, nullptr, 60);
    platform::runMainUntil([&] { return allLaidOut(*view->document(), count); }, 600);
    return secondsSince(start);
}

struct ScrollFigures {
    double mean = 0;
    double worst = 0;
    int over = 0;
};

ScrollFigures scrollThrough(thumbnails::ThumbnailView& view) {
    const double end = view.document()->documentFrame().height() - kWindow.height();
    ScrollFigures f;
    for (int step = 0; step < 100; ++step) {
        const auto start = Clock::now();
        view.scrollTo(std::nullopt, end * step / 99, false);
        view.document()->refreshDisplay();
        const platform::Image painted = platform::renderView(view, 1);
        const double t = secondsSince(start);
        f.mean += t / 100;
        f.worst = std::max(f.worst, t);
        if (t > kFrameBudget) ++f.over;
        (void)painted;
        // Time passes between frames: decodes land and delayed loading runs, untimed.
        platform::runMainUntil([] { return false; }, kFrameBudget);
    }
    return f;
}

double residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;
    return 0;
}

void smallPictures(int count, int side) {
    const std::string folder = makeFolder("gm-grid-bench");
    bench::makeJpegs(folder, count, side, side * 3 / 4);
    std::printf("made %d JPEGs of %d x %d in %s\n", count, side, side * 3 / 4, folder.c_str());
    listAndReadHeaders(folder);  // warms the page cache and the decoders
    double reference = 1e9;
    for (int round = 0; round < 3; ++round)
        reference = std::min(reference, listAndReadHeaders(folder));
    std::shared_ptr<thumbnails::ThumbnailView> view;
    const double ours = fillGrid(folder, static_cast<std::size_t>(count), view);
    std::printf(
        "fill %d pictures: grid %.3f s, listing + header reads on %d threads %.3f s, "
        "ratio %.2f (goal <= 1.5); content height %.0f points\n",
        count, ours, kThreads, reference, ours / reference,
        view->document()->documentFrame().height());
    const ScrollFigures s = scrollThrough(*view);
    std::printf(
        "scroll in 100 steps: mean %.2f ms, worst %.2f ms, %d steps over; ratio worst / "
        "16.7 ms = %.2f, mean / 16.7 ms = %.2f (goal: every step within)\n",
        s.mean * 1e3, s.worst * 1e3, s.over, s.worst / kFrameBudget, s.mean / kFrameBudget);
    const double rss = residentBytes();
    const double limit = static_cast<double>(foundation::Config::memoryMaxLimit());
    std::printf(
        "resident memory after the scroll %.0f MB, memory limit %.0f MB, ratio %.3f "
        "(goal <= 1)\n",
        rss / 1048576, limit / 1048576, rss / limit);
    view.reset();
    std::filesystem::remove_all(folder);
}

// The reference: vips_thumbnail of the first screen's cards at their decode sizes.
double vipsFirstScreen(const std::vector<std::pair<std::string, int>>& jobs) {
    const auto start = Clock::now();
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                VipsImage* out = nullptr;
                const int side = jobs[i].second;
                if (vips_thumbnail(jobs[i].first.c_str(), &out, side, "height", side, nullptr))
                    continue;
                std::size_t size = 0;
                g_free(vips_image_write_to_memory(out, &size));
                g_object_unref(out);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    return secondsSince(start);
}

void bigPictures(int count) {
    const std::string folder = makeFolder("gm-grid-bench-big");
    bench::makeJpegs(folder, count, 6000, 4000);
    std::printf("made %d JPEGs of 6000 x 4000 in %s\n", count, folder.c_str());
    const auto start = Clock::now();
    auto scanner = sources::ScannerPool::local(folder, nullptr, foundation::ScannerSortKey::name);
    auto view = thumbnails::ThumbnailView::make(kWindow);
    bool filled = false;
    view->display(
        scanner, nullptr, thumbnails::LayoutMode::adaptive, [&](bool) { filled = true; }, 60);
    platform::runMainUntil([&] { return filled; }, 600);
    bool shown = false;
    view->document()->waitUntilVisibleLoaded(
        [&](bool ok) {
            shown = true;
            (void)ok;
        },
        600);
    platform::runMainUntil([&] { return shown; }, 600);
    const double ours = secondsSince(start);
    std::vector<std::pair<std::string, int>> jobs;
    const platform::Rect visible = view->document()->visibleRect();
    for (const auto& card : view->document()->cards()) {
        if (!card->frame().intersects(visible)) continue;
        const auto layer = card->imageLayer();
        const int side = layer ? static_cast<int>(layer->loadedPixelSize()) : 0;
        if (card->url() && side > 0) jobs.emplace_back(*card->url(), side);
    }
    view.reset();
    const double reference = vipsFirstScreen(jobs);
    std::printf(
        "first screen of %zu cards (of %d pictures): grid %.3f s, vips_thumbnail on %d "
        "threads %.3f s, ratio %.2f (goal <= 1.2)\n",
        jobs.size(), count, ours, kThreads, reference, ours / reference);
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::initPictureDecoders();
    const int count = std::max(1, argument(argc, argv, "--count", 10000));
    const int side = std::max(8, argument(argc, argv, "--side", 160));
    const int big = std::max(0, argument(argc, argv, "--big", 0));
    if (count > 0) smallPictures(count, side);
    if (big > 0) bigPictures(big);
    platform::beginQuit();
    platform::waitForWorkers();
    return 0;
}
