// SPDX-License-Identifier: MIT
#pragma once

// Turns opened paths into scanners and shares one scanner per folder or archive: a registry of
// weakly held scanners under a lock (so lookups run on any thread without a hop), one file
// watcher per watched root folder, and the handler that reloads loaded scanners and pictures
// when their files change. The registry and the watchers change on the main thread (callers
// elsewhere hop there synchronously); the handler runs on the watchers' queue.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sources/file_watcher.h"
#include "sources/scanner.h"

namespace gm::sources {

class ScannerPool {
  public:
    ScannerPool() = delete;

    struct ScannerWrap {
        std::weak_ptr<Scanner> scanner;
        std::optional<std::string> url;  // the scanner's url when it was registered
    };

    // The scanner of what the user opened: a folder's, an archive's, a picture's folder with
    // that picture current (listed), or a new list scanner for several paths; null for a
    // missing path, another kind of file, or a list that yields nothing.
    static ScannerPtr scannerFor(const std::vector<std::string>& urls, const ScannerPtr& parent,
                                 ScannerSortKey sortKey);
    // The registered scanner of the path, whatever its kind, or a new, watched folder scanner.
    static ScannerPtr local(const std::string& url, const ScannerPtr& parent,
                            ScannerSortKey sortKey);
    // The registered archive scanner of the path or a new one; the size is read from the file
    // when `lookupSize` is set.
    static ScannerPtr zip(const std::string& url, std::uint64_t fileSize, bool lookupSize,
                          const ScannerPtr& parent, ScannerSortKey sortKey);
    // A new list scanner, listed, neither registered nor watched.
    static ScannerPtr listScanner(const std::vector<std::string>& urls, const ScannerPtr& parent,
                                  ScannerSortKey sortKey);
    // The first live registered scanner whose url is the path; any thread, no hop.
    static ScannerPtr find(const std::string& url);

    static void add(const ScannerPtr& scanner);
    static void watch(const std::string& url);
    static void unwatch(const std::string& url);
    static void scheduleClean();
    static void clean();
    // The events of one batch of a watcher: reloads the loaded scanners and pictures they name.
    static void onFileEvents(const std::any& payload);
    // A folder scanner has gone: its root watcher ends when nothing live remains inside.
    static void scannerGone(const std::string& url);

    // Copies for inspection.
    static std::vector<ScannerWrap> scanners();
    static std::vector<std::shared_ptr<FileWatcher>> watchers();
    static bool cleanScheduled();
};

}  // namespace gm::sources
