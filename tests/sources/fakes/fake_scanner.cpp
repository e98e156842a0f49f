// SPDX-License-Identifier: MIT
#include "fakes/fake_scanner.h"

#include "platform/dispatch/dispatch.h"

namespace gm::sources::testing {

// Copies the prepared lists under _mutex and commits them after releasing it, so the lock is not
// held while commitListing runs.
void FakeScanner::publishPrepared() {
    if (!platform::isMainThread()) reloadedOffMain = true;
    Listing listing;
    listing.alwaysPlaceIndex = true;
    {
        std::lock_guard lock(_mutex);
        listing.images = _images;
        listing.dirs = _dirs;
    }
    commitListing(beginListing(), std::move(listing));
}

}  // namespace gm::sources::testing
