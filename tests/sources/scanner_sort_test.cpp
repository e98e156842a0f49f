// SPDX-License-Identifier: MIT
// The sort orders of pictures and children, and the file manager's order of names.

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/fake_image_ref.h"
#include "fakes/fake_scanner.h"
#include "sources/standard_order.h"

using namespace gm::sources;
using namespace gm::sources::testing;

namespace {

// Checks the orders that scanners give to pictures and child folders. At the bottom is
// localizedStandardCompare, tested pair by pair against a table of signs. Above it, the sort tests
// build fake pictures or scanners in an order that is mostly wrong on purpose, sort the list in
// place with Scanner::sortImages or Scanner::sortDirs, and read the result back as paths. Where
// paths cannot tell two pictures apart, the lists of pointers are compared instead. Each test
// builds its own lists, so the tests share nothing but the constant table.
std::vector<std::string> pathsOf(const ImageList& images) {
    std::vector<std::string> paths;
    for (const auto& image : images) paths.push_back(image->path());
    return paths;
}

// One pair of names and the sign of their comparison: -1 when a sorts before b, 1 when after, 0
// when they are equal.
struct OrderCase {
    const char* a;
    const char* b;
    int expected;
};

// Runs of digits compare by value, so a2 comes before a10 although the character 1 is below 2.
// Case and accents decide only between names that are otherwise alike: Éclair follows eclair but
// still precedes zeta. x01 and x1 have the same value and yet are not equal, which keeps the order
// of such names fixed.
const OrderCase kOrderCases[] = {
    {"a2", "a10", -1},
    {"a10", "a2", 1},
    {"B", "a", 1},
    {"a", "B", -1},
    {"img 9.jpg", "img 10.jpg", -1},
    {"x01", "x1", -1},
    {"abc", "abc", 0},
    {"Éclair", "eclair", 1},
    {"é", "É", 1},
    {"zeta", "Éclair", 1},
    {"_b", "1a", -1},
    {"Ÿves", "zebra", -1},
    {"Ÿves", "xylo", 1},
    {"a/b", "a b", 1},
    {"", "a", -1},
};

}  // namespace

TEST(StandardOrder, Table) {
    for (const OrderCase& c : kOrderCases) {
        const int got = localizedStandardCompare(c.a, c.b);
        // Only the sign counts, so the result is reduced first: a return of 7 gives 1 - 0 = 1, and
        // one of -3 gives 0 - 1 = -1.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(ScannerSort, ByNameInTheFileManagersOrder) {
    ImageList list;
    for (const char* p : {"/f/b10.jpg", "/f/B2.jpg", "/f/a.jpg"})
        list.push_back(FakeImageRef::named(p));
    Scanner::sortImages(list, ScannerSortKey::name);
    // Plain byte order would put B2 first, since capitals precede small letters, and b10 would
    // come ahead of a b2.
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"/f/a.jpg", "/f/B2.jpg", "/f/b10.jpg"}));
}

// Whether the pictures share one folder (a folder's listing) or not (a list, an archive's
// sub-folders), the order by name is the order in which their whole paths compare.
TEST(ScannerSort, ByNameAgreesWithComparingWholePaths) {
    // The first list has one folder and includes a name with a byte that is not UTF-8. The second
    // mixes folders whose names share the start "sub" and differ only in what follows, where
    // comparing folder and file name separately could go wrong.
    const std::vector<std::vector<std::string>> lists = {
        {"/f/b10.jpg", "/f/B2.jpg", "/f/a.jpg",
         "/f/\xC3\x89"
         "clair.jpg",
         "/f/eclair.jpg", "/f/\xFF.jpg", "/f/x01.jpg", "/f/x1.jpg", "/f/_x.jpg", "/f/10.jpg"},
        {"/f/z.jpg", "/f/sub/a.jpg", "/f/sub 2/b.jpg", "/f/a.jpg", "/g/a.jpg", "/f/sub.jpg"},
        {"a.zip/p10.png", "a.zip/p9.png", "a.zip/d/p1.png", "a.zip/P1.png"},
        {"/only.jpg"},
    };
    for (const auto& paths : lists) {
        ImageList list;
        for (const auto& p : paths) list.push_back(FakeImageRef::named(p));
        Scanner::sortImages(list, ScannerSortKey::name);
        std::vector<std::string> expected = paths;
        // std::sort is not stable, which does no harm here: no list holds the same path twice, so
        // there are no ties.
        std::sort(expected.begin(), expected.end(),
                  [](const auto& a, const auto& b) { return localizedStandardLess(a, b); });
        EXPECT_EQ(pathsOf(list), expected);
    }
}

TEST(ScannerSort, DatesNewestFirstWithUndatedLast) {
    auto onlyCreated = FakeImageRef::make({.path = "/c", .creationDate = dateAt(200)});
    auto added =
        FakeImageRef::make({.path = "/a", .creationDate = dateAt(500), .addDate = dateAt(100)});
    auto undated = FakeImageRef::named("/u");
    auto shot =
        FakeImageRef::make({.path = "/s", .creationDate = dateAt(50), .shootDate = dateAt(900)});
    // The undated picture goes in first, so it can only end up last if the sort moves it there.
    ImageList list{undated, added, onlyCreated, shot};

    Scanner::sortImages(list, ScannerSortKey::addDate);
    // A picture without an add date is placed by its creation date: /c counts as 200, /a as 100
    // and /s as 50.
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"/c", "/a", "/s", "/u"}));
    Scanner::sortImages(list, ScannerSortKey::creationDate);
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"/a", "/c", "/s", "/u"}));
    Scanner::sortImages(list, ScannerSortKey::photoDate);
    // The creation date also stands in for a missing shoot date, ahead of the add date: /s is 900,
    // /a is 500 and /c is 200. With its add date of 100, /a would fall behind /c.
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"/s", "/a", "/c", "/u"}));
}

TEST(ScannerSort, RatioWidestFirstUnknownLastAndBytesSmallestFirst) {
    auto wide = FakeImageRef::make({.path = "/w", .fileSize = 30, .width = 400, .height = 100});
    auto tall = FakeImageRef::make({.path = "/t", .fileSize = 10, .width = 100, .height = 400});
    auto unknown = FakeImageRef::make({.path = "/u", .fileSize = 20});
    ImageList list{unknown, tall, wide};
    Scanner::sortImages(list, ScannerSortKey::size);
    // The key named size orders by width over height: 400/100 = 4 comes before 100/400 = 0.25, and
    // the picture given no dimensions goes last. File sizes belong to the byte key.
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"/w", "/t", "/u"}));
    Scanner::sortImages(list, ScannerSortKey::byte);
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"/t", "/u", "/w"}));
}

TEST(ScannerSort, ChildrenByPath) {
    ScannerList dirs{FakeScanner::make("/r/x10"), FakeScanner::make("/r/X2"),
                     FakeScanner::make("/r/a")};
    Scanner::sortDirs(dirs);
    EXPECT_EQ(dirs[0]->url(), "/r/a");
    EXPECT_EQ(dirs[1]->url(), "/r/X2");
    EXPECT_EQ(dirs[2]->url(), "/r/x10");
}

// Pictures that no key puts first keep their previous order, whichever order that was.
TEST(ScannerSort, TiesKeepTheirPreviousOrderUnderEveryKey) {
    // All the fields set here are shared by both pictures, so none of the keys below can separate
    // them.
    const FakeImageRef::Fields same{.path = "/f/same.jpg",
                                    .fileSize = 7,
                                    .creationDate = dateAt(300),
                                    .addDate = dateAt(400),
                                    .shootDate = dateAt(500),
                                    .width = 30,
                                    .height = 20};
    for (const ScannerSortKey key :
         {ScannerSortKey::name, ScannerSortKey::addDate, ScannerSortKey::creationDate,
          ScannerSortKey::photoDate, ScannerSortKey::size, ScannerSortKey::byte}) {
        SCOPED_TRACE(static_cast<int>(key));
        const auto first = FakeImageRef::make(same);
        const auto second = FakeImageRef::make(same);
        ImageList list{first, second};
        Scanner::sortImages(list, key);
        // The paths are equal, so the pointers are compared. Both starting orders are tried
        // because a sort that broke ties by some hidden property, such as the address, would pass
        // one of them and fail the other.
        EXPECT_EQ(list, (ImageList{first, second}));
        list = {second, first};
        Scanner::sortImages(list, key);
        EXPECT_EQ(list, (ImageList{second, first}));
    }
}
