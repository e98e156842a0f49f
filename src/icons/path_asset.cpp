// SPDX-License-Identifier: MIT
#include "icons/path_asset.h"

namespace gm::icons {

const PathAsset& PathAsset::Z() {
    static const PathAsset close{Tag::Z, {}};
    return close;
}

}  // namespace gm::icons
