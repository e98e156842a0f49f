// SPDX-License-Identifier: MIT
#pragma once

// Text tidying for what the user types into the editors. Any thread.

#include <string>
#include <string_view>

namespace gm::preferences {

// The text without white space and line breaks (Unicode White_Space) at either end.
std::string trimmed(std::string_view text);
// The text with every exact occurrence of `part` removed.
std::string removingAll(std::string text, std::string_view part);

}  // namespace gm::preferences
