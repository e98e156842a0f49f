// SPDX-License-Identifier: MIT
// The window's thumbnail grid on a folder of many small JPEGs, and on a folder of 24-megapixel
// ones, against references measured in the same run:
// - fill: listing the folder, reading every picture's size and laying out the grid, against
//   listing the folder and reading the same headers on three plain threads (goal <= 1.5);
// - scroll: top to bottom in 100 steps, each step scrolled, refreshed and painted, against the
//   frame budget of 16.7 ms (goal: every step within it). A scroll repaints the document view,
//   the area that moved, and not the window around it, so the document view alone is painted;
//   the first screen is painted once before, as the grid shows it before anyone scrolls;
// - memory: resident memory after the scroll against the memory limit setting (goal: within);
// - first screen (--big): until every card of the first screen shows its thumbnail, against
//   vips_thumbnail of the same cards at the same sizes on three plain threads (goal <= 1.2).
// Options: --count N (default 10000, 0: skip), --side S (default 160), --big N (24-MP pictures,
// 0: skip), --keep DIR (the 24-MP pictures are made in DIR once and kept there for later runs).
// Fixtures are made under /tmp and removed at the end, except in the kept folder.

#include <vips/vips.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "bench_pictures.h"
#include "foundation/config.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/application/heap_layout.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"
#include "platform/files/file_event_service.h"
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

// Runs the main loop, sleeping between events as the program does, until `done` holds or the
// timeout passes. `done` is asked at most every 10 ms: asked after every event it would cost
// the main thread, which the workers wait on, more than the work it watches.
bool waitFor(const std::function<bool()>& done, double timeout) {
    const auto start = Clock::now();
    auto last = start;
    bool result = done();
    auto& timers = platform::TimerService::current();
    const platform::TimerId tick = timers.schedule(0.01, true, [] {});
    bench::waitOnMain([&] {
        if (result || secondsSince(start) > timeout) return true;
        if (secondsSince(last) < 0.01) return false;
        last = Clock::now();
        return result = done();
    });
    timers.cancel(tick);
    return result;
}

// Lets the works still queued finish or abort, so that no worker waits on the main thread
// while the main thread waits for the workers at exit.
void settleWorks() {
    const auto& queue = imaging::WorkQueue::shared();
    waitFor([&] { return queue.waitingPool().empty() && queue.runningPool().empty(); }, 60);
}

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

const char* textArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return nullptr;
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

// Every card placed, and no card still waiting for its picture to open.
// The walk resumes at the first card it last found unplaced, so that polling during the fill
// does not walk every card each time and take the main thread from the fill it measures. A card
// stays placed once placed, but cards may leave the document and shift the others back: a walk
// that reaches the end therefore walks every card again before it answers yes.
class LaidOutProbe {
  public:
    explicit LaidOutProbe(std::size_t count) : _count(count) {}

    bool operator()(const thumbnails::ThumbnailDocument& document) {
        const auto& cards = document.cards();
        const auto& queue = imaging::WorkQueue::shared();
        const bool settled = queue.waitingPool().empty() && queue.runningPool().empty();
        if (!(cards.size() == _count || (settled && !cards.empty()))) return false;
        _next = firstUnplaced(cards, std::min(_next, cards.size()));
        if (_next < cards.size()) return false;
        _next = firstUnplaced(cards, 0);
        return _next == cards.size();
    }

  private:
    static std::size_t firstUnplaced(const std::vector<thumbnails::ThumbnailCardPtr>& cards,
                                     std::size_t from) {
        const auto at = std::find_if(cards.begin() + static_cast<std::ptrdiff_t>(from),
                                     cards.end(), [](const auto& c) { return !c->isLaidOut(); });
        return static_cast<std::size_t>(at - cards.begin());
    }

    std::size_t _count;
    std::size_t _next = 0;
};

// Our road: the window's grid shows the folder; done when every card has its place.
double fillGrid(const std::string& folder, std::size_t count,
                std::shared_ptr<thumbnails::ThumbnailView>& view) {
    const auto start = Clock::now();
    auto scanner = sources::ScannerPool::local(folder, nullptr, foundation::ScannerSortKey::name);
    view = thumbnails::ThumbnailView::make(kWindow);
    view->display(scanner, nullptr, thumbnails::LayoutMode::adaptive, nullptr, 60);
    LaidOutProbe allLaidOut(count);
    if (!waitFor([&] { return allLaidOut(*view->document()); }, 120))
        std::fprintf(stderr, "the grid did not fill: %zu cards of %zu\n",
                     view->document()->cards().size(), count);
    return secondsSince(start);
}

struct ScrollFigures {
    double mean = 0;
    double worst = 0;
    int over = 0;
    double meanRefresh = 0;
    double worstRefresh = 0;
    double meanPaint = 0;
    double worstPaint = 0;
    // The main thread's processor time of the worst step: on a busy machine a step's wall time
    // also holds the time the thread waited for a core.
    double worstCpu = 0;
};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Lets a frame's time pass on the main loop: decodes land and delayed loading runs.
void idleFrame() {
    const auto start = Clock::now();
    waitFor([&] { return secondsSince(start) >= kFrameBudget; }, kFrameBudget);
}

ScrollFigures scrollThrough(thumbnails::ThumbnailView& view) {
    const auto& document = *view.document();
    const double end = document.documentFrame().height() - kWindow.height();
    ScrollFigures f;
    // A frame paints into the window's backing store, kept from frame to frame.
    platform::ViewCanvas screen(document);
    screen.paint();
    idleFrame();
    for (int step = 0; step < 100; ++step) {
        const auto start = Clock::now();
        const double cpu = threadSeconds();
        view.scrollTo(std::nullopt, end * step / 99, false);
        view.document()->refreshDisplay();
        const auto refreshed = Clock::now();
        screen.paint();
        const double t = secondsSince(start);
        f.worstCpu = std::max(f.worstCpu, threadSeconds() - cpu);
        const double refresh = std::chrono::duration<double>(refreshed - start).count();
        if (std::getenv("GM_BENCH_STEPS"))
            std::printf(
                "  step %d: %.2f ms (scroll and refresh %.2f, paint %.2f), processor %.2f ms\n",
                step, t * 1e3, refresh * 1e3, (t - refresh) * 1e3, (threadSeconds() - cpu) * 1e3);
        f.meanRefresh += refresh / 100;
        f.worstRefresh = std::max(f.worstRefresh, refresh);
        f.meanPaint += (t - refresh) / 100;
        f.worstPaint = std::max(f.worstPaint, t - refresh);
        f.mean += t / 100;
        f.worst = std::max(f.worst, t);
        if (t > kFrameBudget) ++f.over;
        idleFrame();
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
    std::printf(
        "  scroll and refresh: mean %.2f ms, worst %.2f ms; paint: mean %.2f ms, worst %.2f ms\n",
        s.meanRefresh * 1e3, s.worstRefresh * 1e3, s.meanPaint * 1e3, s.worstPaint * 1e3);
    std::printf("  main thread's processor time in the worst step %.2f ms\n", s.worstCpu * 1e3);
    const double rss = residentBytes();
    const double limit = static_cast<double>(foundation::Config::memoryMaxLimit());
    std::printf(
        "resident memory after the scroll %.0f MB, memory limit %.0f MB, ratio %.3f "
        "(goal <= 1)\n",
        rss / 1048576, limit / 1048576, rss / limit);
    view.reset();
    settleWorks();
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

// Every card on screen shows its picture at the size it asked for (or the broken face).
bool firstScreenShown(const thumbnails::ThumbnailDocument& document) {
    const platform::Rect visible = document.visibleRect();
    bool any = false;
    for (const auto& card : document.cards()) {
        if (!card->frame().intersects(visible)) continue;
        const auto layer = card->imageLayer();
        if (!layer || layer->loadingFlag() != 0 || (layer->isEmpty() && !layer->isBad()))
            return false;
        any = true;
    }
    return any;
}

// Whether `folder` holds exactly the `count` pictures that makeJpegs names.
bool holdsPictures(const std::string& folder, int count) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        (void)entry;
        ++found;
    }
    return found == count &&
           std::filesystem::exists(folder + "/picture-" + std::to_string(count - 1) + ".jpg");
}

void bigPictures(int count, const char* keep) {
    std::string folder;
    if (keep && holdsPictures(keep, count)) {
        folder = keep;
        std::printf("reusing %d JPEGs of 6000 x 4000 in %s\n", count, folder.c_str());
    } else {
        if (keep) {
            std::filesystem::remove_all(keep);
            std::filesystem::create_directories(keep);
        }
        folder = keep ? std::string(keep) : makeFolder("gm-grid-bench-big");
        bench::makeJpegs(folder, count, 6000, 4000);
        std::printf("made %d JPEGs of 6000 x 4000 in %s\n", count, folder.c_str());
    }
    const auto start = Clock::now();
    auto scanner = sources::ScannerPool::local(folder, nullptr, foundation::ScannerSortKey::name);
    auto view = thumbnails::ThumbnailView::make(kWindow);
    bool filled = false;
    view->display(
        scanner, nullptr, thumbnails::LayoutMode::adaptive, [&](bool) { filled = true; }, 60);
    waitFor([&] { return filled; }, 600);
    const double fill = secondsSince(start);
    waitFor([&] { return firstScreenShown(*view->document()); }, 600);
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
    settleWorks();
    // The grid's decodes stay in libvips' operation cache; the reference starts as the grid did.
    const int kept = vips_cache_get_max();
    vips_cache_set_max(0);
    vips_cache_set_max(kept);
    const double reference = vipsFirstScreen(jobs);
    std::printf(
        "first screen of %zu cards (of %d pictures): grid %.3f s (screen filled at %.3f s), "
        "vips_thumbnail on %d threads %.3f s, ratio %.2f (goal <= 1.2)\n",
        jobs.size(), count, ours, fill, kThreads, reference, ours / reference);
    if (!keep) std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The heap is laid out and the decoders start as the application does, before any other
    // thread.
    platform::layOutHeapForPictures();
    platform::preparePictureDecoders();
    platform::startPictureDecoders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the application does at launch. Left at 0, every trim found the pool over its limit
    // and closed every picture the grid had opened, cancelling each one's works on the way.
    imaging::ImageRefPool::setMaxMemory(foundation::Config::memoryMaxLimit());
    const int count = std::max(0, argument(argc, argv, "--count", 10000));
    const int side = std::max(8, argument(argc, argv, "--side", 160));
    const int big = std::max(0, argument(argc, argv, "--big", 0));
    if (count > 0) smallPictures(count, side);
    if (big > 0) bigPictures(big, textArgument(argc, argv, "--keep"));
    settleWorks();
    // As the application does as it quits: no file event reaches a queue being torn down.
    platform::FileEventService::shared().stop();
    platform::beginQuit();
    platform::waitForWorkers();
    return 0;
}
