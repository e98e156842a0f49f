// SPDX-License-Identifier: MIT
#include "imaging/image_source_load_work.h"

#include <algorithm>
#include <utility>

#include "imaging/image_ref_pool.h"
#include "imaging/image_ref_requests.h"
#include "imaging/image_source.h"
#include "imaging/saturating.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {
namespace {

// Works below this priority are pictures that someone waits to see (the shown picture, a sharper
// decode of it); the preloads at and above it run behind them.
constexpr std::uint64_t kBackgroundPriority = 10;

std::int64_t flagFor(const ImageSourceLoadCGImageWork::Request& request,
                     std::optional<std::int64_t> flag) {
    if (flag) return *flag;
    if (request.size) return 0;
    return ImageSourceLoadCGImageWork::defaultFlag(request.maxPixel, request.index);
}

}  // namespace

std::int64_t ImageSourceLoadCGImageWork::defaultFlag(std::optional<std::int64_t> maxPixel,
                                                     std::int64_t index) {
    return saturatingAdd(saturatingMul(maxPixel.value_or(0), std::int64_t{1000000}),
                         saturatingMul(index, std::int64_t{10}));
}

ImageSourceLoadCGImageWork::ImageSourceLoadCGImageWork(AnyObject target, Request request,
                                                       std::uint64_t priority,
                                                       const AnyObject& holder,
                                                       std::optional<std::int64_t> flag,
                                                       WorkCallback callback, WorkAborted aborted)
    : WorkBase(std::move(target), holder, flagFor(request, flag),
               std::max<std::uint64_t>(4, priority), std::move(callback), std::move(aborted)),
      _request(std::move(request)) {
    const auto src = source();
    if (!src) return;
    _counts = src->decodeCounts();
    // Only a load that someone waits to see is counted: a preload may wait behind a whole grid.
    _waiting = !_request.preload;
    if (_waiting) ++_counts->waiting;
}

ImageSourceLoadCGImageWork::~ImageSourceLoadCGImageWork() {
    stopWaiting();
}

void ImageSourceLoadCGImageWork::stopWaiting() {
    if (std::exchange(_waiting, false)) --_counts->waiting;
}

namespace {

// Counts a work's decode as running from before it stops waiting until it returns, so that no
// moment finds it in neither count.
class RunningDecode {
  public:
    explicit RunningDecode(const std::shared_ptr<ImageSource::DecodeCounts>& counts)
        : _counts(counts) {
        if (_counts) ++_counts->running;
    }
    ~RunningDecode() {
        if (_counts) --_counts->running;
    }
    RunningDecode(const RunningDecode&) = delete;
    RunningDecode& operator=(const RunningDecode&) = delete;

  private:
    const std::shared_ptr<ImageSource::DecodeCounts> _counts;
};

}  // namespace

std::shared_ptr<ImageSource> ImageSourceLoadCGImageWork::source() const {
    return std::dynamic_pointer_cast<ImageSource>(std::static_pointer_cast<ImageRef>(target()));
}

std::pair<bool, WorkResult> ImageSourceLoadCGImageWork::check() {
    return cachedResult(source().get(), _request.index, _request);
}

void ImageSourceLoadCGImageWork::run(WorkResolve resolve, WorkReject reject) {
    const RunningDecode running(_counts);
    stopWaiting();
    auto src = source();
    if (!src) {
        reject();
        return;
    }
    std::optional<std::int64_t> maxPixel = _request.maxPixel;
    if (_request.size) {
        maxPixel = src->pixelSize().maxPixel(_request.contain, _request.level, *_request.size);
    }
    if (_request.preload &&
        ImageRefPool::refusesDecode(src->pixelSize().areaForMaxPixel(maxPixel))) {
        reject();
        return;
    }
    // The awaited picture takes every core; a preload keeps to one, as three run at once.
    const platform::DecodeThreadsScope threads(
        priority() < kBackgroundPriority ? platform::DecodeThreadsScope::available() : 1);
    // A cancelled decode gives its cores back at once (a grid covered by a picture cancels the
    // thumbnails it still decodes) and leaves nothing: a stopped decode stores no image.
    const platform::DecodeStopScope stop([this] { return stopRequested(); });
    platform::Image image = src->decode(_request.index, maxPixel);
    if (stopRequested() && image.isNull()) {
        reject();
        return;
    }
    resolve(image.isNull() ? WorkResult() : WorkResult(image));
}

}  // namespace gm::imaging
