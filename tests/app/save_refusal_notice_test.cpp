// SPDX-License-Identifier: MIT
// A settings file that refuses a save is told once in a window, naming the file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "app/app_delegate.h"
#include "app/save_refusal_notice.h"
#include "controller_fakes.h"
#include "foundation/config.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_path.h"
#include "platform/settings/settings_store.h"

namespace gm::app::controller_testing {
namespace {

class SaveRefusalNoticeTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(_dir.isValid());
        folder = platform::canonicalPath(_dir.path().toStdString());
        std::ofstream(folder + "/1.jpg") << "x";
        SaveRefusalNotice::forget();
        SaveRefusalNotice::install();
        // A FIFO in the settings file's place: every save of the standard suite is refused.
        ASSERT_TRUE(platform::SettingsStore::standard().set("seen", true));
        ::unlink(file.c_str());
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override {
        ::testing::internal::GetCapturedStderr();
        ::unlink(file.c_str());
        platform::SettingsStore::setRefusalListener(nullptr);
        // The values refused above held in memory: what later tests read goes back as it was.
        auto& store = platform::SettingsStore::standard();
        for (const char* key : {"seen", "thumbColumnNumber"}) store.remove(key);
        foundation::Config::setWindowShadow(false);
        SaveRefusalNotice::forget();
        delegate.reset();
        ControllerTest::TearDown();
    }
    // The refusals reach the notice through the main queue.
    std::vector<PromptRecord> errorsOf(PictureController& controller) {
        platform::drainMainQueue();
        std::vector<PromptRecord> errors;
        for (const auto& prompt : portOf(controller).prompts) {
            if (prompt.kind == PromptKind::error) errors.push_back(prompt);
        }
        return errors;
    }

    const std::string file = platform::SettingsStore::standard().filePath();
    std::string folder;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>();

  private:
    QTemporaryDir _dir;
};

TEST_F(SaveRefusalNoticeTest, ARefusedSaveIsToldOnceInTheWindowNamingTheFile) {
    delegate->open(std::vector<std::string>{folder});
    settle();
    ASSERT_EQ(delegate->picControllers().size(), 1u);
    PictureController& controller = *delegate->picControllers().front();
    for (std::int64_t columns : {4, 5, 6}) controller.config().setThumbColumnNumber(columns);
    foundation::Config::setWindowShadow(true);
    settle();
    const auto errors = errorsOf(controller);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().text, "Can't Save: " + file);
    EXPECT_EQ(errors.front().icon, IconId::general);
}

// With no window to show it in, the refusal is not counted as told: the next one shows it.
TEST_F(SaveRefusalNoticeTest, ARefusalWithNoWindowIsToldWithTheNextOne) {
    foundation::Config::setWindowShadow(true);
    platform::drainMainQueue();
    delegate->open(std::vector<std::string>{folder});
    settle();
    PictureController& controller = *delegate->picControllers().front();
    EXPECT_TRUE(errorsOf(controller).empty());
    foundation::Config::setWindowShadow(false);
    settle();
    const auto errors = errorsOf(controller);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().text, "Can't Save: " + file);
}

}  // namespace
}  // namespace gm::app::controller_testing
