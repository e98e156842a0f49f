// SPDX-License-Identifier: MIT
#pragma once

// The scanner of one zip archive: its picture entries (SVG excepted) as one flat list in sort
// order, with no sub-containers. Reads the archive once, inside a background work; reload
// changes nothing.

#include <memory>

#include "sources/scanner.h"

namespace gm::zip {
class ArchiveReader;
}

namespace gm::sources {

class ScannerZip final : public Scanner {
  public:
    static std::shared_ptr<ScannerZip> init(const std::string& url, std::uint64_t fileSize,
                                            const ScannerPtr& parent, ScannerSortKey sortKey);

    std::optional<std::string> url() const override { return _url; }
    std::uint64_t fileSize() const { return _fileSize; }
    // The open archive after a successful load.
    std::shared_ptr<zip::ArchiveReader> archive() const;
    void load() override;
    bool reload() override { return false; }

  private:
    ScannerZip(std::string url, std::uint64_t fileSize, const ScannerPtr& parent,
               ScannerSortKey sortKey);

    const std::string _url;
    const std::uint64_t _fileSize;
    mutable std::mutex _archiveMutex;
    std::shared_ptr<zip::ArchiveReader> _archive;
};

}  // namespace gm::sources
