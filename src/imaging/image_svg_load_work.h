// SPDX-License-Identifier: MIT
#pragma once

// The work that renders an SVG picture into its frame cache on a worker; preloads pass the
// image pool's memory gate first. Driven by the work queue.

#include <cstdint>
#include <optional>

#include "imaging/pixel_size.h"
#include "imaging/work_protocol.h"

namespace gm::imaging {

class ImageSVG;

class ImageSVGLoadCGImageWork final : public WorkBase {
  public:
    struct Request {
        bool preload = false;
        // The longer side to render at; absent: the picture's own pixel size.
        std::optional<std::int64_t> maxPixel;
        // A display box, used only to look the cache up.
        std::optional<Size> size;
        bool contain = false;
        std::int64_t level = 0;
    };

    // `target` is the SVG picture as an ImageRef; the flag defaults to 0, the priority is at
    // least 4.
    ImageSVGLoadCGImageWork(AnyObject target, Request request, std::uint64_t priority,
                            const AnyObject& holder, std::optional<std::int64_t> flag,
                            WorkCallback callback, WorkAborted aborted);

    const Request& request() const { return _request; }

    std::pair<bool, WorkResult> check() override;
    void run(WorkResolve resolve, WorkReject reject) override;
    void cleanup() override {}

  private:
    std::shared_ptr<ImageSVG> picture() const;
    const Request _request;
};

}  // namespace gm::imaging
