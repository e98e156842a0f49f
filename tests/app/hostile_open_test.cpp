// SPDX-License-Identifier: MIT
// Hostile opens end with a prompt and leave the program standing: archive entries that name
// paths outside the archive, pictures of no bytes, a path that vanishes while it loads, and a
// picture whose file is replaced while it is shown.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "app/load_runner.h"
#include "app/picture_body.h"
#include "app/picture_window.h"
#include "app/picture_window_port.h"
#include "controller_fakes.h"
#include "fakes/zip_writer.h"
#include "imaging/work_queue.h"
#include "platform/application/beep.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_path.h"
#include "platform/graphics/image.h"
#include "platform/graphics/image_file.h"

namespace gm::app::controller_testing {
namespace {

namespace fs = std::filesystem;

std::string folderOf(const QTemporaryDir& dir) {
    return platform::canonicalPath(dir.path().toStdString());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool shownIsBroken(PictureController& controller) {
    auto window = std::dynamic_pointer_cast<PictureWindow>(
        controller.port() ? controller.port()->platformWindow() : nullptr);
    const auto& solo = window ? window->picBody()->soloView() : nullptr;
    return solo && solo->isBad();
}

// Real picture windows, the real work queue and real timers.
class HostileOpenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(_dir.isValid());
        root = folderOf(_dir);
        PictureController::setWindowFactory(pictureWindowFactory());
    }
    void TearDown() override {
        for (const auto& controller : controllers) {
            if (controller->port()) controller->port()->close();
        }
        controllers.clear();
        waitForQueue();
        platform::drainMainQueue();
        PictureController::setWindowFactory(nullptr);
    }
    // Opens the paths in a new controller and waits for a window and an error prompt.
    std::shared_ptr<PictureController> openExpectingError(std::vector<std::string> urls) {
        const auto beeps = platform::beepCount();
        auto controller = PictureController::initWithUrls(std::move(urls));
        controllers.push_back(controller);
        const bool prompted = platform::runMainUntil(
            [&] { return controller->port() && platform::beepCount() > beeps; }, 20);
        EXPECT_TRUE(prompted);
        return controller;
    }
    static void waitForQueue() {
        platform::runMainUntil(
            [] {
                return imaging::WorkQueue::shared().runningPool().empty() &&
                       imaging::WorkQueue::shared().waitingPool().empty();
            },
            20);
    }
    std::string at(const std::string& relative) const { return root + "/" + relative; }

    std::string root;
    std::vector<std::shared_ptr<PictureController>> controllers;

  private:
    QTemporaryDir _dir;
};

TEST_F(HostileOpenTest, ArchiveEntriesNamingOutsidePathsStayInsideTheArchive) {
    const std::string zip = at("evil.zip");
    ASSERT_TRUE(sources::testing::writeStoredZip(
        zip, {{"../x.jpg", "not a picture"}, {"/etc/x.jpg", "not a picture either"}}));
    auto controller = openExpectingError({zip});
    ASSERT_NE(controller->port(), nullptr);
    // Nothing was written beside the archive or outside it, and nothing shown names a file
    // outside the archive.
    EXPECT_FALSE(fs::exists(at("x.jpg")));
    if (controller->port()->hasSoloView() && controller->port()->soloPicture()) {
        EXPECT_EQ(controller->port()->soloPicture()->path().rfind(zip + "/", 0), 0u);
    }
    EXPECT_EQ(controller->selectedURLs().value_or(std::vector<std::string>{}).size() <= 1, true);
}

TEST_F(HostileOpenTest, FolderOfEmptyPicturesPrompts) {
    for (const char* name : {"a.jpg", "b.png", "c.gif"})
        writeBytes(at(std::string("z/") + name), "");
    auto controller = openExpectingError({at("z/a.jpg")});
    ASSERT_NE(controller->port(), nullptr);
    EXPECT_TRUE(controller->port()->isVisible());
}

TEST_F(HostileOpenTest, PictureReplacedWhileShownPromptsAndKeepsTheWindow) {
    const std::string path = at("r/p.png");
    fs::create_directories(at("r"));
    ASSERT_TRUE(platform::writePng(platform::Image::filled(64, 48, 0xff3080c0u), path));
    auto controller = PictureController::initWithUrls({path});
    controllers.push_back(controller);
    ASSERT_TRUE(platform::runMainUntil(
        [&] {
            return controller->port() && controller->port()->hasSoloView() &&
                   controller->port()->soloPicture() && controller->port()->isVisible();
        },
        20));
    waitForQueue();
    const auto beeps = platform::beepCount();
    // The file is replaced atomically by bytes that are no picture at all.
    writeBytes(at("r/.p.tmp"), "garbage, not a png");
    ASSERT_EQ(std::rename(at("r/.p.tmp").c_str(), path.c_str()), 0);
    // The picture shows its broken face (or the window prompts), and the window stays.
    EXPECT_TRUE(platform::runMainUntil(
        [&] { return platform::beepCount() > beeps || shownIsBroken(*controller); }, 20));
    ASSERT_NE(controller->port(), nullptr);
    EXPECT_TRUE(controller->port()->isVisible());
}

class VanishingPathTest : public ControllerTest {};

TEST_F(VanishingPathTest, PathThatVanishesDuringTheLoadPrompts) {
    QTemporaryDir dir;
    const std::string folder = folderOf(dir) + "/gone";
    writeBytes(folder + "/1.jpg", "x");
    auto controller = PictureController::init();
    settle();
    bool answered = false;
    controller->load({folder}, [&](bool ok) {
        answered = true;
        EXPECT_FALSE(ok);
    });
    fs::remove_all(folder);  // between the request and the work that lists it
    settle();
    EXPECT_TRUE(answered);
    FakeWindowPort& port = portOf(*controller);
    ASSERT_NE(port.lastPrompt(), nullptr);
    EXPECT_EQ(port.lastPrompt()->text, "No picture found!");
    EXPECT_TRUE(controller->isBlank());
}

}  // namespace
}  // namespace gm::app::controller_testing
