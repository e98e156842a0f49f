// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

TEST(Foundation, Builds) { SUCCEED(); }
