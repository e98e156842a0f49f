// SPDX-License-Identifier: MIT
#pragma once

// Inputs and helpers of the archive benchmark: a private temporary folder, archives made with
// the `zip` tool, wall-clock timing, and running a program to collect its output.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gm::zip::bench {

class BenchFolder {
  public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& path() const { return _path; }

  private:
    std::string _path;
};

// An archive of `count` small stored files in a few folders, made by `zip`.
std::string makeListingArchive(const BenchFolder& folder, int count);
// An archive of one file of `size` bytes that deflates to about half, stored or deflated.
std::string makeSingleEntryArchive(const BenchFolder& folder, uint64_t size, bool deflated);

// The shortest of `runs` timings of `work`, in seconds.
double bestSeconds(int runs, const std::function<void()>& work);
// Runs `argv` with standard output captured; empty on failure.
std::string captureOutput(const std::vector<std::string>& argv);

}  // namespace gm::zip::bench
