// SPDX-License-Identifier: MIT
#pragma once

// The image requests that decoded and rendered pictures share: each answers from the
// picture's frame cache when it holds a fitting image, at once on the calling thread, and
// otherwise queues a load work of the picture's own kind (`Work`, whose Request names the
// longest side or the display box). Main thread.

#include <memory>
#include <optional>
#include <utility>

#include "imaging/image_ref.h"
#include "imaging/saturating.h"
#include "imaging/work_queue.h"

namespace gm::imaging {

// The image the frame cache holds for a request at frame `index`, or a null one. A display box
// is looked up by the longest side it asks for, known only once the file was opened: before
// that nothing is found, so the caller's thread never opens the file.
template <class Request>
platform::Image cachedImageFor(ImageRef& ref, std::int64_t index, const Request& request) {
    std::optional<std::int64_t> maxPixel = request.maxPixel;
    if (request.size) {
        if (!ref.isLoaded()) return {};
        maxPixel = ref.pixelSize().maxPixel(request.contain, request.level, *request.size);
    }
    return ref.cachedThumbnail(index, maxPixel);
}

// What a load work's check answers: the cached image for the request when there is one, so
// that the work need not run.
template <class Request>
std::pair<bool, WorkResult> cachedResult(ImageRef* ref, std::int64_t index,
                                         const Request& request) {
    const platform::Image cached = ref ? cachedImageFor(*ref, index, request) : platform::Image();
    if (cached.isNull()) return {false, {}};
    return {true, cached};
}

// A load for the screen: the picture counts as shown while it is asked for.
template <class Work>
void requestImage(ImageRef& ref, const AnyObject& holder, std::uint64_t priority,
                  std::int64_t index, typename Work::Request request, WorkCallback callback,
                  WorkAborted aborted) {
    ref.setCachePriority(0);
    if (auto cached = ref.cachedThumbnail(index, request.maxPixel); !cached.isNull()) {
        if (callback) callback(cached);
        return;
    }
    WorkQueue::shared().add(std::make_shared<Work>(ref.shared_from_this(), std::move(request),
                                                   priority, holder, std::nullopt,
                                                   std::move(callback), std::move(aborted)));
}

// A preload at a longest side or for a display box; the cache answers at once when it can.
template <class Work>
void requestPreload(ImageRef& ref, const AnyObject& holder, std::uint64_t cachePriority,
                    std::int64_t flag, typename Work::Request request, WorkCallback callback) {
    if (auto cached = cachedImageFor(ref, 0, request); !cached.isNull()) {
        if (callback) callback(cached);
        return;
    }
    ref.setCachePriority(cachePriority);
    WorkQueue::shared().add(std::make_shared<Work>(ref.shared_from_this(), std::move(request),
                                                   preloadPriority(cachePriority), holder, flag,
                                                   std::move(callback), nullptr));
}

}  // namespace gm::imaging
