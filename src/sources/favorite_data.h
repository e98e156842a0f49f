// SPDX-License-Identifier: MIT
#pragma once

// The user's favourite folders, archives and pictures: one list of paths per tag, kept in the
// "favorite" settings suite under "favorite_tag_<tag>", and shown as a live list scanner per
// tag. Main thread only; the check for vanished paths runs in a background work on a copy and
// removes, on the main thread, only what it found missing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sources/scanner.h"

namespace gm::sources {

class FavoriteData {
  public:
    FavoriteData() = delete;

    // Reads the tag's list from the suite unless it was read already.
    static void loadPaths(std::int64_t tag = 0);
    // Stores the tag's list and hands it to the tag's live scanner. When the suite refuses the
    // save, the list goes back to what is stored, the scanner keeps it, and false is returned.
    static bool save(std::int64_t tag = 0);
    // The tag's live scanner, or a new list scanner over its paths.
    static ScannerPtr scanner(std::int64_t tag = 0);
    // True when every path is a favourite (true for none).
    static bool contains(const std::vector<std::string>& urls, std::int64_t tag = 0);
    // Appends the folders, archives and pictures not yet there; how many were appended (none
    // when the change could not be stored).
    static std::int64_t add(const std::vector<std::string>& urls, std::int64_t tag = 0);
    // Removes the favourites among the paths and appends the others; how many were appended
    // (none when the change could not be stored).
    static std::int64_t toggle(const std::vector<std::string>& urls, std::int64_t tag = 0);
    static void remove(const std::vector<std::string>& urls, std::int64_t tag = 0);
    // The suite's file when the latest save was refused (and undone), else nothing: the caller
    // of a change tells the user, naming it.
    static std::optional<std::string> refusedFile();

    // The tag's list as it stands.
    static std::vector<std::string> paths(std::int64_t tag = 0);
    // Forgets the lists read so far; the next operation reads the suite again.
    static void clearCache();

  private:
    static void validate(std::int64_t tag);
};

}  // namespace gm::sources
