// SPDX-License-Identifier: MIT
#include "icons/icon_spec.h"

namespace gm::icons {

// Finds an icon's row by treating the two tables as one list, file rows first, indexed by IconId
// value.
const IconSpec& iconSpec(IconId id) {
    const auto i = static_cast<std::size_t>(id);
    const auto files = fileIconSpecs();
    return i < files.size() ? files[i] : displayIconSpecs()[i - files.size()];
}

std::string_view iconName(IconId id) {
    return iconSpec(id).name;
}

}  // namespace gm::icons
