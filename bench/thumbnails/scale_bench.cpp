// SPDX-License-Identifier: MIT
// The thumbnail grid at the scale of an archive of a hundred thousand pages, against the same
// grid of a tenth as many cards, measured in the same run and scaled up by the count:
// - open: making the cards, each queueing the read of its picture's size, and the first
//   layout pass;
// - fill: every size read and the grid laid out as the sizes arrive, frame by frame;
// - teardown: dropping the grid while every one of its reads still waits in the queue, until
//   the last card is gone.
// Each ratio is 1 where the cost grows with the cards alone, and about the count's factor
// (10) where it grows with their square (goal <= 2 for each). The pictures are in memory and
// answer their size at once, so the figures are the grid's and the queue's own costs.
// Options: --count N (default 100000), --base N (default a tenth of the count).

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"
#include "thumbnails/thumbnail_document.h"

using namespace gm;
using Clock = std::chrono::steady_clock;

namespace {

const platform::Rect kWindow{0, 0, 1920, 1080};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A picture in memory: not open until a work opens it, and its size read at once.
class MemoryPicture final : public imaging::ImageRef {
  public:
    explicit MemoryPicture(int index)
        : ImageRef("/pages/" + std::to_string(index) + ".jpg", imaging::ImageRefType::jpeg, 0,
                   std::nullopt, std::nullopt),
          _size{static_cast<double>(300 + index % 200), 400} {}

    std::optional<imaging::Date> shootDate() override { return std::nullopt; }
    bool isLoaded() const override { return _opened; }
    imaging::PixelSize pixelSize() override { return _size; }
    imaging::ImageRefPtr load() override {
        _opened = true;
        return shared_from_this();
    }
    void reload() override {}
    // Thumbnails never come: the cards shown keep waiting, as on a slow disk.
    void loadCGImage(const imaging::AnyObject&, std::uint64_t, std::optional<std::int64_t>,
                     imaging::WorkCallback, imaging::WorkAborted) override {}
    void preloadCGImage(const imaging::AnyObject&, std::uint64_t, std::int64_t, std::int64_t,
                        imaging::WorkCallback) override {}
    void loadCGImageForSize(const imaging::AnyObject&, std::uint64_t, std::int64_t, bool,
                            std::int64_t, imaging::Size, imaging::WorkCallback) override {}
    void unload(const imaging::AnyObject&) override {}

  private:
    imaging::PixelSize _size;
    std::atomic<bool> _opened{false};
};

std::vector<thumbnails::ThumbnailItem> pictures(int count) {
    std::vector<thumbnails::ThumbnailItem> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        items.emplace_back(imaging::ImageRefPtr(std::make_shared<MemoryPicture>(i)));
    return items;
}

bool queueIsIdle() {
    const auto& queue = imaging::WorkQueue::shared();
    return queue.waitingCount() == 0 && queue.runningPool().empty();
}

// Runs the main loop until `done` holds, asking it every 10 ms at most.
void waitFor(const std::function<bool()>& done) {
    auto last = Clock::now();
    auto& timers = platform::TimerService::current();
    const platform::TimerId tick = timers.schedule(0.01, true, [] {});
    bench::waitOnMain([&] {
        if (secondsSince(last) < 0.01) return false;
        last = Clock::now();
        return done();
    });
    timers.cancel(tick);
}

struct Times {
    double open = 0, fill = 0, teardown = 0;
};

Times measure(int count) {
    Times t;
    auto items = pictures(count);
    {
        auto document = std::make_shared<thumbnails::ThumbnailDocument>(kWindow);
        auto start = Clock::now();
        document->updateItems(items, 0);
        document->layoutCards(false);
        t.open = secondsSince(start);
        start = Clock::now();
        // The reads run in card order: the grid is full once the last card is placed.
        const auto last = document->cards().back();
        waitFor([&] { return queueIsIdle() && last->frame() != platform::Rect(); });
        t.fill = secondsSince(start);
        document.reset();
        waitFor(queueIsIdle);
    }
    // Fresh pictures, so that no size is known yet; the reads wait under the cover. A waiting
    // read keeps its card until it has run, so the grid is gone once the queue is idle.
    items = pictures(count);
    auto document = std::make_shared<thumbnails::ThumbnailDocument>(kWindow);
    document->setCovered(true);
    document->updateItems(items, 0);
    const auto start = Clock::now();
    document.reset();
    waitFor(queueIsIdle);
    t.teardown = secondsSince(start);
    return t;
}

Times best(int count, int runs) {
    Times t = measure(count);
    for (int i = 1; i < runs; ++i) {
        const Times again = measure(count);
        t.open = std::min(t.open, again.open);
        t.fill = std::min(t.fill, again.fill);
        t.teardown = std::min(t.teardown, again.teardown);
    }
    return t;
}

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

void report(const char* what, double big, double base, double factor) {
    std::printf("%-9s %8.3f s, reference %8.3f s x %.0f, ratio %.2f (goal <= 2)\n", what, big, base,
                factor, big / (base * factor));
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = std::max(10, argument(argc, argv, "--count", 100000));
    const int base = std::max(1, argument(argc, argv, "--base", count / 10));
    const double factor = static_cast<double>(count) / base;
    // Each figure is the best of its runs: three of the short reference, and two of the large
    // grid, whose first run also pays for the heap growing to its size (a page fault for every
    // page the cards take, dear on a virtual machine), which the reference's runs never do.
    const Times ref = best(base, 3);
    const Times big = best(count, 2);
    std::printf("grid of %d cards against %d cards scaled by %.0f\n", count, base, factor);
    report("open", big.open, ref.open, factor);
    report("fill", big.fill, ref.fill, factor);
    report("teardown", big.teardown, ref.teardown, factor);
    platform::beginQuit();
    platform::waitForWorkers();
    return 0;
}
