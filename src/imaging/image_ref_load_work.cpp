// SPDX-License-Identifier: MIT
#include "imaging/image_ref_load_work.h"

#include "imaging/image_ref.h"

namespace gm::imaging {

ImageRefLoadWork::ImageRefLoadWork(AnyObject target, const AnyObject& holder, WorkCallback callback,
                                   WorkAborted aborted)
    : WorkBase(std::move(target), holder, 0, 4, std::move(callback), std::move(aborted)) {}

std::pair<bool, WorkResult> ImageRefLoadWork::check() {
    // The cast is unchecked, so the work must be made with an ImageRef as its target.
    auto ref = std::static_pointer_cast<ImageRef>(target());
    if (ref && ref->isLoaded()) return {true, ref};
    return {false, {}};
}

void ImageRefLoadWork::run(WorkResolve resolve, WorkReject) {
    auto ref = std::static_pointer_cast<ImageRef>(target());
    if (!ref) {
        resolve({});
        return;
    }
    // load opens on the calling thread, which stays busy until the open ends; a null return
    // becomes an empty WorkResult, so no callback receives a null reference.
    ImageRefPtr opened = ref->load();
    resolve(opened ? WorkResult(opened) : WorkResult());
}

}  // namespace gm::imaging
