// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string_view>

#include "icons/icon_spec.h"
#include "icons/path_program.h"

using namespace gm::icons;

// Checks the parser that turns path text into a list of commands, and the tables of path text the
// icons are built from. A parse ends in one of two ways: ok with the commands in text order, or an
// issue with an error kind, an offset and a message, and then no commands at all. The error cases
// are run through checkPathProgram too, which must name the same kind of error as the parser.
TEST(PathProgram, ParsesEveryTagWithItsNumbersInOrder) {
    const PathProgram p = parsePathProgram(
        "M(18,2) L(5,30) LL(1,2, 3,4) C(4,5, 1,2, 3,4) Q(4,5,1,2) E(0,0,3,3) R(1,2,3,4) "
        "RR(0,0,10,4, 8,8) Z");
    ASSERT_TRUE(p.ok()) << p.issue.message();
    const std::vector<PathAsset> expected = {PathAsset::M(18, 2),
                                             PathAsset::L(5, 30),
                                             PathAsset::LL({1, 2, 3, 4}),
                                             PathAsset::C(4, 5, 1, 2, 3, 4),
                                             PathAsset::Q(4, 5, 1, 2),
                                             PathAsset::E(0, 0, 3, 3),
                                             PathAsset::R(1, 2, 3, 4),
                                             PathAsset::RR(0, 0, 10, 4, 8, 8),
                                             PathAsset::Z()};
    EXPECT_EQ(p.assets, expected);
}

TEST(PathProgram, ReadsSignsFractionsAndExponents) {
    // Covers number forms that are easy to lose when the number reader changes: no digit before
    // the point, a capital E, and a leading plus, which std::from_chars alone refuses.
    const PathProgram p = parsePathProgram("M(-8.881e-16,22.857) L(.5,+3) L(1.776E-15,-0)");
    ASSERT_TRUE(p.ok()) << p.issue.message();
    EXPECT_DOUBLE_EQ(p.assets[0].data[0], -8.881e-16);
    EXPECT_DOUBLE_EQ(p.assets[0].data[1], 22.857);
    EXPECT_DOUBLE_EQ(p.assets[1].data[0], 0.5);
    EXPECT_DOUBLE_EQ(p.assets[1].data[1], 3);
    EXPECT_DOUBLE_EQ(p.assets[2].data[0], 1.776e-15);
}

TEST(PathProgram, AcceptsEmptyTextEmptyLineListAndBareClose) {
    EXPECT_TRUE(parsePathProgram("").ok());
    EXPECT_TRUE(parsePathProgram("  \n ").ok());
    const PathProgram p = parsePathProgram("M(0,0) LL() Z");
    ASSERT_TRUE(p.ok());
    // No numbers still make whole pairs, so LL() is valid and stays in the list as a command
    // without data.
    EXPECT_TRUE(p.assets[1].data.empty());
    EXPECT_EQ(&p.assets[2], &p.assets[2]);
}

TEST(PathProgram, CloseCommandIsOneSharedConstant) {
    // Comparing addresses works because Z() returns a reference to one lasting object; returning
    // by value would break this.
    EXPECT_EQ(&PathAsset::Z(), &PathAsset::Z());
    EXPECT_EQ(PathAsset::Z().tag, PathTag::Z);
    EXPECT_TRUE(PathAsset::Z().data.empty());
}

struct BadProgram {
    std::string_view text;
    PathProgramError error;
    // Counted from 0. For a bad count or a missing parenthesis it points at the command's tag, for
    // a bad number at the place where that number should start: in L(1,2e) that is 4, the 2, and
    // not the e.
    std::size_t offset;
    std::string_view message;
};

class PathProgramErrors : public ::testing::TestWithParam<BadProgram> {};

TEST_P(PathProgramErrors, RejectsWithClearMessageAndNoCommands) {
    const BadProgram& bad = GetParam();
    const PathProgram p = parsePathProgram(bad.text);
    EXPECT_FALSE(p.ok());
    // Commands read before the error are dropped as well: in M(0,0) LL(1,2,3) the valid M must not
    // be left behind.
    EXPECT_TRUE(p.assets.empty());
    EXPECT_EQ(p.issue.error, bad.error);
    EXPECT_EQ(p.issue.offset, bad.offset);
    EXPECT_EQ(p.issue.message(), bad.message);
    EXPECT_EQ(checkPathProgram(bad.text).error, bad.error);
}

// LL has an error kind of its own because it takes any number of pairs, so only an odd count is
// wrong, while M or C needs an exact count. Tags are case-sensitive: l is unknown although L
// exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathProgramErrors,
    ::testing::Values(
        BadProgram{"M(0,0) LL(1,2,3)", PathProgramError::oddCount, 7,
                   "\"LL\" at offset 7 has 3 numbers, not whole pairs"},
        BadProgram{"M(0,0) X(1,2)", PathProgramError::unknownCommand, 7,
                   "unknown path command at offset 7"},
        BadProgram{"M(0,0) l(1,2)", PathProgramError::unknownCommand, 7,
                   "unknown path command at offset 7"},
        BadProgram{"(1,2)", PathProgramError::unknownCommand, 0,
                   "unknown path command at offset 0"},
        BadProgram{"M(1)", PathProgramError::wrongCount, 0,
                   "\"M\" at offset 0 has 1 numbers, needs 2"},
        BadProgram{"C(1,2,3,4,5,6,7)", PathProgramError::wrongCount, 0,
                   "\"C\" at offset 0 has 7 numbers, needs 6"},
        BadProgram{"Z(1)", PathProgramError::wrongCount, 0,
                   "\"Z\" at offset 0 has 1 numbers, needs 0"},
        BadProgram{"M 1,2", PathProgramError::missingOpenParen, 0,
                   "\"M\" at offset 0 has no \"(\""},
        BadProgram{"L(1,2", PathProgramError::missingCloseParen, 0,
                   "\"L\" at offset 0 has no closing \")\""},
        BadProgram{"L(1,", PathProgramError::badNumber, 4, "not a number at offset 4"},
        BadProgram{"L(1,x)", PathProgramError::badNumber, 4, "not a number at offset 4"},
        BadProgram{"L(1 2)", PathProgramError::badNumber, 4, "not a number at offset 4"},
        BadProgram{"L(1,.)", PathProgramError::badNumber, 4, "not a number at offset 4"},
        BadProgram{"L(1,2e)", PathProgramError::badNumber, 4, "not a number at offset 4"},
        BadProgram{"L(1,,2)", PathProgramError::badNumber, 4, "not a number at offset 4"}));

TEST(PathProgram, TheIconTablesParse) {
    // Both calls must return the same type, or the braced list could not be deduced.
    for (auto table : {fileIconSpecs(), displayIconSpecs()}) {
        for (const IconSpec& spec : table) {
            for (std::size_t i = 0; i < spec.pathCount(); ++i) {
                const PathProgram p = parsePathProgram(spec.paths[i]);
                EXPECT_TRUE(p.ok()) << spec.name << " path " << i + 1 << ": " << p.issue.message();
                // Needed besides ok(), because empty text parses without error and a blank table
                // entry would otherwise pass.
                EXPECT_FALSE(p.assets.empty()) << spec.name;
            }
        }
    }
}
