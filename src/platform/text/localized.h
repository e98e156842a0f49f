// SPDX-License-Identifier: MIT
#pragma once

// The program's English strings table: texts the user reads are looked up by their own words.
// Any thread.

#include <string>
#include <string_view>

namespace gm::platform {

// The table's text for `key`, or the key itself when the table has none. The table gives this
// desktop's words where a text names a part of another desktop (its file manager, for one).
std::string localizedString(std::string_view key);

}  // namespace gm::platform
