// SPDX-License-Identifier: MIT
#pragma once

// The work that opens an image reference in the background (priority 4, flag 0). Made by
// ImageRef::loadAsync; driven by the work queue.

#include "imaging/work_protocol.h"

namespace gm::imaging {

class ImageRefLoadWork final : public WorkBase {
  public:
    ImageRefLoadWork(AnyObject target, const AnyObject& holder, WorkCallback callback,
                     WorkAborted aborted);

    // Ready, with the reference, when it is already open; never opens the file.
    std::pair<bool, WorkResult> check() override;
    // Resolves with the reference when it opened, with no result otherwise; never rejects.
    void run(WorkResolve resolve, WorkReject reject) override;
    void cleanup() override {}
};

}  // namespace gm::imaging
