// SPDX-License-Identifier: MIT
#pragma once

// The work that decodes one frame of an image source, at a longest side or for a display box,
// on a worker; preloads pass the image pool's memory gate first. Driven by the work queue.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "imaging/image_source.h"
#include "imaging/pixel_size.h"
#include "imaging/work_protocol.h"

namespace gm::imaging {

class ImageSourceLoadCGImageWork final : public WorkBase {
  public:
    struct Request {
        std::int64_t index = 0;
        bool preload = false;
        std::optional<std::int64_t> maxPixel;
        // A display box in pixels; when present the longest side is derived from it.
        std::optional<Size> size;
        bool contain = false;
        std::int64_t level = 0;
    };

    // `target` is the image source as an ImageRef. Without a flag, a frame work's flag is
    // maxPixel x 1000000 + index x 10 and a box work's 0. The priority is at least 4.
    ImageSourceLoadCGImageWork(AnyObject target, Request request, std::uint64_t priority,
                               const AnyObject& holder, std::optional<std::int64_t> flag,
                               WorkCallback callback, WorkAborted aborted);
    ~ImageSourceLoadCGImageWork() override;

    const Request& request() const { return _request; }
    static std::int64_t defaultFlag(std::optional<std::int64_t> maxPixel, std::int64_t index);

    std::pair<bool, WorkResult> check() override;
    void run(WorkResolve resolve, WorkReject reject) override;
    void cleanup() override {}

  private:
    std::shared_ptr<ImageSource> source() const;
    // Counts this work out of its picture's waiting decodes, once: when it starts, or when it
    // goes without starting.
    void stopWaiting();
    const Request _request;
    std::shared_ptr<ImageSource::DecodeCounts> _counts;
    bool _waiting = false;
};

}  // namespace gm::imaging
