// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: writes the pixels that libvips computes straight into a platform image.
// Any thread; each call owns what it makes.

#include <mutex>

#include "platform/graphics/image.h"

typedef struct _VipsImage VipsImage;

namespace gm::platform::imageio {

// Computes an sRGB 8-bit image of 3 bands (opaque) or 4 (with alpha) with up to `threads`
// threads, each strip put in the platform's pixel order (premultiplied) as it arrives: no
// second pass over the finished pixels. A null image when libvips fails, memory runs short or
// the calling thread's DecodeStopScope asks the decode to stop.
Image writeVipsPixels(VipsImage* image, int threads);

// Held while a resampling pipeline is built and while any image is let go. The run-time
// compiled vector code of this libvips allocates and frees its programs without a lock of its
// own, so a pipeline freed on one decoding thread while another was built crashed now and
// then. Computing pixels needs no lock and runs in parallel.
std::unique_lock<std::recursive_mutex> pipelineLock();

}  // namespace gm::platform::imageio
