// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>
#include <QTemporaryDir>

#include <fstream>

#include "command_fixture.h"
#include "fakes.h"
#include "foundation/config.h"
#include "platform/settings/settings_store.h"
#include "sources/favorite_data.h"

namespace gm::commands::testing {
namespace {

// Checks the commands that act on files: copy, delete, rotate, reveal, favourites and opening with
// an app. Files reach a command through its UserInfo; perform() wraps a list that way and passes
// the fixture's controller. Outcomes are read from three logs: the workspace for what was done to
// files, the window for what the user was told, and the application for questions asked. Most
// paths are made up, since the recording services never touch the disk, but the archive and
// favourites tests use real files in a temporary folder.
class FileCommandTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        // A fatal failure here keeps the test body from running with an unusable folder.
        ASSERT_TRUE(_folder.isValid());
        root = _folder.path().toStdString();
        // A real archive file: paths below it are pictures inside the archive.
        std::ofstream(root + "/b.zip") << "PK";
    }

    bool perform(Builtin id, const std::vector<std::string>& files) {
        UserInfo info = filesInfo(files);
        return Command::builtin(id)->perform(controller.get(), &info);
    }

    QTemporaryDir _folder;
    std::string root;
    // As a member it is constructed before SetUp and each test body, so no command reaches the
    // real clipboard or trash.
    FakeWorkspace workspace;
    FakeAppDelegate app;
    std::shared_ptr<FakeController> controller = FakeController::make();
};

TEST_F(FileCommandTest, WithoutFilesTheSelectionOperationsTakeOver) {
    for (const Builtin id :
         {Builtin::copyPicture, Builtin::delete_, Builtin::rotate90, Builtin::openInFinder}) {
        // False although the controller's operation is called: the result speaks of files given to
        // the command, and there were none.
        EXPECT_FALSE(Command::builtin(id)->perform(controller.get()));
        EXPECT_FALSE(Command::builtin(id)->perform(nullptr));
    }
    // One line for each of the four commands, in loop order; the calls with a null controller add
    // nothing.
    EXPECT_EQ(controller->calls,
              (Log{"copySelected", "deleteSelected", "rotateSelected", "openSelectedInFinder"}));
    // The favourite commands have no operation on the selection to fall back to, so without files
    // they do nothing, and the window below stays silent.
    for (const Builtin id : {Builtin::toggleFavorite, Builtin::favorite, Builtin::cancelFavorite}) {
        EXPECT_FALSE(Command::builtin(id)->perform(controller.get()));
    }
    EXPECT_EQ(controller->window->calls, Log{});
}

TEST_F(FileCommandTest, CopyWritesTheFilesAndPromptsTheirCount) {
    // The space in a name and the path without an ending show that paths are passed on unchanged.
    EXPECT_TRUE(perform(Builtin::copyPicture, {"/x/a.jpg", "/x/b c.jpg", "/x/d"}));
    EXPECT_EQ(workspace.calls, Log{"copy /x/a.jpg|/x/b c.jpg|/x/d"});
    EXPECT_EQ(controller->window->calls, Log{"prompt picture [Copy 3 Files]"});

    UserInfo info = filesInfo({"/x/a.jpg"});
    // A copy doesn't need a controller; without one there is just no window to prompt in.
    EXPECT_TRUE(Command::builtin(Builtin::copyPicture)->perform(nullptr, &info));
}

TEST_F(FileCommandTest, ACopyTheClipboardRefusesFails) {
    workspace.copySucceeds = false;
    EXPECT_FALSE(perform(Builtin::copyPicture, {"/x/a.jpg"}));
    EXPECT_EQ(controller->window->calls, Log{"promptError picture [Copy Fail!]"});
}

TEST_F(FileCommandTest, ArchivePicturesAreNeverFiles) {
    // The path goes on below the real b.zip made in SetUp, which marks it as a picture inside an
    // archive and not a file on disk.
    const std::string member = root + "/b.zip/p/1.jpg";
    EXPECT_FALSE(perform(Builtin::copyPicture, {member}));
    EXPECT_FALSE(perform(Builtin::delete_, {member}));
    EXPECT_FALSE(perform(Builtin::rotate90, {member}));
    EXPECT_FALSE(perform(Builtin::openInFinder, {member}));
    EXPECT_EQ(workspace.calls, Log{});
    // Four commands leave three messages: rotating skips an archive picture without a word.
    EXPECT_EQ(controller->window->calls,
              (Log{"promptError picture [Copy Fail!]", "promptError trash [No Picture to Delete!]",
                   "promptError finder [Not Open in File Manager!]"}));

    // Beside real files, members are left out.
    EXPECT_TRUE(perform(Builtin::copyPicture, {member, root + "/b.zip"}));
    // The archive itself is an ordinary file and is copied; the member given beside it is dropped.
    EXPECT_EQ(workspace.calls.back(), "copy " + root + "/b.zip");
}

// The refusal names this desktop's file manager, as the menus do.
TEST_F(FileCommandTest, AFileManagerThatCannotShowTheFilesIsNamedAsTheMenusNameIt) {
    workspace.revealSucceeds = false;
    EXPECT_FALSE(perform(Builtin::openInFinder, {"/x/a.jpg", "/x/b.jpg"}));
    // The files were handed to the file manager first, so the error tells of a real refusal and
    // not of an empty list.
    EXPECT_EQ(workspace.calls, Log{"reveal /x/a.jpg|/x/b.jpg"});
    EXPECT_EQ(controller->window->calls, Log{"promptError finder [Not Open in File Manager!]"});
}

TEST_F(FileCommandTest, DeleteConfirmsWithTheNameOrTheCount) {
    EXPECT_TRUE(perform(Builtin::delete_, {"/x/one.jpg"}));
    EXPECT_TRUE(perform(Builtin::delete_, {"/x/1.jpg", "/x/2.jpg", "/x/3.jpg", "/x/4.jpg"}));
    // A single file is asked about by its name without the folder, several by their count. The
    // ending " window" shows that the question got the controller's window.
    EXPECT_EQ(app.calls, (Log{"confirmDelete [one.jpg] window", "confirmDelete [4 Files] window"}));
    // Files go to the trash one by one: one call for the first delete and four for the second.
    EXPECT_EQ(workspace.calls.size(), 5u);
}

TEST_F(FileCommandTest, ARefusedDeleteLeavesEverything) {
    app.confirms = false;
    EXPECT_FALSE(perform(Builtin::delete_, {"/x/a.jpg", "/x/b.jpg"}));
    // The question comes before the first file is moved, so a refusal leaves no partly done
    // delete.
    EXPECT_EQ(workspace.calls, Log{});
}

TEST_F(FileCommandTest, WithThePromptOffDeleteAsksNothing) {
    // The fixture clears the settings after the test, so the next one starts with the default
    // again.
    foundation::Config::setDeletePrompt(false);
    EXPECT_TRUE(perform(Builtin::delete_, {"/x/a.jpg"}));
    EXPECT_EQ(app.calls, Log{});
    EXPECT_EQ(workspace.calls, Log{"trash /x/a.jpg"});
}

TEST_F(FileCommandTest, DeleteReportsItemsThatStayed) {
    // The file a.jpg goes while b.jpg and c.jpg stay. A refusal doesn't end the loop, so three
    // tries are logged, the message counts two files, and the result is false despite the one
    // success.
    workspace.trashRefuses = {"/x/b.jpg", "/x/c.jpg"};
    EXPECT_FALSE(perform(Builtin::delete_, {"/x/a.jpg", "/x/b.jpg", "/x/c.jpg"}));
    EXPECT_EQ(workspace.calls.size(), 3u);
    EXPECT_EQ(controller->window->calls, Log{"promptError trash [Can't Move to Trash: 2 Files]"});
}

TEST_F(FileCommandTest, RotateSkipsWhatIsNoPictureAndReportsFailures) {
    // Neither path ends in a way the fake takes for a picture. With nothing rotated the result is
    // false, but nothing failed either, so no message appears.
    EXPECT_FALSE(perform(Builtin::rotate90, {"/x/folder", "/x/drawing.svg"}));
    EXPECT_EQ(controller->window->calls, Log{});

    workspace.rotateFails = {"/x/bad.jpg"};
    // One rotated picture is enough for true, and the failure beside it is still reported. The
    // success prompt has an icon and no text, hence "[-]".
    EXPECT_TRUE(perform(Builtin::rotate90, {"/x/a.jpg", "/x/bad.jpg", "/x/folder"}));
    EXPECT_EQ(controller->window->calls,
              (Log{"prompt rotate [-]", "promptError rotate [Can't Rotate: bad.jpg]"}));

    // Clears the two earlier lines so that the next comparison sees just the messages of a lone
    // failure.
    controller->window->calls.clear();
    EXPECT_FALSE(perform(Builtin::rotate90, {"/x/bad.jpg"}));
    EXPECT_EQ(controller->window->calls, Log{"promptError rotate [Can't Rotate: bad.jpg]"});
}

TEST_F(FileCommandTest, FavouritesPromptWhatTheyChanged) {
    for (const char* name : {"/a.jpg", "/b.jpg"}) std::ofstream(root + name) << "x";
    const std::string a = root + "/a.jpg", b = root + "/b.jpg";
    sources::FavoriteData::remove({a, b});
    // These commands return false even when they succeed, so the prompts and the stored data are
    // what tells success.
    EXPECT_FALSE(perform(Builtin::favorite, {a}));
    // The file a.jpg is already a favourite, so toggling both adds just b.jpg and the prompt
    // counts 1. With both stored, cancelling then counts 2.
    EXPECT_FALSE(perform(Builtin::toggleFavorite, {a, b}));
    EXPECT_FALSE(perform(Builtin::cancelFavorite, {a, b}));
    EXPECT_EQ(controller->window->calls,
              (Log{"prompt favorite [Favorite 1 Files] 1", "prompt favorite [Favorite 1 Files] 1",
                   "prompt favorite [Cancel 2 Favorite] 1"}));
    EXPECT_FALSE(sources::FavoriteData::contains({b}));
}

// A favourites file the program may not write (a FIFO under its name): every change is told as
// an error naming the file, and nothing reads as stored.
TEST_F(FileCommandTest, AFavouriteThatCannotBeStoredIsToldAndNotShownAsStored) {
    std::ofstream(root + "/a.jpg") << "x";
    const std::string a = root + "/a.jpg";
    sources::FavoriteData::remove({a});
    // Asks the settings store for the path, so the test blocks the very file that the favourites
    // are written to.
    const std::string file = platform::SettingsStore::suite("favorite").filePath();
    ::unlink(file.c_str());
    // Without the FIFO the writes would succeed and the checks below would mean nothing, so a
    // failure ends the test here.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    // The commands follow each other on purpose. If a failed save left the file marked in memory,
    // the toggle would try to cancel it and the second favourite would find nothing to add.
    for (const Builtin id : {Builtin::favorite, Builtin::toggleFavorite, Builtin::favorite}) {
        EXPECT_FALSE(perform(id, {a}));
        EXPECT_FALSE(sources::FavoriteData::contains({a}));
    }
    ::testing::internal::GetCapturedStderr();
    // Takes the FIFO away so that later tests in this process can store favourites again.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    const std::string told = "promptError favorite [Can't Save: " + file + "]";
    EXPECT_EQ(controller->window->calls, (Log{told, told, told}));
}

TEST_F(FileCommandTest, OpenInFinderAndOpenApp) {
    EXPECT_TRUE(perform(Builtin::openInFinder, {"/x/a.jpg"}));
    workspace.revealSucceeds = false;
    EXPECT_FALSE(perform(Builtin::openInFinder, {"/x/a.jpg"}));

    // The fake logs the app's name, so the lines below say "Ed".
    AppInfo editor{"ed.desktop", "/apps/ed.desktop", "Ed", "Ed", {}};
    UserInfo info{{"app", editor}};
    // An app without files is opened with an empty list, and that counts as success. No controller
    // is needed either.
    EXPECT_TRUE(Command::builtin(Builtin::openApp)->perform(nullptr, &info));
    info["files"] = std::vector<std::string>{"/x/a.jpg", "/x/b.jpg"};
    EXPECT_TRUE(Command::builtin(Builtin::openApp)->perform(nullptr, &info));
    workspace.launchSucceeds = false;
    EXPECT_FALSE(Command::builtin(Builtin::openApp)->perform(nullptr, &info));
    UserInfo noApp = filesInfo({"/x/a.jpg"});
    // Files without an app can't be opened: the result is false and no service is called.
    EXPECT_FALSE(Command::builtin(Builtin::openApp)->perform(nullptr, &noApp));
    // Two reveals and three launches; failed ones look the same as successful ones here, because
    // the fake logs before it answers.
    EXPECT_EQ(workspace.calls, (Log{"reveal /x/a.jpg", "reveal /x/a.jpg", "open Ed ",
                                    "open Ed /x/a.jpg|/x/b.jpg", "open Ed /x/a.jpg|/x/b.jpg"}));
}

}  // namespace
}  // namespace gm::commands::testing
