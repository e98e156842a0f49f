// SPDX-License-Identifier: MIT
// The localized order of names in named locales: digits by value, case ignored, accents and
// punctuation where the language puts them, and bytes that are not UTF-8 in a total order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/name_order.h"

using gm::platform::NameOrder;

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

// Names in the order both English and German put them.
const std::vector<std::string> kSortedInEnglishAndGerman = {
    "_draft.jpg",  // punctuation before digits and letters
    "-x.jpg",
    "1 file.jpg",
    "2 file.jpg",
    "10 file.jpg",  // digit runs by value
    "a.jpg",
    "A2.jpg",  // case ignored
    "a10.jpg",
    "apfel.jpg",
    "Ärger.jpg",  // an accented initial among its letter
    "Äther.jpg",
    "eclair.jpg",
    "Éclair.jpg",  // equal but for case: their bytes decide ("É" is C3 89)
    "éclair.jpg",
    "Ecole.jpg",
    "IMG_0009.jpg",
    "img_10.jpg",
    "Öl.jpg",
    "Straße.jpg",
    "Strasse1.jpg",
    "xylo.jpg",
    "Ÿves.jpg",  // folds to y
    "zebra.jpg",
    "Zürich.jpg",
    "\xB0.jpg",          // a byte that is not UTF-8 stands for itself, after characters
    "\xEF\x9E\xB0.jpg",  // the private-use character it stands for: the bytes decide
    "\xC0\xB0.jpg",      // an overlong "0" is no digit
    "\xFF.jpg",
};

struct PairCase {
    const char* locale;
    const char* a;
    const char* b;
    int expected;
};

// Where the language decides: Swedish puts "ä" after "z", English and German do not.
const PairCase kPairCases[] = {
    {"en_US.UTF-8", "ärger", "zebra", -1},
    {"de_DE.UTF-8", "ärger", "zebra", -1},
    {"sv_SE.UTF-8", "ärger", "zebra", 1},
    {"de_DE", "file2", "FILE10", -1},
    {"en_US", "x01", "x1", -1},  // same value: bytes decide
    {"C", "B", "a", 1},          // the root order
    {"", "b10", "b9", 1},
    {"xx_YY", "_", "0", -1},  // an unknown locale gives the root order
};

}  // namespace

TEST(NameOrder, EnglishAndGermanSortTheTable) {
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8", "en_GB", "de_AT@euro"}) {
        SCOPED_TRACE(locale);
        const NameOrder order(locale);
        std::vector<std::string> shuffled(kSortedInEnglishAndGerman.rbegin(),
                                          kSortedInEnglishAndGerman.rend());
        std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
        std::sort(shuffled.begin(), shuffled.end(),
                  [&](const auto& a, const auto& b) { return order.compare(a, b) < 0; });
        EXPECT_EQ(shuffled, kSortedInEnglishAndGerman);
        // And by keys.
        std::vector<std::pair<std::string, std::string>> keyed;
        for (const auto& name : kSortedInEnglishAndGerman)
            keyed.emplace_back(order.sortKey(name), name);
        std::reverse(keyed.begin(), keyed.end());
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            EXPECT_EQ(keyed[i].second, kSortedInEnglishAndGerman[i]) << i;
        }
    }
}

TEST(NameOrder, PairsWhereTheLocaleDecides) {
    for (const PairCase& c : kPairCases) {
        const NameOrder order(c.locale);
        EXPECT_EQ(sign(order.compare(c.a, c.b)), c.expected)
            << c.locale << ": " << c.a << " | " << c.b;
        EXPECT_EQ(sign(order.sortKey(c.a).compare(order.sortKey(c.b))), c.expected) << c.locale;
    }
}

// Irreflexive, asymmetric and transitive, with equality only for equal bytes, in each locale.
TEST(NameOrder, IsAStrictWeakOrderingInBothLocales) {
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        const NameOrder order(locale);
        const auto& names = kSortedInEnglishAndGerman;
        for (const auto& a : names) {
            for (const auto& b : names) {
                const int ab = sign(order.compare(a, b));
                EXPECT_EQ(ab, -sign(order.compare(b, a)));
                EXPECT_EQ(ab == 0, a == b);
                for (const auto& c : names) {
                    if (ab < 0 && order.compare(b, c) < 0) {
                        EXPECT_LT(order.compare(a, c), 0);
                    }
                }
            }
        }
    }
}

// Pictures of one folder are sorted by the keys of their names alone: that must give the order
// in which the whole paths compare, in every locale whose order says so.
TEST(NameOrder, KeysOfNamesOrderThePathsOfOneFolder) {
    std::vector<std::string> names = kSortedInEnglishAndGerman;
    for (const char* extra :
         {"e\xCC\x81"
          "clair.jpg",
          "Zz 9.jpg", "zz 09.jpg", "9.jpg", ".jpg", "1.5.jpg", "1,5.jpg", "\xC3\x85se.jpg",
          "aa.jpg", "ch.jpg", "c.jpg", "h.jpg", "\xE6\x97\xA5.jpg", "cote.jpg", "cot\xC3\xA9.jpg",
          "c\xC3\xB4te.jpg", "c\xC3\xB4t\xC3\xA9.jpg"}) {
        names.emplace_back(extra);
    }
    for (const char* folder : {"/pictures/", "/pics 2/10/", "/caf\xC3\xA9/\xB0/"}) {
        for (const char* locale :
             {"en_US", "de_DE", "sv_SE", "da_DK", "cs_CZ", "fr_FR", "ja_JP", "C", "fr_CA"}) {
            SCOPED_TRACE(std::string(locale) + " in " + folder);
            const NameOrder order(locale);
            if (!order.sharedFolderIsNeutral()) {
                EXPECT_STREQ(locale, "fr_CA");
                continue;
            }
            std::vector<std::string> byPath = names;
            std::sort(byPath.begin(), byPath.end(), [&](const auto& a, const auto& b) {
                return order.compare(folder + a, folder + b) < 0;
            });
            const std::vector<std::string_view> views(names.begin(), names.end());
            const std::vector<std::string> keys = order.sortKeys(views);
            ASSERT_EQ(keys.size(), names.size());
            std::vector<std::pair<std::string, std::string>> keyed;
            for (std::size_t i = 0; i < names.size(); ++i) {
                EXPECT_EQ(keys[i], order.sortKey(names[i])) << names[i];
                keyed.emplace_back(keys[i], names[i]);
            }
            std::sort(keyed.begin(), keyed.end());
            std::vector<std::string> byNameKey;
            for (const auto& entry : keyed) byNameKey.push_back(entry.second);
            EXPECT_EQ(byNameKey, byPath);
        }
    }
}

// Accents compared from the end make the folder's part decide between "cote" and "côte".
TEST(NameOrder, CanadianFrenchIsNotNeutralToTheSharedFolder) {
    const NameOrder order("fr_CA");
    EXPECT_FALSE(order.sharedFolderIsNeutral());
    EXPECT_TRUE(NameOrder("en_US").sharedFolderIsNeutral());
}
