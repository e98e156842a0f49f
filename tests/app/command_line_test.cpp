// SPDX-License-Identifier: MIT
// The reading of the program's arguments: options, the end of options, and paths that cannot
// be opened named on the standard error.

#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>

namespace gm::app {
namespace {

using Action = CommandLine::Action;

class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chdir(dir.path().toUtf8().constData()), 0);
        std::ofstream("a.png") << "x";
        std::ofstream("-dash.png") << "x";
    }
    void TearDown() override { ASSERT_EQ(::chdir(previous.c_str()), 0); }

    const std::string previous = [] {
        char buffer[4096];
        return std::string(::getcwd(buffer, sizeof buffer) ? buffer : "/");
    }();
    QTemporaryDir dir;
};

TEST_F(CommandLineTest, OptionsAnswerAloneAndUnknownOnesAreMisuse) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
    };
    const Case cases[] = {
        {{"--help"}, Action::help},
        {{"a.png", "-h"}, Action::help},
        {{"--version", "a.png"}, Action::version},
        {{"--verbose"}, Action::misuse},
        {{"a.png", "-x"}, Action::misuse},
        {{"--", "--help"}, Action::open},
        {{"-dash.png"}, Action::open},
        {{"a.png"}, Action::open},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::read(c.arguments);
        EXPECT_EQ(line.action, c.action) << c.arguments.front();
        if (c.action == Action::help || c.action == Action::version) {
            EXPECT_TRUE(line.arguments.empty());
        }
    }
    const CommandLine misuse = CommandLine::read({"a.png", "--verbose"});
    ASSERT_EQ(misuse.messages.size(), 1u);
    EXPECT_NE(misuse.messages[0].find("'--verbose'"), std::string::npos) << misuse.messages[0];
    EXPECT_NE(CommandLine::version().find("glintmosaic "), std::string::npos);
    EXPECT_NE(CommandLine::usage().find("--version"), std::string::npos);
}

TEST_F(CommandLineTest, EverythingAfterTheEndOfOptionsIsAPathAndIsChecked) {
    const CommandLine line = CommandLine::read({"-dash.png", "--", "--help", "a.png", "--"});
    EXPECT_EQ(line.action, Action::open);
    EXPECT_EQ(line.arguments, (std::vector<std::string>{"-dash.png", "a.png"}));
    // The two missing ones are named and left out; the files that are there are not named.
    ASSERT_EQ(line.messages.size(), 2u);
    EXPECT_EQ(line.messages[0], "glintmosaic: cannot read '--help': No such file or directory");
    EXPECT_NE(line.messages[1].find("'--'"), std::string::npos);
}

// Left out before the paths are counted: beside one picture, a missing path would make a grid.
TEST_F(CommandLineTest, PathsThatCannotBeOpenedAreNamedAndLeftOut) {
    const CommandLine line = CommandLine::read(
        {"gone/b.png", "file:///nowhere/c.png", "https://example.org/d.png", "a.png"});
    EXPECT_EQ(line.action, Action::open);
    EXPECT_EQ(line.arguments, std::vector<std::string>{"a.png"});
    EXPECT_TRUE(CommandLine::read({"gone/b.png"}).arguments.empty());
    EXPECT_EQ(
        line.messages,
        (std::vector<std::string>{
            "glintmosaic: cannot read 'gone/b.png': No such file or directory",
            "glintmosaic: cannot read 'file:///nowhere/c.png': No such file or directory",
            "glintmosaic: cannot read 'https://example.org/d.png': not a file on this machine"}));
}

// Run unprivileged by the tests' own entry when the suite runs as the super-user.
TEST_F(CommandLineTest, AnUnreadablePathIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    std::ofstream("locked.png") << "x";
    ASSERT_EQ(::chmod("locked.png", 0), 0);
    EXPECT_EQ(
        CommandLine::read({"locked.png"}).messages,
        (std::vector<std::string>{"glintmosaic: cannot read 'locked.png': Permission denied"}));
}

}  // namespace
}  // namespace gm::app
