// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "zip/archive_error.h"

namespace gm::zip {
namespace {

using Case = ArchiveError::Case;

// Pins down what callers may rely on in ArchiveError: numeric codes that follow the enum order
// from 0 to 18, a text equal to the case name, and equality that agrees with hashing. Inserting or
// moving a case shifts the codes and fails here.
TEST(ArchiveError, CodesFollowTheCaseOrder) {
    EXPECT_EQ(ArchiveError(Case::unreadableArchive).code(), 0);
    EXPECT_EQ(ArchiveError(Case::invalidCRC32).code(), 15);
    EXPECT_EQ(ArchiveError(Case::corruptedData).code(), 17);
    EXPECT_EQ(ArchiveError(Case::encryptedEntry).code(), 18);
}

TEST(ArchiveError, TextIsTheCaseNameAlone) {
    EXPECT_STREQ(ArchiveError(Case::invalidLocalHeaderDataOffset).what(),
                 "invalidLocalHeaderDataOffset");
    EXPECT_STREQ(ArchiveError(Case::missingEndOfCentralDirectoryRecord).what(),
                 "missingEndOfCentralDirectoryRecord");
    std::unordered_set<std::string> names;
    for (int code = 0; code < ArchiveError::caseCount; ++code) {
        names.insert(ArchiveError(static_cast<Case>(code)).what());
    }
    // A set drops duplicates, so 19 names from 19 codes means no two cases share a text.
    EXPECT_EQ(names.size(), 19u);
}

TEST(ArchiveError, SameCasesCompareAndHashEqual) {
    EXPECT_EQ(ArchiveError(Case::invalidCRC32), ArchiveError(Case::invalidCRC32));
    EXPECT_FALSE(ArchiveError(Case::invalidCRC32) == ArchiveError(Case::corruptedData));
    // The cases convert to errors implicitly; the duplicate collapses only if hash and equality
    // agree.
    std::unordered_set<ArchiveError> set = {Case::invalidStream, Case::invalidStream};
    EXPECT_EQ(set.size(), 1u);
}

}  // namespace
}  // namespace gm::zip
