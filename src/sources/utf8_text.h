// SPDX-License-Identifier: MIT
#pragma once

// Character counts and prefixes of UTF-8 text, counting code points, so that a cut never
// splits a character. Pure functions; any thread.

#include <string>
#include <string_view>

namespace gm::sources {

std::size_t utf8Length(std::string_view text);
// The first `count` characters of the text (all of it when it is shorter).
std::string utf8Prefix(std::string_view text, std::size_t count);

}  // namespace gm::sources
