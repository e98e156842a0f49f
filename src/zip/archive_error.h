// SPDX-License-Identifier: MIT
#pragma once

// The zip reader's error vocabulary: 19 cases whose position is their code and whose name is
// their diagnostic text. Thrown by extraction; plain values, usable from any thread.

#include <cstddef>
#include <exception>
#include <functional>

namespace gm::zip {

class ArchiveError : public std::exception {
  public:
    enum class Case : int {
        unreadableArchive,
        unwritableArchive,
        invalidEntryPath,
        invalidCompressionMethod,
        cancelledOperation,
        invalidBufferSize,
        invalidEntrySize,
        invalidLocalHeaderDataOffset,
        invalidLocalHeaderSize,
        invalidCentralDirectoryOffset,
        invalidCentralDirectorySize,
        invalidCentralDirectoryEntryCount,
        missingEndOfCentralDirectoryRecord,
        unreadableFile,
        invalidDataError,
        invalidCRC32,
        invalidStream,
        corruptedData,
        // Added after the others so that their codes stay: the entry is encrypted, and this
        // reader has no password to give.
        encryptedEntry,
    };
    static constexpr int caseCount = 19;

    ArchiveError(Case value) : _value(value) {}  // implicit: a case is an error
    Case value() const { return _value; }
    int code() const { return static_cast<int>(_value); }
    // The case name, e.g. "invalidCRC32".
    const char* what() const noexcept override;

    friend bool operator==(const ArchiveError& a, const ArchiveError& b) {
        return a._value == b._value;
    }

  private:
    Case _value;
};

}  // namespace gm::zip

template <>
struct std::hash<gm::zip::ArchiveError> {
    size_t operator()(const gm::zip::ArchiveError& error) const noexcept {
        return std::hash<int>()(error.code());
    }
};
