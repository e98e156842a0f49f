// SPDX-License-Identifier: MIT
// The reader's headers in GNU mode (-std=gnu++20), where the compiler predefines macros such as
// `unix` and `linux` that would otherwise replace names in them.
#include <gtest/gtest.h>

#if !defined(unix) || !defined(linux)
#error "this file must be compiled in GNU mode, with the unix and linux macros predefined"
#endif

#include "zip/archive_entry.h"
#include "zip/archive_reader.h"

namespace gm::zip {
namespace {

TEST(GnuMode, HostSystemsKeepTheirValues) {
    using OS = ArchiveEntry::OSType;
    EXPECT_EQ(ArchiveEntry::osTypeOf(0x0314), OS::unix_);
    EXPECT_EQ(static_cast<unsigned>(OS::unix_), 3u);
    EXPECT_EQ(ArchiveEntry::osTypeOf(0x0014), OS::msdos);
    EXPECT_EQ(ArchiveEntry::osTypeOf(0x1314), OS::osx);
    EXPECT_EQ(ArchiveEntry::osTypeOf(0x0A14), OS::unused);
}

}  // namespace
}  // namespace gm::zip
