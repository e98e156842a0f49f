// SPDX-License-Identifier: MIT
#pragma once

// Large benchmark inputs, made at run time in a temporary folder.

#include <functional>
#include <string>
#include <vector>

namespace gm::bench {

// `count` distinct JPEG files of width x height pixels in `folder`: a few noisy base pictures,
// each copy made distinct by its own comment segment. Returns their paths.
std::vector<std::string> makeJpegs(const std::string& folder, int count, int width, int height);

// Runs the main thread's event loop until `done` holds, sleeping in it between events as the
// program's own loop does: a spinning wait would take a core from the workers it waits for.
void waitOnMain(const std::function<bool()>& done);

}  // namespace gm::bench
