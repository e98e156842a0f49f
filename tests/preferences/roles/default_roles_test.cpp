// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>

#include "platform/workspace/default_handlers.h"
#include "preferences/default_roles.h"
#include "preferences/role_editor.h"

namespace gm::preferences {
namespace {

const std::string kOwn = "glintmosaic.desktop";
const std::string kOther = "other-viewer.desktop";

class DefaultRolesTest : public ::testing::Test {
  protected:
    // Every shared type starts with the other viewer as its default.
    void SetUp() override {
        for (const char* type :
             {"image/jpeg", "image/png", "image/gif", "image/webp", "image/heic", "image/heif",
              "image/tiff", "image/x-dcraw", "image/x-nikon-nef"}) {
            platform::setDefaultHandlerForType(type, kOther);
        }
        for (const char* type : {"image/bmp", "image/x-canon-cr2"}) {
            platform::resetHandlersForType(type);
        }
    }

    static std::string mimeapps() {
        QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list");
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }

    DefaultRoles roles{kOwn};
};

TEST_F(DefaultRolesTest, TheInstalledEntryIsTheProgramsIdentity) {
    EXPECT_EQ(DefaultRoles::installed().ownId(), kOwn);
    EXPECT_FALSE(platform::isApplicationInstalled("missing.desktop"));
}

TEST_F(DefaultRolesTest, ClaimingMakesTheProgramTheDefault) {
    EXPECT_FALSE(roles.isDefault(Role::png));
    roles.setRole(Role::png, false);
    EXPECT_EQ(platform::defaultHandlerForType("image/png"), kOwn);
    EXPECT_TRUE(roles.isDefault(Role::png));
}

TEST_F(DefaultRolesTest, HandingBackGivesTheTypeToTheOtherViewer) {
    roles.setRole(Role::jpg, false);
    roles.setRole(Role::jpg, true);
    EXPECT_EQ(platform::defaultHandlerForType("image/jpeg"), kOther);
    EXPECT_FALSE(roles.isDefault(Role::jpg));
}

TEST_F(DefaultRolesTest, HandingBackWithNoOtherViewerRemovesTheDefaultEntry) {
    roles.setRole(Role::bmp, false);
    EXPECT_NE(mimeapps().find("image/bmp=glintmosaic.desktop"), std::string::npos);
    roles.setRole(Role::bmp, true);
    EXPECT_EQ(mimeapps().find("image/bmp="), std::string::npos);
}

// Handing a type back with no other viewer takes out this program's own entries and nothing
// else: an application the user removed stays removed, and other entries stay.
TEST_F(DefaultRolesTest, HandingBackWithNoOtherViewerKeepsTheUsersOtherEntries) {
    roles.setRole(Role::bmp, false);
    {
        QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list");
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n[Removed Associations]\nimage/bmp=other-viewer.desktop;\n");
    }
    roles.setRole(Role::bmp, true);
    const std::string after = mimeapps();
    EXPECT_EQ(after.find("image/bmp=glintmosaic.desktop"), std::string::npos) << after;
    EXPECT_NE(after.find("[Removed Associations]\nimage/bmp=other-viewer.desktop;"),
              std::string::npos)
        << after;
    EXPECT_NE(after.find("image/png=other-viewer.desktop"), std::string::npos) << after;
}

// GIO writes the list from its entries alone: every change keeps the user's own lines.
TEST_F(DefaultRolesTest, ClaimingAndHandingBackKeepTheUsersComments) {
    const std::string comments[] = {"# kept by hand", "# the gif viewer I like",
                                    "# nothing here yet"};
    {
        QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "# kept by hand\n[Default Applications]\n# the gif viewer I like\n"
            "image/gif=other-viewer.desktop;\nimage/png=other-viewer.desktop;\n"
            "image/jpeg=other-viewer.desktop;\n\n[Removed Associations]\n"
            "# nothing here yet\n");
    }
    platform::resetHandlersForType("image/x-unrelated");
    auto claimAndHandBack = [&] {
        for (Role role : {Role::png, Role::bmp}) {
            roles.setRole(role, false);
            roles.setRole(role, true);
        }
        return mimeapps();
    };
    const std::string after = claimAndHandBack();
    for (const std::string& comment : comments) {
        EXPECT_NE(after.find(comment), std::string::npos) << comment << "\n" << after;
    }
    EXPECT_EQ(claimAndHandBack(), after);  // the same again: no line grows in
    EXPECT_EQ(after.find("image/bmp="), std::string::npos) << after;
    EXPECT_EQ(platform::defaultHandlerForType("image/png"), kOther);
    EXPECT_EQ(platform::defaultHandlerForType("image/gif"), kOther);
}

// A default chosen under [Default Applications] alone leads the list, ahead of the user's
// added associations.
TEST_F(DefaultRolesTest, TheHandlerListStartsWithTheDefault) {
    {
        QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "[Added Associations]\nimage/gif=glintmosaic.desktop;other-viewer.desktop;\n"
            "[Default Applications]\nimage/gif=other-viewer.desktop;\n");
    }
    // GIO reads the list again after a change it makes itself.
    platform::resetHandlersForType("image/x-unrelated");
    ASSERT_EQ(platform::defaultHandlerForType("image/gif"), kOther);
    const auto handlers = platform::handlersForType("image/gif");
    ASSERT_FALSE(handlers.empty());
    EXPECT_EQ(handlers.front(), kOther);
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), kOther), 1);
}

TEST_F(DefaultRolesTest, HeifStandsForBothTypes) {
    EXPECT_EQ(roles.contentTypes(Role::heif),
              (std::vector<std::string>{"image/heic", "image/heif"}));
    // The desktop's MIME database knows image/heic as another name of image/heif, so the two
    // are claimed and handed back together.
    roles.setRole(Role::heif, false);
    EXPECT_TRUE(roles.isDefault(Role::heif));
    EXPECT_EQ(platform::defaultHandlerForType("image/heic"), kOwn);
    EXPECT_EQ(platform::defaultHandlerForType("image/heif"), kOwn);
    roles.setRole(Role::heif, true);
    EXPECT_EQ(platform::defaultHandlerForType("image/heic"), kOther);
    EXPECT_EQ(platform::defaultHandlerForType("image/heif"), kOther);
}

// Claiming the parent raw type would make the program the default of camera formats it
// cannot open.
TEST_F(DefaultRolesTest, RawCoversTheDeclaredCameraTypesOnly) {
    EXPECT_EQ(
        roles.contentTypes(Role::raw),
        (std::vector<std::string>{"image/x-panasonic-rw", "image/x-fuji-raf", "image/x-nikon-nef",
                                  "image/x-canon-cr2", "image/x-canon-cr3"}));
    roles.setRole(Role::raw, false);
    EXPECT_EQ(platform::defaultHandlerForType("image/x-dcraw"), kOther);
    EXPECT_EQ(platform::defaultHandlerForType("image/x-canon-cr3"), kOwn);
}

TEST_F(DefaultRolesTest, TheEditorReadsEveryBoxBackAfterEachClick) {
    auto editor = RoleEditor::make(nullptr, roles);
    ASSERT_EQ(editor->btnList().size(), 8u);
    // Only this program opens BMP and Canon raw pictures, so the desktop counts it as their
    // viewer; every other kind starts with the other viewer.
    for (const auto& box : editor->btnList()) {
        const bool alone = box->tag == int(Role::bmp) || box->tag == int(Role::raw);
        EXPECT_EQ(box->isOn(), alone) << box->title();
    }
    editor->btnList()[1]->performClick();  // png
    EXPECT_TRUE(editor->btnList()[1]->isOn());
    EXPECT_EQ(platform::defaultHandlerForType("image/png"), kOwn);
    EXPECT_EQ(editor->allBtn()->text(), "Select All");
    editor->clickAll();
    EXPECT_TRUE(editor->isAll());
    EXPECT_EQ(editor->allBtn()->text(), "Cancel All");
    editor->clickAll();
    EXPECT_EQ(platform::defaultHandlerForType("image/png"), kOther);
    EXPECT_FALSE(editor->btnList()[1]->isOn());
}

TEST_F(DefaultRolesTest, WithoutAnInstalledEntryNothingIsSetAndTheEditorSaysWhy) {
    const std::string before = mimeapps();
    auto editor = RoleEditor::make(nullptr, DefaultRoles(std::nullopt));
    editor->clickAll();
    editor->btnList()[0]->performClick();
    for (const auto& box : editor->btnList()) {
        EXPECT_FALSE(box->isOn());
        EXPECT_TRUE(box->isHidden());
    }
    EXPECT_TRUE(editor->allBtn()->isHidden());
    EXPECT_EQ(mimeapps(), before);
    // The notice names the entry and how to install it, inside the panel.
    std::string notice;
    for (const auto& layer : editor->layer()->sublayers()) {
        const auto label = std::dynamic_pointer_cast<widgets::LabelLayer>(layer);
        if (!label || !label->text()) continue;
        notice += *label->text() + " ";
        EXPECT_GE(label->frame().minX(), 0);
        EXPECT_LE(label->frame().maxX(), editor->bounds().width());
        EXPECT_GT(label->frame().minY(), editor->allBtn()->frame().maxY());
    }
    EXPECT_NE(notice.find("glintmosaic.desktop"), std::string::npos) << notice;
    EXPECT_NE(notice.find("install-desktop-entry.sh"), std::string::npos) << notice;
    // The folder named is the one the desktop looks in, which XDG_DATA_HOME moved here.
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/applications,";
    EXPECT_NE(notice.find(folder), std::string::npos) << notice;
    EXPECT_EQ(notice.find("~/.local/share"), std::string::npos) << notice;
}

TEST_F(DefaultRolesTest, TheBoxesSitInThreeColumns) {
    auto editor = RoleEditor::make(nullptr, roles);
    EXPECT_EQ(editor->btnList()[6]->frame().origin, (platform::Point{40, 62}));
    EXPECT_EQ(editor->btnList()[7]->frame().origin, (platform::Point{143, 62}));
    EXPECT_EQ(editor->btnList()[0]->frame().origin, (platform::Point{40, 134}));
}

}  // namespace
}  // namespace gm::preferences
