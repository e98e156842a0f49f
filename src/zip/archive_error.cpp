// SPDX-License-Identifier: MIT
#include "zip/archive_error.h"

namespace gm::zip {
namespace {

// Gives each error code its text by position. The order must match ArchiveError::Case, because
// what() indexes without a range check: a new case needs its name at the same place and a higher
// caseCount.
constexpr const char* kCaseNames[ArchiveError::caseCount] = {
    "unreadableArchive",
    "unwritableArchive",
    "invalidEntryPath",
    "invalidCompressionMethod",
    "cancelledOperation",
    "invalidBufferSize",
    "invalidEntrySize",
    "invalidLocalHeaderDataOffset",
    "invalidLocalHeaderSize",
    "invalidCentralDirectoryOffset",
    "invalidCentralDirectorySize",
    "invalidCentralDirectoryEntryCount",
    "missingEndOfCentralDirectoryRecord",
    "unreadableFile",
    "invalidDataError",
    "invalidCRC32",
    "invalidStream",
    "corruptedData",
    "encryptedEntry",
};

}  // namespace

const char* ArchiveError::what() const noexcept {
    return kCaseNames[code()];
}

}  // namespace gm::zip
