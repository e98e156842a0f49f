// SPDX-License-Identifier: MIT
// The solo view showing a 24-megapixel JPEG in a 1920 x 1080 view, against references measured
// in the same run:
// - BM_DisplayToPainted: from `show` of a picture not yet opened to the view painted, against
//   BM_VipsThumbnail: vips_thumbnail of the same file to the same size with its pixels read out
//   (and BM_VipsThumbnailAllCores: the same on as many threads as the shown picture's decode);
// - BM_PreloadedStep: with the neighbours preloaded, from stepping to the next picture to the
//   view painted, against BM_DrawImage: one QPainter::drawImage of a decoded image of that size
//   into a 1920 x 1080 image.

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "foundation/config.h"
#include "imaging/bench_pictures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"
#include "platform/imageio/picture_source.h"
#include "platform/layers/layer_renderer.h"
#include "solo/image_layer.h"
#include "solo/preload_plan.h"
#include "solo/solo_host.h"
#include "solo/solo_view.h"
#include "sources/scanner_pool.h"
#include "support/ratio_reporter.h"

using namespace gm;
using Clock = std::chrono::steady_clock;

namespace {

constexpr platform::Size kView{1920, 1080};

struct Host final : solo::SoloHost {
    std::optional<platform::Size> screenSize() const override { return kView; }
    void showLoading(double) override {}
    void hideLoading() override {}
    foundation::Config* controllerConfig() override { return nullptr; }
    void toggleInspector() override {}
    void revealInFileManager(const std::string&) override {}
};

struct Fixture {
    std::string folder;
    std::vector<std::string> paths;
    std::shared_ptr<sources::Scanner> scanner;
};

Fixture& fixture() {
    static Fixture f = [] {
        Fixture made;
        char name[] = "/tmp/gm-solo-bench-XXXXXX";
        made.folder = ::mkdtemp(name);
        made.paths = bench::makeJpegs(made.folder, 6, 6000, 4000);
        made.scanner =
            sources::ScannerPool::local(made.folder, nullptr, foundation::ScannerSortKey::name);
        made.scanner->images();
        return made;
    }();
    return f;
}

std::shared_ptr<solo::SoloView> makeView() {
    auto view = solo::SoloView::make({{0, 0}, kView});
    static auto host = std::make_shared<Host>();
    view->setHost(host);
    return view;
}

// Shows a picture and paints the view; the seconds it took.
double showAndPaint(solo::SoloView& view, const imaging::ImageRefPtr& ref,
                    const std::shared_ptr<sources::Scanner>& scanner) {
    const auto start = Clock::now();
    // The application's own loop sleeps until the decode lands; a polling loop here would take
    // a core from the decoding workers that the reference has to itself.
    QEventLoop loop;
    bool done = false;
    view.show(ref, scanner, [&](bool) {
        done = true;
        loop.quit();
    });
    if (!done) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const auto painted = platform::renderLayerTree(*view.layer(), kView, 1);
    benchmark::DoNotOptimize(painted.bits());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::int64_t decodeSide() {
    return imaging::PixelSize(6000, 4000).maxPixel(true, solo::kDecodeLevel, kView);
}

void BM_DisplayToPainted(benchmark::State& state) {
    const std::string path = fixture().paths[0];
    for (auto _ : state) {
        auto view = makeView();
        auto ref = imaging::ImageRefPool::getIfPicture(path);
        ref->unload(nullptr);  // nothing opened or cached: the whole road each time
        state.SetIterationTime(showAndPaint(*view, ref, nullptr));
        ref->unload(nullptr);
    }
}

// vips_thumbnail of the picture to the decode size with its pixels read out, libvips computing
// on `threads` threads; the seconds it took.
double vipsThumbnail(const std::string& path, int threads) {
    const int side = static_cast<int>(decodeSide());
    const auto start = Clock::now();
    VipsImage* out = nullptr;
    if (vips_thumbnail(path.c_str(), &out, side, "height", side, nullptr) == 0) {
        if (threads > 1) vips_image_set_int(out, VIPS_META_CONCURRENCY, threads);
        std::size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        g_object_unref(out);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// At the process's setting of one libvips thread a decode.
void BM_VipsThumbnail(benchmark::State& state) {
    const std::string path = fixture().paths[0];
    for (auto _ : state) state.SetIterationTime(vipsThumbnail(path, 1));
}

// On as many threads as the shown picture's decode gets, for a reading at equal parallelism.
void BM_VipsThumbnailAllCores(benchmark::State& state) {
    const std::string path = fixture().paths[0];
    const int threads = platform::DecodeThreadsScope::available();
    for (auto _ : state) state.SetIterationTime(vipsThumbnail(path, threads));
}

// Shows the first picture and runs the preload walk that the view runs half a second after a
// step (here at once), decoding the next pictures ahead.
void preloadFromTheFirst(solo::SoloView& view, const Fixture& f) {
    const auto list = f.scanner->images();
    showAndPaint(view, (*list)[0], f.scanner);
    view.cancelPreload();
    view.preload(0, 5, solo::kPreloadKeep);
    platform::runMainUntil(
        [] {
            return imaging::WorkQueue::shared().runningPool().empty() &&
                   imaging::WorkQueue::shared().waitingPool().empty();
        },
        120);
}

void BM_PreloadedStep(benchmark::State& state) {
    auto& f = fixture();
    auto view = makeView();
    const auto list = f.scanner->images();
    std::size_t next = 5;
    for (auto _ : state) {
        // Untimed: back to the first picture with the next four preloaded.
        if (next > 4) {
            preloadFromTheFirst(*view, f);
            next = 1;
        }
        state.SetIterationTime(showAndPaint(*view, (*list)[next], f.scanner));
        view->cancelPreload();
        ++next;
    }
}

void BM_DrawImage(benchmark::State& state) {
    auto ref = imaging::ImageRefPool::getIfPicture(fixture().paths[1]);
    ref->load();
    const platform::Image decoded =
        ref->cachedThumbnail(0, 0).isNull() ? platform::Image() : ref->cachedThumbnail(0, 0);
    QImage picture =
        decoded.isNull()
            ? QImage(static_cast<int>(decodeSide()), static_cast<int>(decodeSide()) * 2 / 3,
                     QImage::Format_ARGB32_Premultiplied)
            : QImage(decoded.bits(), decoded.width(), decoded.height(), decoded.bytesPerRow(),
                     QImage::Format_ARGB32_Premultiplied);
    const QRectF target(150, 0, 1620, 1080);
    for (auto _ : state) {
        const auto start = Clock::now();
        QImage canvas(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

BENCHMARK(BM_DisplayToPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_VipsThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_VipsThumbnailAllCores)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_PreloadedStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DrawImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::initPictureDecoders();
    // As the application does at launch: preloads decode within the pool's memory limit.
    imaging::ImageRefPool::setMaxMemory(foundation::Config::memoryMaxLimit());
    benchmark::Initialize(&argc, argv);
    std::printf(
        "a 6000 x 4000 JPEG in a %g x %g view, decoded at %lld pixels on its longer side"
        " on up to %d threads\n",
        kView.width, kView.height, static_cast<long long>(decodeSide()),
        platform::DecodeThreadsScope::available());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_DisplayToPainted", "BM_VipsThumbnail",
                        "display to painted against vips_thumbnail to the same size; goal <= 1.2");
    reporter.printRatio("BM_DisplayToPainted", "BM_VipsThumbnailAllCores",
                        "the same against vips_thumbnail on as many threads as the shown decode");
    reporter.printRatio("BM_PreloadedStep", "BM_DrawImage",
                        "a preloaded step painted against one drawImage; goal <= 3");
    benchmark::Shutdown();
    // As the application does as it quits: file events read from now on (the fixture's removal
    // among them) would reach queues that the ending program tears down.
    platform::FileEventService::shared().stop();
    std::filesystem::remove_all(fixture().folder);
    platform::beginQuit();
    platform::waitForWorkers();
    return 0;
}
