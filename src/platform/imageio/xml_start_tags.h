// SPDX-License-Identifier: MIT
#pragma once

// An event-driven walk over the start tags of an XML text, without namespace processing and
// without fetching anything external. Pure function of the text; any thread.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gm::platform {

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// Calls `onStart` with each start tag's name as written (prefix included) and its attributes,
// in document order, until it returns false, the text ends, or the XML turns malformed.
void readXmlStartTags(
    std::string_view utf8,
    const std::function<bool(const std::string& name, const XmlAttributes& attributes)>& onStart);

}  // namespace gm::platform
