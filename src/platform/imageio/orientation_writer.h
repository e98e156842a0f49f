// SPDX-License-Identifier: MIT
#pragma once

// Rewrites the orientation tag of a picture file without touching its pixels: the metadata is
// edited on a copy beside the file, which then replaces the original by an atomic rename that
// keeps the original's permissions. Any thread (callers keep it off the main thread when they
// can; it reads and writes the whole file once).

#include <functional>
#include <string>

namespace gm::platform {

struct OrientationWrite {
    enum class Result {
        written,
        // The file's format cannot take a metadata-only edit (nothing was touched).
        noDestination,
        // The edit failed; the original file is unchanged.
        failed,
    };
    Result result = Result::failed;
    std::string error;
};

// Sets the EXIF orientation (1-8). `beforeCommit`, when given, runs after the copy is written
// and before it replaces the original; returning false abandons the edit (tests use it to stop
// a rotation halfway).
OrientationWrite writeOrientation(const std::string& path, int orientation,
                                  const std::function<bool()>& beforeCommit = nullptr);

}  // namespace gm::platform
