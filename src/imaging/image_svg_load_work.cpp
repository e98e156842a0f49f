// SPDX-License-Identifier: MIT
#include "imaging/image_svg_load_work.h"

#include <algorithm>
#include <cmath>

#include "imaging/image_ref_pool.h"
#include "imaging/image_ref_requests.h"
#include "imaging/image_svg.h"
#include "platform/imageio/svg_renderer.h"

namespace gm::imaging {
namespace {

// A render side in whole pixels; 0 for anything not positive or not finite.
int renderSide(double side) {
    if (!(side >= 1) || !std::isfinite(side)) return 0;
    return static_cast<int>(std::min(std::round(side), 1.0e9));
}

}  // namespace

ImageSVGLoadCGImageWork::ImageSVGLoadCGImageWork(AnyObject target, Request request,
                                                 std::uint64_t priority, const AnyObject& holder,
                                                 std::optional<std::int64_t> flag,
                                                 WorkCallback callback, WorkAborted aborted)
    : WorkBase(std::move(target), holder, flag.value_or(0), std::max<std::uint64_t>(4, priority),
               std::move(callback), std::move(aborted)),
      _request(std::move(request)) {}

std::shared_ptr<ImageSVG> ImageSVGLoadCGImageWork::picture() const {
    return std::dynamic_pointer_cast<ImageSVG>(std::static_pointer_cast<ImageRef>(target()));
}

std::pair<bool, WorkResult> ImageSVGLoadCGImageWork::check() {
    return cachedResult(picture().get(), 0, _request);
}

void ImageSVGLoadCGImageWork::run(WorkResolve resolve, WorkReject reject) {
    auto svg = picture();
    if (!svg) {
        reject();
        return;
    }
    if (_request.preload &&
        ImageRefPool::refusesDecode(svg->pixelSize().areaForMaxPixel(_request.maxPixel))) {
        reject();
        return;
    }
    // Nobody is waiting any more: end without rendering, so the slot is freed.
    if (holderGone()) {
        reject();
        return;
    }
    // Read before the text: a render of text that a reload replaced is handed out, not kept.
    const std::uint64_t generation = svg->cacheGeneration();
    const std::string text = svg->svgXml();
    const Size size = svg->pixelSize().sizeForMaxPixel(_request.maxPixel);
    const int width = renderSide(size.width);
    const int height = renderSide(size.height);
    // A render size that is not positive is a failed decode.
    platform::Image image;
    if (width > 0 && height > 0 && !text.empty()) {
        image = platform::renderSvg(text, width, height);
    }
    if (!image.isNull()) svg->setThumbnailIfCurrent(0, image, generation);
    resolve(image.isNull() ? WorkResult() : WorkResult(image));
}

}  // namespace gm::imaging
