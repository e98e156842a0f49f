// SPDX-License-Identifier: MIT
#include "platform/imageio/vips_pixels.h"

#include <QImage>
#include <atomic>

#include "platform/graphics/image_qt.h"
#include "platform/imageio/picture_source.h"
#include "platform/imageio/vips_library.h"

namespace gm::platform::imageio {
namespace {

// The finished picture, filled strip by strip; rows of 4 bytes a pixel, no padding. `stop` is
// the decoding thread's DecodeStopScope check, if any.
struct Canvas {
    QRgb* pixels = nullptr;
    int width = 0;
    int bands = 0;
    const platform::DecodeStopScope::Check* stop = nullptr;
    bool stopped = false;
};

void putOpaqueRow(const VipsPel* from, QRgb* to, int count) {
    for (int x = 0; x < count; ++x, from += 3) to[x] = qRgb(from[0], from[1], from[2]);
}

void putTranslucentRow(const VipsPel* from, QRgb* to, int count) {
    for (int x = 0; x < count; ++x, from += 4) {
        to[x] = qPremultiply(qRgba(from[0], from[1], from[2], from[3]));
    }
}

// The first pixel of (x, y) in a region of an 8-bit image: VIPS_REGION_ADDR without its call into
// libvips for the size of a sample, which is one byte here.
const VipsPel* pixelAt(const VipsRegion* region, int x, int y) {
    return region->data + static_cast<std::size_t>(y - region->valid.top) * region->bpl +
           static_cast<std::size_t>(x - region->valid.left) * region->im->Bands;
}

// libvips calls this from one thread at a time, strip after strip, while its workers compute
// the next strips. A decode told to stop puts nothing more in place and kills the computation,
// which fails as its workers prepare their next tiles. (A failed write would end it too, but
// this libvips can then finish "successfully" and wait forever for the last strip.)
int putStrip(VipsRegion* region, VipsRect* area, void* target) {
    auto* canvas = static_cast<Canvas*>(target);
    if (canvas->stopped || (canvas->stop && (*canvas->stop)())) {
        canvas->stopped = true;
        vipsLib().vips_image_set_kill(region->im, TRUE);
        return 0;
    }
    for (int y = area->top; y < VIPS_RECT_BOTTOM(area); ++y) {
        const VipsPel* from = pixelAt(region, area->left, y);
        QRgb* to = canvas->pixels + static_cast<std::size_t>(y) * canvas->width + area->left;
        if (canvas->bands == 3) {
            putOpaqueRow(from, to, area->width);
        } else {
            putTranslucentRow(from, to, area->width);
        }
    }
    return 0;
}

// Whether any part of the image failed to compute. With more than one worker this libvips may
// lose a loader's failure: a tile the loader could not read (a file that ends early) is blacked
// out, the computation stops, and the sink reports success, so a cut picture came back padded
// with black. Every failure still passes up through each stage above the loader, so a stage of
// our own on top sees it.
struct FailureWatch {
    std::atomic<bool> failed{false};
};

int passOn(VipsRegion* out, void* seq, void*, void* watch, gboolean*) {
    auto* in = static_cast<VipsRegion*>(seq);
    const VipsRect area = out->valid;
    if (vipsLib().vips_region_prepare(in, &area) != 0 ||
        vipsLib().vips_region_region(out, in, &area, area.left, area.top) != 0) {
        static_cast<FailureWatch*>(watch)->failed = true;
        return -1;
    }
    return 0;
}

// The image unchanged, computed through passOn. The caller keeps `image` alive while the result
// lives.
VipsImage* watched(VipsImage* image, FailureWatch& watch) {
    VipsImage* out = vipsLib().vips_image_new();
    if (vipsLib().vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, image, nullptr) != 0 ||
        vipsLib().vips_image_generate(out, vipsLib().vips_start_one, passOn,
                                      vipsLib().vips_stop_one, image, &watch) != 0) {
        const auto lock = pipelineLock();
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

// A copy of the image that asks libvips for `threads` workers when it is computed (the
// process-wide setting stays one thread a decode).
VipsImage* withThreads(VipsImage* image, int threads) {
    VipsImage* copy = nullptr;
    if (vipsLib().vips_copy(image, &copy, nullptr)) return nullptr;
    if (threads > 1) vipsLib().vips_image_set_int(copy, VIPS_META_CONCURRENCY, threads);
    return copy;
}

}  // namespace

std::unique_lock<std::recursive_mutex> pipelineLock() {
    static std::recursive_mutex mutex;
    return std::unique_lock(mutex);
}

Image writeVipsPixels(VipsImage* image, int threads) {
    const int width = vipsLib().vips_image_get_width(image);
    const int height = vipsLib().vips_image_get_height(image);
    const int bands = vipsLib().vips_image_get_bands(image);
    if ((bands != 3 && bands != 4) || vipsLib().vips_image_get_format(image) != VIPS_FORMAT_UCHAR)
        return {};
    auto* pixels = static_cast<QRgb*>(
        g_try_malloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4));
    FailureWatch watch;
    VipsImage* checked = pixels ? watched(image, watch) : nullptr;
    VipsImage* computed = checked ? withThreads(checked, threads) : nullptr;
    Canvas canvas{pixels, width, bands, platform::DecodeStopScope::current()};
    // libvips may have computed every strip by the time the last one is stopped.
    const bool failed = !computed || vipsLib().vips_sink_disc(computed, putStrip, &canvas) != 0 ||
                        canvas.stopped || watch.failed;
    if (checked) {
        const auto lock = pipelineLock();
        if (computed) g_object_unref(computed);
        g_object_unref(checked);
    }
    if (failed) {
        vipsLib().vips_error_clear();
        g_free(pixels);
        return {};
    }
    return ImageAccess::fromQImage(QImage(
        reinterpret_cast<uchar*>(pixels), width, height, width * 4,
        QImage::Format_ARGB32_Premultiplied, [](void* p) { g_free(p); }, pixels));
}

}  // namespace gm::platform::imageio
