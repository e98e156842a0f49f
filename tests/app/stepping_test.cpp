// SPDX-License-Identifier: MIT
// Picture steps on the solo view and the grid, and folder steps over a real folder tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "controller_fakes.h"
#include "fakes/fake_image_ref.h"
#include "fakes/fake_scanner.h"
#include "platform/files/file_path.h"

namespace gm::app::controller_testing {
namespace {

namespace fs = std::filesystem;

// A controller whose window shows `scanner` in the solo view at picture `index`.
std::shared_ptr<PictureController> soloAt(ControllerTest& test, const ScannerPtr& scanner,
                                          std::int64_t index, FakeWindowPort*& port) {
    auto controller = std::make_shared<PictureController>();
    auto fake = std::make_shared<FakeWindowPort>();
    // The window is attached before it shows anything, so the controller already has its port when
    // the picture appears.
    controller->swapWindow(fake, nullptr, AnimateFlags::none);
    scanner->setImageIndex(index);
    // move(0) asks the scanner for the picture at its current index, so the index has to be set
    // first.
    fake->show(scanner, scanner->move(0), DisplayMode::solo, nullptr, AnimateFlags::none);
    // The caller gets a plain pointer that owns nothing. The local shared pointer ends with this
    // function, so the port can be used just as long as the returned controller keeps it alive.
    port = fake.get();
    (void)test;
    return controller;
}

// A null picture becomes a readable text, so a failed comparison prints "(none)" and does not
// crash the test.
std::string pathOf(const ImageRefPtr& picture) {
    return picture ? picture->path() : std::string("(none)");
}

class SteppingTest : public ControllerTest {};

// The list starts on its last picture, index 4 of 5. At either end the first press stays and
// prompts, and the second wraps to the other end.
TEST_F(SteppingTest, EndOfSoloListPromptsThenWrapsOnTheSecondPress) {
    const ScannerPtr scanner = folderWith("/f", 5);
    FakeWindowPort* port = nullptr;
    auto controller = soloAt(*this, scanner, 4, port);
    struct Press {
        int step;
        AnimateFlags flags;
        std::string shown;
        PromptKind kind;
        std::optional<IconId> icon;
        std::optional<std::string> text;
    };
    // The rows run in order on one controller, and each starts where the one before it ended.
    // Wrapping forward lands on picture 0, which is why the first step back prompts again at once;
    // after wrapping back to 4, a further step back simply reaches 3.
    const Press presses[] = {
        {1, AnimateFlags::up, "/f/4.jpg", PromptKind::bounce, IconId::refreshSlashed, "No Next!"},
        {1, AnimateFlags::up, "/f/0.jpg", PromptKind::info, IconId::refresh, std::nullopt},
        {-1, AnimateFlags::down, "/f/0.jpg", PromptKind::bounce, IconId::refreshSlashed,
         "No Previous!"},
        {-1, AnimateFlags::down, "/f/4.jpg", PromptKind::info, IconId::refreshMirrored,
         std::nullopt},
        {-1, AnimateFlags::down, "/f/3.jpg", PromptKind::info, IconId::refreshMirrored,
         std::nullopt},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.shown);
        // Prompts pile up over the whole run, so each press is measured against the count taken
        // just before it.
        const auto before = port->prompts.size();
        controller->move(press.step, press.flags);
        EXPECT_EQ(pathOf(port->soloPictureValue), press.shown);
        // This path marks the one plain step in the table. The prompt values in its row are not
        // compared, and a new row that ends on the same picture would skip the prompt checks too.
        if (press.shown == "/f/3.jpg") {
            EXPECT_EQ(port->prompts.size(), before);  // a plain step says nothing
            continue;
        }
        // Without a new prompt, lastPrompt() would still describe an earlier press, so the test
        // stops here before reading it.
        ASSERT_EQ(port->prompts.size(), before + 1);
        EXPECT_EQ(port->lastPrompt()->kind, press.kind);
        EXPECT_EQ(port->lastPrompt()->icon, press.icon);
        EXPECT_EQ(port->lastPrompt()->text, press.text);
        // A bounce prompt has to carry the flags of the step that caused it; the info prompts are
        // not compared on this.
        if (press.kind == PromptKind::bounce) {
            EXPECT_EQ(port->lastPrompt()->flags, press.flags);
        }
    }
}

// The single picture is first and last at once. After the first warning each further press wraps
// onto the same picture with the refresh icon, and the warning does not come back although every
// wrap ends at the end of the list again.
TEST_F(SteppingTest, OnePictureWrapsToItselfOnEveryFurtherPress) {
    const ScannerPtr scanner = folderWith("/one", 1);
    FakeWindowPort* port = nullptr;
    auto controller = soloAt(*this, scanner, 0, port);
    controller->showNext(AnimateFlags::none);
    EXPECT_EQ(port->lastPrompt()->text, "No Next!");
    EXPECT_EQ(port->lastPrompt()->flags, AnimateFlags::none);
    for (int i = 0; i < 3; ++i) {
        controller->showNext(AnimateFlags::up);
        EXPECT_EQ(port->lastPrompt()->icon, IconId::refresh);
        EXPECT_EQ(pathOf(port->soloPictureValue), "/one/0.jpg");
    }
}

// The grid does not show a stepped-to picture alone but reveals its card. From index 1 of 3 one
// step reaches the last picture; the further presses return false and prompt each time, where the
// solo view would wrap on the second.
TEST_F(SteppingTest, GridRevealsButNeverWraps) {
    const ScannerPtr scanner = folderWith("/g", 3);
    auto controller = std::make_shared<PictureController>();
    auto port = std::make_shared<FakeWindowPort>();
    controller->swapWindow(port, nullptr, AnimateFlags::none);
    port->show(scanner, nullptr, DisplayMode::adaptive, nullptr, AnimateFlags::none);
    scanner->setImageIndex(1);
    EXPECT_TRUE(controller->move(1, AnimateFlags::up));
    ASSERT_EQ(port->revealed.size(), 1u);
    EXPECT_EQ(pathOf(port->revealed.back()), "/g/2.jpg");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(controller->move(1, AnimateFlags::up));
        EXPECT_EQ(port->lastPrompt()->text, "No Next!");
    }
    // The refused steps revealed nothing, so the count is still that of the first step.
    EXPECT_EQ(port->revealed.size(), 1u);
}

// Pictures 2 and 4 stay in the scanner's list but are missing from the grid. A step from 1
// therefore passes over 2 and lands on 3, and the scanner's index has to follow to 3.
TEST_F(SteppingTest, GridStepsPassOverThePicturesItLeavesOut) {
    const ScannerPtr scanner = folderWith("/g", 5);
    auto controller = std::make_shared<PictureController>();
    auto port = std::make_shared<FakeWindowPort>();
    controller->swapWindow(port, nullptr, AnimateFlags::none);
    port->show(scanner, nullptr, DisplayMode::adaptive, nullptr, AnimateFlags::none);
    port->leftOutOfGrid = {"/g/2.jpg", "/g/4.jpg"};
    scanner->setImageIndex(1);
    EXPECT_TRUE(controller->move(1, AnimateFlags::up));
    EXPECT_EQ(pathOf(port->revealed.back()), "/g/3.jpg");
    EXPECT_EQ(scanner->imageIndex(), 3);
    // Only left-out pictures follow: the step ends where it started, as at the end.
    EXPECT_FALSE(controller->move(1, AnimateFlags::up));
    EXPECT_EQ(port->lastPrompt()->text, "No Next!");
    EXPECT_EQ(scanner->imageIndex(), 3);
    // Going back passes over picture 2 again, from 3 to 1. Two reveals in all show that the
    // refused step in between revealed nothing.
    EXPECT_TRUE(controller->move(-1, AnimateFlags::down));
    EXPECT_EQ(pathOf(port->revealed.back()), "/g/1.jpg");
    EXPECT_EQ(port->revealed.size(), 2u);
}

// Three states are tried in turn: a controller without a window, a window without a body, and a
// body whose folder is empty. The first two refuse the step, the second without a prompt, and the
// third prompts.
TEST_F(SteppingTest, NoBodyDoesNothingAndNoPicturesPrompts) {
    auto controller = std::make_shared<PictureController>();
    EXPECT_FALSE(controller->move(1, AnimateFlags::up));
    auto port = std::make_shared<FakeWindowPort>();
    controller->swapWindow(port, nullptr, AnimateFlags::none);
    port->body = false;
    EXPECT_FALSE(controller->move(1, AnimateFlags::up));
    EXPECT_TRUE(port->prompts.empty());
    port->body = true;
    port->show(folderWith("/empty", 0), nullptr, DisplayMode::solo, nullptr, AnimateFlags::none);
    // The second press checks that an empty list does not take the wrapping path that a second
    // press takes in a list with pictures.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(controller->move(1, AnimateFlags::up));
        EXPECT_EQ(port->lastPrompt()->text, "No Next!");
    }
    controller->gotoLast();
    // The texts are compared exactly, and the one for the last picture has no exclamation mark
    // while the one for the first has.
    EXPECT_EQ(port->lastPrompt()->text, "No picture found");
    controller->gotoFirst();
    EXPECT_EQ(port->lastPrompt()->text, "No picture found!");
}

// Both jumps start away from their target, from 1 to 3 and then from 3 to 0, so the picture has to
// change each time. Each jump also names itself in a prompt.
TEST_F(SteppingTest, GotoFirstAndLastInTheSoloView) {
    const ScannerPtr scanner = folderWith("/h", 4);
    FakeWindowPort* port = nullptr;
    auto controller = soloAt(*this, scanner, 1, port);
    controller->gotoLast();
    EXPECT_EQ(pathOf(port->soloPictureValue), "/h/3.jpg");
    EXPECT_EQ(port->lastPrompt()->text, "Goto Last");
    controller->gotoFirst();
    EXPECT_EQ(pathOf(port->soloPictureValue), "/h/0.jpg");
    EXPECT_EQ(port->lastPrompt()->text, "Goto First");
}

// A picture added before the shown one moves the shown one down the list while the index keeps
// its number: a step goes from the picture on screen, not from the one now at that number.
TEST_F(SteppingTest, SoloStepsFromTheShownPictureAfterTheListChanged) {
    const ScannerPtr folder = folderWith("/w", 4);
    FakeWindowPort* port = nullptr;
    auto controller = soloAt(*this, folder, 3, port);
    // The static cast checks nothing: it relies on folderWith() making a FakeScanner, whose
    // prepare() is needed to change the list.
    auto fake = std::static_pointer_cast<sources::testing::FakeScanner>(folder);
    sources::ImageList grown(folder->images()->begin(), folder->images()->end());
    grown.insert(grown.begin(), sources::testing::FakeImageRef::named("/w/0a.jpg"));
    fake->prepare(grown);
    fake->reload();
    // The new picture went in at the front, but after the reload it stands second: the list is 0,
    // 0a, 1, 2, 3. Index 3 now means picture 2, so a step back counted from the index would show
    // 1, while one counted from the shown picture 3 shows 2. The check makes sure the list really
    // has this order before the step.
    ASSERT_EQ(pathOf(folder->images()->at(1)), "/w/0a.jpg");
    controller->showPrevious(AnimateFlags::down);
    EXPECT_EQ(pathOf(port->soloPictureValue), "/w/2.jpg");
    controller->showNext(AnimateFlags::up);
    EXPECT_EQ(pathOf(port->soloPictureValue), "/w/3.jpg");
}

// P holds a_x (pictures), b_y (no pictures; c_z with pictures inside) and d_w (pictures); Q
// lies beside P and has pictures too.
class FolderSteppingTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_TRUE(_dir.isValid());
        // Expected folders are compared as plain strings, so the home, the files and at() all
        // build on this one canonical spelling. A temporary path that runs through a link could
        // otherwise name the same folder differently.
        _root = platform::canonicalPath(_dir.path().toStdString());
        // The old value is copied before HOME is set, because the pointer from getenv() may no
        // longer be valid after setenv().
        const char* home = std::getenv("HOME");
        if (home) _home = home;
        // Folder steps climb only inside the user's folders: the test's folder is the home.
        ::setenv("HOME", _root.c_str(), 1);
        // The parent folders are made on demand, and one that exists already, as for the second
        // file in a_x, is no error. The files hold a single letter and no image data, so these
        // tests can judge folders and names but not loaded pictures.
        for (const char* file :
             {"P/a_x/1.jpg", "P/a_x/2.jpg", "P/b_y/c_z/1.jpg", "P/d_w/1.jpg", "Q/1.jpg"}) {
            const fs::path path = fs::path(_root) / file;
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "x";
        }
    }
    // HOME belongs to the whole process, so it is put back for the tests that follow, or removed
    // again if it was not set before. This also undoes a value that a test sets for itself.
    void TearDown() override {
        if (_home) {
            ::setenv("HOME", _home->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        ControllerTest::TearDown();
    }
    std::string at(const std::string& relative) const { return _root + "/" + relative; }
    // The folder the window shows after the step.
    std::string shownFolder(PictureController& controller) {
        // The step's outcome is read after settling, so work that the controller has put off is
        // done first. A missing scanner, or one without a folder, reads as "(none)".
        settle();
        const ScannerPtr scanner = portOf(controller).bodyScanner();
        return scanner && scanner->url() ? *scanner->url() : std::string("(none)");
    }

    std::string _root;

  private:
    // The directory and the files in it are deleted when the fixture is destroyed, which is after
    // TearDown().
    QTemporaryDir _dir;
    // Empty when HOME was not set, which is different from HOME being set to an empty text.
    std::optional<std::string> _home;
};

// Opening a file shows its folder in the solo view and makes the folder above it, P, the root of
// the walk. Folders without pictures of their own are passed over, so the walk goes a_x, c_z, d_w
// and never stops at b_y.
TEST_F(FolderSteppingTest, SoloStepsWalkThePictureFoldersInsideTheRootOnly) {
    auto controller = PictureController::initWithUrls({at("P/a_x/1.jpg")});
    EXPECT_EQ(shownFolder(*controller), at("P/a_x"));
    EXPECT_EQ(controller->rootPath(), at("P"));
    struct Step {
        bool next;
        std::string folder;
    };
    // The rows depend on each other's result. A row that repeats the folder before it is a step
    // that finds nothing further and has to stay.
    const Step steps[] = {
        {true, at("P/b_y/c_z")},  {true, at("P/d_w")},
        {true, at("P/d_w")},  // nothing after d_w inside P: Q is never reached
        {false, at("P/b_y/c_z")}, {false, at("P/a_x")},
        {false, at("P/a_x")},  // P has no pictures of its own, and its parent is outside
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.folder);
        const auto prompts = portOf(*controller).prompts.size();
        if (step.next) {
            controller->nextDirectory(AnimateFlags::left);
        } else {
            controller->previousDirectory(AnimateFlags::right);
        }
        EXPECT_EQ(shownFolder(*controller), step.folder);
        // A step counts as refused when it added a prompt and that prompt is a bounce. The count
        // is needed because the last prompt may be left from an earlier step.
        const bool stayed = portOf(*controller).prompts.size() > prompts &&
                            portOf(*controller).lastPrompt()->kind == PromptKind::bounce;
        if (stayed) {
            EXPECT_EQ(portOf(*controller).lastPrompt()->text, "No picture found!");
        }
    }
}

// Opening a folder gives the grid, whose steps stop at b_y although its pictures lie one level
// deeper; the solo walk would go straight on to c_z. A step back from b_y shows P and not a_x, and
// another one stays at P with a prompt.
TEST_F(FolderSteppingTest, GridStepsStayAmongSiblingsAndUpperClimbsInTheHome) {
    auto controller = PictureController::initWithUrls({at("P/a_x")});
    EXPECT_EQ(shownFolder(*controller), at("P/a_x"));
    EXPECT_NE(controller->displayMode(), DisplayMode::solo);
    controller->nextDirectory(AnimateFlags::left);
    EXPECT_EQ(shownFolder(*controller), at("P/b_y"));  // not empty: it holds c_z
    controller->previousDirectory(AnimateFlags::right);
    EXPECT_EQ(shownFolder(*controller), at("P"));
    controller->previousDirectory(AnimateFlags::right);
    EXPECT_EQ(shownFolder(*controller), at("P"));
    EXPECT_EQ(portOf(*controller).lastPrompt()->text, "No picture found!");
    // Going up is a separate command and may leave P. It reaches the test's root, which SetUp()
    // made the home folder.
    controller->upperDirectory();
    EXPECT_EQ(shownFolder(*controller), _root);
}

// With the home elsewhere, the first step still has to give the same folders as inside it: b_y in
// the grid and c_z in the solo view.
TEST_F(FolderSteppingTest, FolderStepsWorkOutsideTheHomeFolder) {
    ::setenv("HOME", "/nonexistent-home", 1);  // the test's folder lies outside it now
    auto grid = PictureController::initWithUrls({at("P/a_x")});
    // The starting folder is asserted, since a step from any other place would say nothing about
    // the rule.
    ASSERT_EQ(shownFolder(*grid), at("P/a_x"));
    grid->nextDirectory(AnimateFlags::left);
    EXPECT_EQ(shownFolder(*grid), at("P/b_y"));
    auto solo = PictureController::initWithUrls({at("P/a_x/1.jpg")});
    ASSERT_EQ(shownFolder(*solo), at("P/a_x"));
    solo->nextDirectory(AnimateFlags::left);
    EXPECT_EQ(shownFolder(*solo), at("P/b_y/c_z"));
}

}  // namespace
}  // namespace gm::app::controller_testing
