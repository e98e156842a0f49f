// SPDX-License-Identifier: MIT
// The order of names that sorting by name uses, over names that are not all UTF-8: it must be a
// strict weak ordering (here a total one), or sorting is undefined.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/standard_order.h"

using namespace gm::sources;

namespace {

const std::vector<std::string> kAwkwardNames = {
    "",
    "0",
    "00",
    "1",
    "01",
    "2",
    "10",
    "a1",
    "a01",
    "A1",
    "a2",
    "a10",
    "_a",
    "a_b",
    "a b",
    "ab",
    "Ab",
    "é",
    "É",
    "e",
    "f",
    "ÿ",
    "Ÿ",
    "y",
    "z",
    "\xC0\xB0",  // "0" in an overlong form
    "\xC0\xB0"
    "1",  // an overlong "0" before a digit
    "\xC0\xB0"
    "2",
    "02",
    "1\xC0\xB0",         // and after one
    "\xE0\x80\xB0",      // "0" in a three-byte overlong form
    "\x80",              // a lone trail byte
    "a\xFF",             // a byte that never starts UTF-8
    "\xE2\x82",          // a cut sequence
    "\xED\xA0\x80",      // a surrogate
    "\xF4\x90\x80\x80",  // beyond U+10FFFF
    "\xEF\x9E\xB0",      // a private-use character that ill-formed bytes might be taken for
    "\xB0",
};

int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

TEST(StandardOrder, IsATotalOrderAlsoOverBytesThatAreNotUtf8) {
    const auto& names = kAwkwardNames;
    for (const auto& a : names) {
        for (const auto& b : names) {
            const int ab = sign(localizedStandardCompare(a, b));
            EXPECT_EQ(ab, -sign(localizedStandardCompare(b, a))) << a << " | " << b;
            EXPECT_EQ(ab == 0, a == b) << a << " | " << b;
            if (ab >= 0) continue;
            for (const auto& c : names) {
                if (localizedStandardLess(b, c)) {
                    EXPECT_TRUE(localizedStandardLess(a, c)) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

TEST(StandardOrder, SortKeysOrderAsTheComparisonDoes) {
    for (const auto& a : kAwkwardNames) {
        for (const auto& b : kAwkwardNames) {
            const int keys = sign(localizedStandardKey(a).compare(localizedStandardKey(b)));
            EXPECT_EQ(keys, sign(localizedStandardCompare(a, b))) << a << " | " << b;
        }
    }
}
