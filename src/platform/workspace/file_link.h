// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: where a file that is a link is written. A link is written at its target,
// the name at the end of its chain of links (each link's text read against the link's own
// folder); a target that is missing is made there when its folder exists. Any thread.

#include <optional>
#include <string>

namespace gm::platform {

struct FileLink {
    std::string text;    // the link's own text, put back as it was
    std::string target;  // the name at the end of the chain; empty when refused
    // The way the chain goes, as a phrase after the link's path ("is a link to hop, which leads
    // to /x/list"), for a reason to be added to.
    std::string route;
    // Why the link may not be written through (a loop of links, a target whose folder does not
    // exist, a chain that cannot be followed), as a phrase after the link's path ("is a link
    // to ..."); none when `target` may be written.
    std::optional<std::string> refusal;
};

// The link at `path`, or none when `path` is no link.
std::optional<FileLink> followLink(const std::string& path);

}  // namespace gm::platform
