// SPDX-License-Identifier: MIT
#pragma once

// The scanner of a folder on disk, listed one level deep (sub-folders and zip archives become
// child scanners from the pool, picture files references from the image pool), or of an
// explicit list of paths pushed in with setUrls. Listing runs on the calling thread: a work,
// the file-event queue, or the main thread when a read finds it unlisted.

#include <atomic>

#include "sources/scanner.h"

namespace gm::sources {

class ScannerLocal final : public Scanner {
  public:
    // A folder scanner, not listed yet.
    static std::shared_ptr<ScannerLocal> init(const std::string& url, const ScannerPtr& parent,
                                              ScannerSortKey sortKey);
    // A list scanner, listed before it is returned.
    static std::shared_ptr<ScannerLocal> initWithUrls(const std::vector<std::string>& urls,
                                                      const ScannerPtr& parent,
                                                      ScannerSortKey sortKey);
    ~ScannerLocal() override;

    std::optional<std::string> url() const override;
    // Lists the folder (again, with isReload); true when a child or a picture came or went.
    bool scan(bool isReload);
    void load() override { scan(false); }
    bool reload() override { return scan(true); }
    // Turns the scanner into a list scanner holding the pictures, folders and archives of the
    // paths, in their order; unsupported and missing paths are left out.
    void setUrls(const std::vector<std::string>& urls);

    // Watches the scanner's folder for changes until the scanner goes (the pool calls it), and
    // watches it again when the folder was removed and has come back.
    void startFolderWatch();

  private:
    ScannerLocal(std::optional<std::string> url, const ScannerPtr& parent, ScannerSortKey key);
    struct Previous;
    struct Found;
    bool publish(std::uint64_t ticket, Found found);

    mutable std::mutex _urlMutex;
    std::optional<std::string> _url;
    std::optional<std::string> _watchedFolder;  // the folder asked to be watched
    std::uint64_t _folderWatch = 0;             // its registration with the event service
};

}  // namespace gm::sources
