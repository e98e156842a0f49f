// SPDX-License-Identifier: MIT
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "command_fixture.h"
#include "commands/script_runner.h"
#include "fakes.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::commands::testing {
namespace {

// Runs shell scripts as real processes and checks what they receive, what comes back and which
// prompt the user sees. The first tests call ScriptRunner directly through runToEnd; the later
// ones perform a Command and read the prompt from the fake window. Scripts finish while the event
// loop turns, so each wait runs the loop, for this many seconds at most. ScriptTest points the
// working folder at a temporary one, ScriptItemsTest fills it with sample files, and
// MoveToDesktopTest runs the built-in command on them.
constexpr double kTimeout = 20;

// Runs a script and turns the event loop until it completes.
ScriptResult runToEnd(const std::string& script, const std::vector<std::string>& paths = {},
                      const ScriptEnvironment& environment = {}) {
    // Empty until the callback has run, which is what the wait below tests for.
    std::optional<ScriptResult> result;
    ScriptRunner::run(script, environment, paths, [&](const ScriptResult& r) { result = r; });
    EXPECT_TRUE(platform::runMainUntil([&] { return result.has_value(); }, kTimeout));
    // After a timeout the expectation above has already failed; the default result lets the caller
    // go on to its own checks instead of reading an empty optional.
    return result.value_or(ScriptResult{});
}

class ScriptTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_TRUE(_home.isValid());
        home = _home.path().toStdString();
        // Scripts start in this folder, so files they write by a relative name, such as "out" or
        // "ran", land in the temporary folder and not in the real home.
        ScriptRunner::setWorkingDirectoryForTesting(home);
    }
    void TearDown() override {
        // Both settings belong to ScriptRunner and not to the fixture, so they are cleared here
        // even though few tests change the shell. Otherwise the next test would inherit them.
        ScriptRunner::setWorkingDirectoryForTesting(std::nullopt);
        ScriptRunner::setShellForTesting(std::nullopt);
        CommandTest::TearDown();
    }

    // Performs a script command and waits for its prompt.
    std::string performAndPrompt(const CommandPtr& command, FakeController& controller,
                                 const UserInfo* info = nullptr) {
        // A script command gives false from perform, whatever the script does later; its outcome
        // arrives as a prompt on the window. The wait ends at the first logged call, so the
        // controller must come with an empty window log, or an old prompt would be taken for the
        // new one.
        EXPECT_FALSE(command->perform(&controller, info));
        EXPECT_TRUE(
            platform::runMainUntil([&] { return !controller.window->calls.empty(); }, kTimeout));
        return controller.window->calls.empty() ? "" : controller.window->calls.back();
    }

    QTemporaryDir _home;
    std::string home;
};

TEST_F(ScriptTest, TheEnvironmentHoldsExactlyTheFiveVariables) {
    // One value is left empty on purpose: "folders" must still be exported, as "folders=", and not
    // be dropped.
    const ScriptEnvironment environment{{"seleteds", "a b"},
                                        {"folders", ""},
                                        {"pictures", "b"},
                                        {"folder", "/x"},
                                        {"picture", "/x/b"}};
    // `env` lists what the shell exports: bash itself adds PWD, SHLVL and _.
    const ScriptResult result =
        runToEnd("/usr/bin/env -u PWD -u SHLVL -u _ | /usr/bin/sort", {}, environment);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.output, "folder=/x\nfolders=\npicture=/x/b\npictures=b\nseleteds=a b\n");
}

TEST_F(ScriptTest, NamesArriveExactInTheArguments) {
    // Names with a space, quotes, a line break and the look of an option. They would change if the
    // runner pasted them into the script text instead of passing them as arguments.
    const std::vector<std::string> paths = {"/x/with space.jpg", "/x/it's \"quoted\".png",
                                            "/x/line\nbreak.jpg", "-n"};
    // Each argument is ended by a zero byte, since a line break can be part of a name and could
    // not separate them.
    const ScriptResult result = runToEnd(R"(printf '%s\0' "$@")", paths);
    std::string expected;
    // Adds a char, not a string literal: "\0" as a literal would count as empty and add nothing.
    for (const auto& path : paths) expected += path + '\0';
    EXPECT_EQ(result.output, expected);
}

// The bytes of the file at `path`.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ScriptTest, NamesThatAreNotTextArriveAsTheirBytes) {
    // The bytes 0xFF and 0xFE, written in octal, never occur in UTF-8, so a path that passes
    // through a text type on its way would arrive changed.
    const std::string bad = "/x/bad\377\376name.jpg", broken = "/x/line\nbreak\377.jpg";
    const ScriptEnvironment environment{{"seleteds", bad + " " + broken},
                                        {"pictures", bad + " " + broken},
                                        {"folder", "/x"},
                                        {"picture", bad}};
    // The script writes to a file because output that is not UTF-8 would be given back as none.
    // The file holds the two arguments, then $picture, then $pictures, each ended by a zero byte.
    const ScriptResult result =
        runToEnd(R"(printf '%s\0' "$@" "$picture" "$pictures" > out)", {bad, broken}, environment);
    EXPECT_TRUE(result.succeeded);
    const std::string both = bad + " " + broken;
    EXPECT_EQ(fileBytes(home + "/out"), bad + '\0' + broken + '\0' + bad + '\0' + both + '\0');
}

TEST_F(ScriptTest, TheWorkingFolderIsHomeAndInputIsEmpty) {
    // cat reads until the end of its input. It returns at once only because the input is empty;
    // with an open input the script would hang until the timeout.
    const ScriptResult result = runToEnd("pwd; cat; echo read");
    EXPECT_EQ(result.output, home + "\nread\n");
}

TEST_F(ScriptTest, ErrorsShareTheOutputInOrder) {
    // Both streams have to go into one channel; reading them apart would lose the order of the
    // three lines.
    EXPECT_EQ(runToEnd("echo a; echo b >&2; echo c").output, "a\nb\nc\n");
}

TEST_F(ScriptTest, ABackgroundChildDoesNotHoldTheRunUp) {
    // The child keeps the output open far longer than the test's timeout.
    const ScriptResult result = runToEnd("sleep 60 & echo started");
    // The run ends with the shell, not when the last holder of the output closes it. The child
    // sleeps for 60 seconds and the wait allows 20, so waiting for the output to close would fail
    // here.
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.output, "started\n");
    // Nor one that keeps writing: its output is read in bounded steps and then let go.
    const ScriptResult writer = runToEnd("yes & sleep 0.2; exit 4");
    // The status is that of the shell itself, although yes never stops writing on its own.
    EXPECT_EQ(writer.exitStatus, 4);
}

TEST_F(ScriptTest, OutputIsCappedAndShownByItsFirstLines) {
    // Writes ten million letters as one line. The limit on lines therefore does not shorten it,
    // and the size must be exactly the byte limit. Reaching that limit does not turn a successful
    // run into a failed one.
    const ScriptResult big = runToEnd("head -c 10000000 /dev/zero | tr '\\0' x; echo");
    ASSERT_TRUE(big.output);
    EXPECT_EQ(big.output->size(), ScriptRunner::kOutputLimit);
    EXPECT_TRUE(big.succeeded);

    const ScriptResult lines = runToEnd("seq 1 100");
    // Of the 100 lines the first ten remain, each with its line break.
    EXPECT_EQ(lines.output, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
}

TEST_F(ScriptTest, OutputThatIsNotUtf8CountsAsNone) {
    EXPECT_EQ(runToEnd(R"(printf '\377\376')").output, std::nullopt);
    // A script that prints nothing gives no output at all, not an empty string, so callers have
    // one case to test for.
    EXPECT_EQ(runToEnd("true").output, std::nullopt);
    // 0xC3 opens a two-byte character whose second byte is missing. With true the broken end is
    // dropped and "ab" remains; with false the same bytes make the whole text count as none.
    EXPECT_EQ(scriptOutputText("ab\xC3", true, 10), "ab");
    EXPECT_EQ(scriptOutputText("ab\xC3", false, 10), std::nullopt);
}

// A script and the exact window log entry it must lead to.
struct OutcomeCase {
    const char* script;
    const char* prompt;
};

TEST_F(ScriptTest, TheOutcomeDecidesThePrompt) {
    // Two things are decided apart. The exit status picks prompt or promptError, and the text is
    // the script's output if there is any, else the command's name with Success or Fail. So "echo
    // done; exit 1" shows "done" as an error. A shell killed by a signal counts as failed.
    const OutcomeCase cases[] = {
        {"exit 0", "prompt customize [Tidy Success]"},
        {"exit 3", "promptError customize [Tidy Fail]"},
        {"echo done; exit 1", "promptError customize [done\n]"},
        {"echo all good", "prompt customize [all good\n]"},
        {"kill -9 $$", "promptError customize [Tidy Fail]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh controller for each case, as performAndPrompt needs an empty window log.
        auto controller = FakeController::make();
        EXPECT_EQ(
            performAndPrompt(Command::initWithCode(std::nullopt, "Tidy", c.script), *controller),
            c.prompt);
    }
}

TEST_F(ScriptTest, AShellThatCannotStartFails) {
    ScriptRunner::setShellForTesting("/nonexistent/bash");
    auto controller = FakeController::make();
    // The reason follows the name, in the words of the process layer.
    const std::string shown =
        performAndPrompt(Command::initWithCode(std::nullopt, "Tidy", "exit 0"), *controller);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(shown.rfind("promptError customize [Tidy Fail: ", 0), 0u) << shown;
    // Longer than the same prompt with nothing after the colon, so a reason is really there
    // without fixing its words.
    EXPECT_GT(shown.size(), std::string("promptError customize [Tidy Fail: ]").size()) << shown;
}

TEST_F(ScriptTest, TheEventLoopTurnsWhileAScriptRuns) {
    // Shared with the timer chain, which outlives the test by one tick at most.
    struct Ticker {
        int ticks = 0;
        bool running = true;
    };
    auto ticker = std::make_shared<Ticker>();
    // The running flag is tested first for a reason: tick is a local captured by reference, and a
    // tick that fires after the test must return before it reaches for it. The ticker itself is
    // shared and still alive then.
    std::function<void()> tick = [ticker, &tick] {
        if (!ticker->running) return;
        ++ticker->ticks;
        platform::mainAfter(0.05, tick);
    };
    platform::mainAfter(0.05, tick);
    const ScriptResult result = runToEnd("sleep 2");
    ticker->running = false;
    EXPECT_TRUE(result.succeeded);
    // Two seconds hold about 2 / 0.05 = 40 ticks. Asking for 10 leaves room on a slow machine,
    // while a loop blocked by the script would give close to none.
    EXPECT_GE(ticker->ticks, 10);
}

// Adds sample items to the temporary home: a folder x/d, two pictures and an archive. The files
// hold a single byte, so c.png counts as a picture without having the content of one. The helpers
// build the prompt text for the five variables, so that a test compares them all in one step.
class ScriptItemsTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        QDir(QString::fromStdString(home)).mkpath("x/d");
        for (const char* name : {"/x/a.jpg", "/x/c.png", "/x/b.zip"})
            std::ofstream(home + name) << "x";
    }

    // The five variables a script sees, one per line.
    std::string variables(FakeController& controller, const UserInfo* info) {
        // The letter before each value keeps an empty variable visible as a line of its own, such
        // as "d=".
        const auto command = Command::initWithCode(
            std::nullopt, "Show",
            R"(printf '%s\n' "s=$seleteds" "d=$folders" "p=$pictures" "f=$folder" "c=$picture")");
        return performAndPrompt(command, controller, info);
    }
    std::string expect(const std::string& s, const std::string& d, const std::string& p,
                       const std::string& f, const std::string& c) {
        return "prompt customize [s=" + s + "\nd=" + d + "\np=" + p + "\nf=" + f + "\nc=" + c +
               "\n]";
    }
};

TEST_F(ScriptItemsTest, TheShownPictureWithoutFiles) {
    auto controller = FakeController::make();
    const std::string a = home + "/x/a.jpg";
    // With no files passed, the selection fills seleteds and pictures, and the current picture
    // gives folder and picture.
    controller->selection = std::vector<std::string>{a};
    controller->current = a;
    EXPECT_EQ(variables(*controller, nullptr), expect(a, "", a, home + "/x", a));
}

TEST_F(ScriptItemsTest, FilesAreSortedIntoFoldersAndPictures) {
    const std::string d = home + "/x/d", zip = home + "/x/b.zip", c = home + "/x/c.png";
    // All three paths go into seleteds, in the order given. The folder alone goes into folders and
    // c.png alone into pictures; the archive is in neither.
    UserInfo info = filesInfo({d, zip, c});
    // This controller has no current picture, so picture is taken from the files passed, and
    // folder is the one that holds it.
    auto grid = FakeController::make();
    EXPECT_EQ(variables(*grid, &info), expect(d + " " + zip + " " + c, d, c, home + "/x", c));

    auto solo = FakeController::make();
    // A current picture wins over the files passed, even when it is not among them: picture is
    // /y/z.jpg and folder is /y.
    solo->current = "/y/z.jpg";
    EXPECT_EQ(variables(*solo, &info), expect(d + " " + zip + " " + c, d, c, "/y", "/y/z.jpg"));
}

TEST_F(ScriptItemsTest, ArchivePicturesAreNeverPassed) {
    // The member's path leads through the archive file, so no program could open it. It is left
    // out of the lists, and also as the current picture, where c.png takes its place.
    const std::string member = home + "/x/b.zip/in/1.jpg", c = home + "/x/c.png";
    UserInfo info = filesInfo({member, c});
    auto controller = FakeController::make();
    controller->current = member;
    EXPECT_EQ(variables(*controller, &info), expect(c, "", c, home + "/x", c));

    // When leaving out members empties the list, the script is not started. The failure prompt is
    // there as soon as perform returns, so this check turns no event loop.
    UserInfo onlyMember = filesInfo({member});
    auto other = FakeController::make();
    EXPECT_FALSE(
        Command::initWithCode(std::nullopt, "Show", "echo ran")->perform(other.get(), &onlyMember));
    EXPECT_EQ(other->window->calls, Log{"promptError customize [Show Fail]"});
}

// A path of `length` bytes made of folder names the file system allows.
std::string longPath(std::size_t length, int index) {
    // The index comes first, which makes the paths differ. A slash is put at offsets 250, 500 and
    // so on, so each folder name has at most 249 bytes.
    std::string path = "/" + std::to_string(index);
    while (path.size() < length) path += (path.size() % 250 == 0 ? '/' : 'x');
    return path;
}

// 36 paths of 3,800 bytes are more than one environment string may hold: the variables keep
// the first ones that fit, and "$@" carries every one.
TEST_F(ScriptItemsTest, ALargeSelectionKeepsTheVariablesUnderTheLimit) {
    std::vector<std::string> paths;
    for (int i = 0; i < 36; ++i) paths.push_back(longPath(3800, i));
    UserInfo info = filesInfo(paths);
    auto controller = FakeController::make();
    // $seleteds is left without quotes so that the shell splits it at spaces; the made paths
    // contain none, so the loop counts whole paths. The script prints the number of arguments,
    // that count and the second argument. The limit is 131,072 bytes: 34 * 3,801 = 129,234 fits,
    // and a 35th path would bring it to about 133,000.
    const auto command =
        Command::initWithCode(std::nullopt, "Count",
                              R"(n=0; for p in $seleteds; do n=$((n+1)); done; printf '%s %s %s
' "$#" "$n" "$2")");
    const std::string shown = performAndPrompt(command, *controller, &info);
    // 34 whole paths of 3,801 bytes with their spaces fit in 128 KiB.
    EXPECT_EQ(shown, "prompt customize [36 34 " + paths[1] + "\n]");
}

// A shell that cannot start says why in the prompt.
TEST_F(ScriptItemsTest, AShellThatCannotStartSaysWhy) {
    std::vector<std::string> paths;
    // 700 * 3,800 = 2,660,000 bytes, above the 2,097,152 of 2 MiB. The system then refuses to
    // start the shell, and its reason has to show in the prompt.
    for (int i = 0; i < 700; ++i) paths.push_back(longPath(3800, i));  // "$@" over 2 MiB
    UserInfo info = filesInfo(paths);
    auto controller = FakeController::make();
    const std::string shown = performAndPrompt(
        Command::initWithCode(std::nullopt, "Count", "echo $#"), *controller, &info);
    EXPECT_EQ(shown.rfind("promptError customize [Count Fail: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("too long"), std::string::npos) << shown;
}

TEST_F(ScriptItemsTest, NoItemsAndNoControllerStillRun) {
    bool ran = false;
    const std::string marker = home + "/ran";
    // Without a controller there is no window to prompt on, so the script leaves a file as its
    // sign. The redirection creates "ran" even if all five variables are empty.
    const auto command = Command::initWithCode(
        std::nullopt, "Mark", "printf '%s' \"$seleteds$folders$pictures$folder$picture\" > ran");
    EXPECT_FALSE(command->perform(nullptr));
    EXPECT_TRUE(platform::runMainUntil(
        [&] { return ran = QFile::exists(QString::fromStdString(marker)); }, kTimeout));
    EXPECT_TRUE(ran);
}

// Performs the built-in command on one picture, set as the controller's current one with no files
// passed. Each run makes its own controller, so one test can read several prompts in turn.
class MoveToDesktopTest : public ScriptItemsTest {
  protected:
    std::string run(const std::string& picture) {
        auto controller = FakeController::make();
        controller->current = picture;
        return performAndPrompt(Command::builtin(Builtin::moveToDesktop), *controller);
    }
};

TEST_F(MoveToDesktopTest, MovesIntoTheDesktopFolderWithoutReplacing) {
    QDir(QString::fromStdString(home)).mkpath("Desktop");
    // A leading dash can be taken for an option once the name stands without its folder, and a
    // line break splits a name that is handled line by line.
    const std::string odd = home + "/x/-odd name\n.jpg";
    std::ofstream(odd) << "x";
    EXPECT_EQ(run(odd), "prompt customize [Move To Desktop Success]");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/Desktop/-odd name\n.jpg")));
    const std::string bad = home + "/x/bad\377\376name.jpg";
    std::ofstream(bad) << "x";
    EXPECT_EQ(run(bad), "prompt customize [Move To Desktop Success]");
    const std::string moved = home + "/Desktop/bad\377\376name.jpg";
    // Looked up through the standard library, because a QString cannot carry these bytes
    // unchanged.
    EXPECT_TRUE(std::ifstream(moved).good());
    EXPECT_FALSE(std::ifstream(bad).good());
    // Qt's removal of the temporary folder skips names that are not UTF-8.
    std::remove(moved.c_str());
    std::remove(bad.c_str());

    // A file of the same name is already there. The command must report it by name and leave the
    // picture where it was.
    std::ofstream(home + "/Desktop/a.jpg") << "already";
    EXPECT_EQ(run(home + "/x/a.jpg"), "promptError customize [Already on the desktop: a.jpg\n]");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/x/a.jpg")));
}

TEST_F(MoveToDesktopTest, FollowsTheDesktopFolderTheUserNamed) {
    QDir(QString::fromStdString(home)).mkpath(".config");
    QDir(QString::fromStdString(home)).mkpath("Schreibtisch");
    // $HOME is written into the file as it stands, and whoever reads the file has to replace it.
    // No folder named Desktop exists in this test, so the picture can only arrive through this
    // setting.
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    EXPECT_EQ(run(home + "/x/c.png"), "prompt customize [Move To Desktop Success]");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/Schreibtisch/c.png")));
}

TEST_F(MoveToDesktopTest, FailsWithAMessageWhenItCannotMove) {
    // No desktop folder is made in this test. The picture exists in the first run, so the folder
    // is what is missing; in the second both are missing, and the message about the picture shows
    // that it is checked first.
    EXPECT_EQ(run(home + "/x/c.png"), "promptError customize [No desktop folder\n]");
    EXPECT_EQ(run(home + "/x/missing.png"), "promptError customize [No picture to move\n]");
}

}  // namespace
}  // namespace gm::commands::testing
