// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "apps_fixture.h"
#include "commands/app_info.h"
#include "commands/workspace.h"
#include "platform/dispatch/dispatch.h"
#include "platform/workspace/file_manager.h"

namespace gm::commands::testing {
namespace {

// Sets up a private desktop of entries, MIME indexes and settings under one folder, then checks
// the application lists, launches and folder reveals that come out of it. writeTestApplications
// has to run first, because it fills in the shared root that the paths here are built from and
// points the XDG variables there. The launch and reveal tests start a recorder script, run the
// main loop until its output file appears and compare the bytes. They share that one file, so each
// removes it before starting anything.
std::string gRoot;

void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// The closing semicolon is added here, so a caller passes several types as "image/jpeg;image/png".
// %F stands for the whole list of files, so one start of the program receives all the paths.
std::string entry(const std::string& name, const std::string& mime, const std::string& exec) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
           " %F\nMimeType=" + mime + ";\n";
}

}  // namespace

std::string testApplicationsRoot() {
    return gRoot;
}

std::string recordedArgumentsPath() {
    return gRoot + "/recorded";
}

void writeTestApplications(const std::string& root) {
    gRoot = root;
    const std::string recorder = root + "/record.sh";
    // Arguments end in NUL, the one byte an argument cannot contain, so a path with a line break
    // stays whole. The script writes to a temporary name and then renames it, so once "recorded"
    // exists it is complete. The root sits between single quotes in the script and must not
    // contain one itself.
    writeFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + root +
                            "/recorded.tmp'\nmv '" + root + "/recorded.tmp' '" + root +
                            "/recorded'\n");
    // The entries name the script itself in Exec, so it needs its execute bit.
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    const std::string user = root + "/data/applications/", system = root + "/system/applications/";
    writeFile(user + "glintmosaic.desktop", entry("Glintmosaic", "image/jpeg", "/bin/true"));
    writeFile(user + "alpha.desktop", entry("Alpha", "image/jpeg", recorder));
    writeFile(user + "beta.desktop", entry("Beta", "image/jpeg", "/bin/true"));
    writeFile(user + "folders.desktop", entry("Folders", "inode/directory", recorder));
    writeFile(system + "delta.desktop", entry("Delta", "image/jpeg;image/png", "/bin/true"));
    writeFile(system + "png-only.desktop", entry("Png Only", "image/png", "/bin/true"));
    writeFile(system + "nameless.desktop",
              "[Desktop Entry]\nType=Application\nExec=/bin/true %F\nMimeType=image/jpeg;\n");
    // The MIME index that the desktop's database tool keeps beside the entries.
    writeFile(user + "mimeinfo.cache",
              "[MIME Cache]\nimage/jpeg=alpha.desktop;beta.desktop;glintmosaic.desktop;\n"
              "inode/directory=folders.desktop;\n");
    writeFile(system + "mimeinfo.cache",
              "[MIME Cache]\nimage/jpeg=delta.desktop;nameless.desktop;\n"
              "image/png=delta.desktop;png-only.desktop;\n");
    // The MIME database, without the applications installed beside it.
    std::error_code linkError;
    // The error code keeps a failed link from throwing, and the setup goes on without it.
    std::filesystem::create_directory_symlink("/usr/share/mime", root + "/system/mime", linkError);
    // The order of the added associations is what the tests expect back: Beta, Delta, Alpha,
    // although Delta lives in the system folder.
    writeFile(root + "/config/mimeapps.list",
              "[Default Applications]\nimage/jpeg=beta.desktop\ninode/directory=folders.desktop\n"
              "[Added Associations]\nimage/jpeg=beta.desktop;delta.desktop;alpha.desktop;\n");
    // The last argument replaces values inherited from the session, so the applications installed
    // on the machine stay out of the lists.
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/system").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root + "/config").c_str(), 1);
}

namespace {

// No list and an empty list both give an empty vector here, so a test that cares about the
// difference checks the optional itself.
std::vector<std::string> namesOf(const std::optional<std::vector<AppInfo>>& apps) {
    std::vector<std::string> out;
    for (const auto& app : apps.value_or(std::vector<AppInfo>{})) out.push_back(app.name);
    return out;
}

TEST(AppInfoTest, HandlersComeInTheDesktopsOrderWithoutThisProgram) {
    const auto editors = AppInfo::jpegEditors();
    // Glintmosaic and the entry without a Name are both indexed for JPEG, yet neither is expected.
    EXPECT_EQ(namesOf(editors), (std::vector<std::string>{"Beta", "Delta", "Alpha"}));
    ASSERT_TRUE(editors);
    EXPECT_EQ(editors->front().bid, "beta.desktop");
    EXPECT_EQ(editors->front().app, "Beta");
    EXPECT_EQ(editors->front().url, testApplicationsRoot() + "/data/applications/beta.desktop");
}

TEST(AppInfoTest, ExcludedIdsAreLeftOutAndAnEmptyListIsNone) {
    // Only Delta is excluded by the caller, and Glintmosaic is still missing from the result.
    EXPECT_EQ(namesOf(AppInfo::list("image/jpeg", {"delta.desktop"})),
              (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_EQ(namesOf(AppInfo::list("image/png", {})),
              (std::vector<std::string>{"Delta", "Png Only"}));
    EXPECT_EQ(AppInfo::list("application/x-nothing-opens-this", {}), std::nullopt);
}

TEST(AppInfoTest, ALaunchReceivesTheExactPaths) {
    const auto editors = AppInfo::jpegEditors();
    ASSERT_TRUE(editors);
    const AppInfo& alpha = editors->back();
    // Beta and Delta run /bin/true, which records nothing, so with another entry the wait below
    // would run out.
    ASSERT_EQ(alpha.name, "Alpha");
    // Spaces, quotes and a line break would show splitting by a shell; the bytes \377\376 are not
    // valid UTF-8 and would show a lossy conversion to text.
    const std::vector<std::string> paths = {"/tmp/with space.jpg", "/tmp/it's \"q\".jpg",
                                            "/tmp/line\nbreak.jpg", "/tmp/ünï.jpg",
                                            "/tmp/bad\377\376name.jpg"};
    // A record left by another test would otherwise be read before this launch writes its own.
    std::filesystem::remove(recordedArgumentsPath());
    EXPECT_TRUE(Workspace::real().openWithApp(alpha, paths));
    const QString recorded = QString::fromStdString(recordedArgumentsPath());
    // The launch can return before the script has finished, so the loop runs until the renamed
    // file is there.
    ASSERT_TRUE(platform::runMainUntil([&] { return QFile::exists(recorded); }, 20));
    QFile file(recorded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string expected;
    for (const auto& path : paths) expected += path + '\0';
    EXPECT_EQ(file.readAll().toStdString(), expected);
}

TEST(AppInfoTest, WithoutAFileManagerServiceTheFolderOpensByItsBytes) {
    const std::string folder = testApplicationsRoot() + "/bad\377\376folder";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(recordedArgumentsPath());
    // No bus answers there, so the reveal opens the picture's folder in the folder application.
    EXPECT_TRUE(platform::revealInFileManagerOnBus({folder + "/a.jpg"}, "unix:path=/nonexistent"));
    ASSERT_TRUE(platform::runMainUntil(
        [&] { return std::filesystem::exists(recordedArgumentsPath()); }, 20));
    std::ifstream recorded(recordedArgumentsPath(), std::ios::binary);
    // The folder is the only argument expected, not the picture, which is never created; the
    // folder is therefore empty and can be removed below.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(recorded), {}), folder + '\0');
    std::filesystem::remove(folder);
}

TEST(AppInfoTest, AMissingApplicationFailsToLaunch) {
    // No file was written at this path, so the launch has nothing to start and has to report
    // failure.
    AppInfo gone{"gone.desktop", testApplicationsRoot() + "/gone.desktop", "Gone", "Gone", {}};
    EXPECT_FALSE(Workspace::real().openWithApp(gone, {"/tmp/a.jpg"}));
}

}  // namespace
}  // namespace gm::commands::testing
