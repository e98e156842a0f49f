// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {

// Folders get no card until the folder card exists; its file replaces this one.
std::shared_ptr<ThumbnailCard> makeFolderCard(const sources::ScannerPtr&) {
    return nullptr;
}

}  // namespace gm::thumbnails
