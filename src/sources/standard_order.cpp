// SPDX-License-Identifier: MIT
#include "sources/standard_order.h"

#include "platform/text/name_order.h"

namespace gm::sources {

int localizedStandardCompare(std::string_view a, std::string_view b) {
    return platform::NameOrder::user().compare(a, b);
}

std::string localizedStandardKey(std::string_view name) {
    return platform::NameOrder::user().sortKey(name);
}

}  // namespace gm::sources
