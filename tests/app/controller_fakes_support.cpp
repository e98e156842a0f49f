// SPDX-License-Identifier: MIT
#include "controller_fakes.h"

#include "fakes/fake_image_ref.h"
#include "fakes/fake_scanner.h"
#include "foundation/config.h"
#include "platform/dispatch/dispatch.h"

namespace gm::app::controller_testing {

// Gives the fake port and the controller fixture their behaviour. The prompt methods append
// records that differ by kind, and show and showImage set the body state that the port's getters
// later report. SetUp installs a manual clock, a manual load runner and a factory of fake ports,
// so loads and timers move only when a test calls settle or drives them itself.
void FakeWindowPort::prompt(std::optional<IconId> icon, std::optional<std::string> text) {
    prompts.push_back({PromptKind::info, icon, std::move(text), AnimateFlags::none});
}

void FakeWindowPort::promptError(std::optional<IconId> icon, std::optional<std::string> text) {
    prompts.push_back({PromptKind::error, icon, std::move(text), AnimateFlags::none});
}

void FakeWindowPort::promptErrorAndBounce(AnimateFlags flags, std::optional<IconId> icon,
                                          std::optional<std::string> text) {
    prompts.push_back({PromptKind::bounce, icon, std::move(text), flags});
}

void FakeWindowPort::show(const ScannerPtr& scanner, const ImageRefPtr& picture,
                          DisplayMode shownMode, Completion completion, AnimateFlags animate) {
    shows.push_back({scanner, picture, shownMode, animate});
    mode = shownMode;
    solo = scanner && shownMode == DisplayMode::solo;
    thumb = scanner && shownMode != DisplayMode::solo;
    soloScannerValue = solo ? scanner : nullptr;
    // With no picture given, the scanner's first stands in. A null scanner makes solo false, so it
    // is never dereferenced here.
    soloPictureValue = solo ? (picture ? picture : scanner->move(0)) : nullptr;
    thumbScannerValue = thumb ? scanner : nullptr;
    // The state above is already set when a completion is held; only the callback waits, until
    // completeHeldShows runs it.
    if (holdShows) {
        heldShows.push_back(std::move(completion));
    } else if (completion) {
        completion(true);
    }
}

void FakeWindowPort::showImage(const ImageRefPtr& picture, const ScannerPtr& scanner,
                               Completion completion) {
    solo = true;
    soloScannerValue = scanner;
    soloPictureValue = picture;
    // As the body does: showing the current picture again leaves the index and its flag.
    scanner->restoreCurrentImage(picture);
    if (completion) completion(true);
}

void ControllerTest::SetUp() {
    platform::TimerService::install(&clock);
    LoadRunner::setCurrent(runner);
    foundation::Config::forgetApplicationSettings();
    // The factory captures this fixture, so TearDown must remove it before the fixture is
    // destroyed.
    PictureController::setWindowFactory(
        [this](const std::shared_ptr<PictureController>&, std::optional<Rect> frame) {
            auto port = std::make_shared<FakeWindowPort>();
            if (frame) port->frameValue = *frame;
            // Read as each window is made, so changing holdNewShows later leaves existing ports as
            // they were.
            port->holdShows = holdNewShows;
            made.push_back(port);
            return port;
        });
}

void ControllerTest::TearDown() {
    // Scanners kept for a turn of the main queue go now, while everything they reach exists.
    platform::drainMainQueue();
    PictureController::setWindowFactory(nullptr);
    LoadRunner::setCurrent(nullptr);
    // The installed clock is a member of this fixture and must not stay installed after it.
    platform::TimerService::install(nullptr);
}

void ControllerTest::settle() {
    // A timer can start a load and a load's result can start a timer, so the two alternate. Four
    // rounds move the clock 0.4 seconds in all.
    for (int round = 0; round < 4; ++round) {
        runner->finishAll();
        clock.advance(0.1);
    }
}

FakeWindowPort& ControllerTest::portOf(PictureController& controller) {
    auto* port = dynamic_cast<FakeWindowPort*>(controller.port());
    EXPECT_NE(port, nullptr);
    return *port;
}

// Pictures are numbered from 0: "/g" with a count of 3 holds /g/0.jpg, /g/1.jpg and /g/2.jpg.
ScannerPtr folderWith(const std::string& url, int count, const ScannerPtr& parent) {
    auto scanner = sources::testing::FakeScanner::make(url, parent);
    sources::ImageList images;
    for (int i = 0; i < count; ++i) {
        images.push_back(
            sources::testing::FakeImageRef::named(url + "/" + std::to_string(i) + ".jpg"));
    }
    scanner->prepare(std::move(images));
    scanner->load();
    return scanner;
}

}  // namespace gm::app::controller_testing
