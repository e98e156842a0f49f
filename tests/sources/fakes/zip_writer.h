// SPDX-License-Identifier: MIT
#pragma once

// Writes small zip archives (stored entries, no compression) for the archive scanner's tests.

#include <string>
#include <vector>

namespace gm::sources::testing {

struct ZipItem {
    std::string name;  // a name ending in "/" is a folder entry
    std::string data;
};

// Writes the archive to `path`; true when the file was written.
bool writeStoredZip(const std::string& path, const std::vector<ZipItem>& items);

}  // namespace gm::sources::testing
