// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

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

    static QString mimeappsPath() {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list";
    }
    static std::string mimeapps() {
        QFile file(mimeappsPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }
    static void writeMimeapps(const std::string& text) {
        QFile file(mimeappsPath());
        if (file.open(QIODevice::WriteOnly)) file.write(text.data(), qint64(text.size()));
    }
    // The notice lines the editor shows in place of its boxes.
    static std::vector<std::shared_ptr<widgets::LabelLayer>> noticeOf(RoleEditor& editor) {
        std::vector<std::shared_ptr<widgets::LabelLayer>> lines;
        for (const auto& layer : editor.layer()->sublayers()) {
            auto label = std::dynamic_pointer_cast<widgets::LabelLayer>(layer);
            if (label && label->text() && *label->text() != "Default Files") lines.push_back(label);
        }
        return lines;
    }

    // Lays links (a path in the settings folder, the link's text) there, each in place of what
    // was at its path.
    static ::testing::AssertionResult makeLinks(
        const std::vector<std::pair<QString, QString>>& links) {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        for (const auto& [name, text] : links) {
            QFile::remove(config + "/" + name);
            if (!QFile::link(text, config + "/" + name))
                return ::testing::AssertionFailure() << "no link made at " << name.toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    DefaultRoles roles{kOwn};
};

// Removes the files given when it goes, so the next case starts without them.
struct RemovedAtEnd {
    QStringList files;
    ~RemovedAtEnd() {
        for (const QString& file : files) QFile::remove(file);
    }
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

// A list GLib does not read is taken by GIO for empty: a change would write GIO's entries alone
// over the user's. Such a list is left as it is, and the editor names the file and the line.
TEST_F(DefaultRolesTest, AListThatDoesNotReadIsNeverChanged) {
    const std::string unreadable =
        "# my defaults\n[Default Applications]\ntext/plain=org.example.Text.desktop\n"
        "application/pdf=org.example.Pdf.desktop\nthis line has no equals sign\n"
        "[Added Associations]\ntext/plain=org.example.Text.desktop;\n";
    writeMimeapps(unreadable);
    struct Restore {
        ~Restore() { QFile::remove(mimeappsPath()); }
    } restore;

    auto editor = RoleEditor::make(nullptr, roles);
    const auto notice = noticeOf(*editor);
    ASSERT_GE(notice.size(), 3u);
    EXPECT_EQ(notice[1]->text(), mimeappsPath().toStdString());
    EXPECT_EQ(notice[2]->text(), "line 5: this line has no equals sign");
    // The path, longer than the panel is wide, keeps its file's name: it is cut in its middle.
    EXPECT_LT(notice[1]->frame().width(), notice[1]->fitSize().width);
    EXPECT_EQ(notice[1]->textLayer()->truncationMode(), platform::TextTruncation::middle);
    for (const auto& box : editor->btnList()) EXPECT_TRUE(box->isHidden());
    for (const auto& label : notice) {
        EXPECT_LE(label->frame().maxX(), editor->bounds().width() - 20);
        EXPECT_GT(label->frame().minY(), editor->allBtn()->frame().maxY());
    }
    editor->clickAll();
    editor->btnList()[1]->performClick();
    EXPECT_EQ(mimeapps(), unreadable);

    EXPECT_FALSE(platform::setDefaultHandlerForType("image/png", kOwn));
    EXPECT_FALSE(platform::resetHandlersForType("image/png"));
    EXPECT_FALSE(platform::removeOwnHandlerEntries("image/png", kOwn));
    roles.setRole(Role::bmp, true);
    EXPECT_EQ(mimeapps(), unreadable);

    // Mended, the list is changed again, and the editor shows its boxes.
    writeMimeapps("[Default Applications]\ntext/plain=org.example.Text.desktop\n");
    EXPECT_FALSE(platform::mimeAppsListProblem());
    EXPECT_TRUE(noticeOf(*RoleEditor::make(nullptr, roles)).empty());
    EXPECT_TRUE(platform::setDefaultHandlerForType("image/png", kOwn));
    EXPECT_NE(mimeapps().find("text/plain=org.example.Text.desktop"), std::string::npos);
}

// The line is named, and why it does not read: an entry that no group comes before, or a line
// that is none of a group, an entry or a comment.
TEST_F(DefaultRolesTest, TheLineThatDoesNotReadIsNamed) {
    struct Case {
        const char* text;
        int line;
        const char* detail;
        bool entryBeforeGroup;
    };
    const Case cases[] = {
        {"a/b=c.desktop;\n", 1, "a/b=c.desktop;", true},
        {"text/plain=gedit.desktop\n[Default Applications]\n", 1, "text/plain=gedit.desktop", true},
        {"# mine\r\n\r\n x/y = z\r\n[Default Applications]\r\n", 3, " x/y = z", true},
        {"=x\n[Default Applications]\n", 1, "=x", false},
        {"# c\n\n[Default Applications\nx/y=z\n", 3, "[Default Applications", false},
        {"[Default Applications]\r\nx/y=z\r\nno sign\r\n", 3, "no sign", false},
        {"[Default Applications]\nx/y=z\n[A]\n[B]\nlast", 5, "last", false},
    };
    struct Restore {
        ~Restore() { QFile::remove(mimeappsPath()); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeMimeapps(c.text);
        const auto problem = platform::mimeAppsListProblem();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->file, mimeappsPath().toStdString());
        EXPECT_EQ(problem->line, c.line);
        EXPECT_EQ(problem->detail, c.detail);
        EXPECT_EQ(problem->entryBeforeGroup, c.entryBeforeGroup);
        const auto notice = noticeOf(*RoleEditor::make(nullptr, roles));
        ASSERT_GE(notice.size(), 4u);
        EXPECT_EQ(notice[2]->text(), "line " + std::to_string(c.line) + ": " + c.detail);
        EXPECT_EQ(notice[3]->text(), c.entryBeforeGroup
                                         ? "is an entry, but no group comes before it."
                                         : "is not a group, an entry or a comment.");
    }
    // A folder in the list's place cannot be read at all.
    QFile::remove(mimeappsPath());
    ASSERT_TRUE(QDir().mkdir(mimeappsPath()));
    const auto problem = platform::mimeAppsListProblem();
    EXPECT_TRUE(problem && problem->line == 0 && !problem->detail.empty());
    EXPECT_FALSE(platform::setDefaultHandlerForType("image/png", kOwn));
    EXPECT_TRUE(QFileInfo(mimeappsPath()).isDir());
    QDir().rmdir(mimeappsPath());
}

// GIO's new entries join their group after its last entry: the user's blank lines stay as
// many as they were, and no line of the user's moves.
TEST_F(DefaultRolesTest, SelectAllAndCancelAllAddNoBlankLines) {
    const std::string sound =
        "# my defaults\n[Default Applications]\ntext/plain=org.example.Text.desktop\n"
        "application/pdf=org.example.Pdf.desktop\n\n[Added Associations]\n"
        "text/plain=org.example.Text.desktop;\n";
    writeMimeapps(sound);
    auto blankLines = [](const std::string& text) {
        int count = 0;
        for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
            if (text[at] == '\n') ++count;
            if (text.find('\n', at) == std::string::npos) break;
        }
        return count;
    };
    // GIO reads the list again after a change it makes itself. With no entries of the user's,
    // GIO picks between the two viewers declaring a type in the order it happens to read their
    // folder, so the program may or may not start as every type's default. Either way one press
    // hands all back and the other claims all, and both add entries.
    platform::resetHandlersForType("image/x-unrelated");
    auto editor = RoleEditor::make(nullptr, roles);
    const bool atFirst = editor->isAll();
    for (const bool all : {!atFirst, atFirst}) {
        editor->clickAll();
        EXPECT_EQ(editor->isAll(), all);
        const std::string after = mimeapps();
        EXPECT_EQ(blankLines(after), blankLines(sound)) << after;
        EXPECT_EQ(after.rfind("# my defaults\n[Default Applications]\n"
                              "text/plain=org.example.Text.desktop\n"
                              "application/pdf=org.example.Pdf.desktop\nimage/",
                              0),
                  0u)
            << after;
        EXPECT_NE(after.find("\n\n[Added Associations]\ntext/plain=org.example.Text.desktop;\n"
                             "image/"),
                  std::string::npos)
            << after;
    }
}

// Select All and Cancel All change only the entries of the picture types: every other byte of
// the user's list stays as it was, its CRLF line ends, a spaced entry, a group of the user's own
// and a last line without a line break among them; the entries added end as the user's lines
// do, and the list still ends without a line break (where entries follow the user's last line,
// that line gets one).
TEST_F(DefaultRolesTest, SelectAllAndCancelAllKeepEveryOtherByte) {
    const std::string head =
        "# my defaults\r\n[Default Applications]\r\ntext/plain = org.example.Text.desktop\r\n"
        "\r\n[Added Associations]\r\ntext/plain=org.example.Text.desktop;";
    const struct {
        std::string users;
        std::string kept;  // the user's lines in the list written
    } cases[] = {
        {head + "\r\n\r\n[X-Mine]\r\n# kept by hand\r\nkey=value",
         head + "\r\n\r\n[X-Mine]\r\n# kept by hand\r\nkey=value"},
        {head, head + "\r\n"},
    };
    struct Restore {
        ~Restore() { QFile::remove(mimeappsPath()); }
    } restore;
    // The list's lines but for the picture types' entries.
    auto withoutPictureEntries = [](const std::string& text) {
        std::string kept;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
            if (text.compare(at, 6, "image/") != 0) kept.append(text, at, end - at);
            at = end;
        }
        return kept;
    };
    for (const auto& c : cases) {
        writeMimeapps(c.users);
        platform::resetHandlersForType("image/x-unrelated");
        auto editor = RoleEditor::make(nullptr, roles);
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(c.users + " " + editor->allBtn()->text().value_or(""));
            editor->clickAll();
            const std::string after = mimeapps();
            EXPECT_NE(after, c.users);
            EXPECT_EQ(withoutPictureEntries(after), c.kept) << after;
            EXPECT_EQ(std::count(after.begin(), after.end(), '\n'),
                      std::count(after.begin(), after.end(), '\r'))
                << after;
            EXPECT_NE(after.back(), '\n');
        }
    }
}

TEST_F(DefaultRolesTest, AListThatIsALinkIsWrittenAtItsTarget) {
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/dotfiles";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(folder + "/mimeapps.list");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "# kept in my dotfiles\n[Default Applications]\nimage/png=other-viewer.desktop;\n");
    }
    QFile::remove(mimeappsPath());
    ASSERT_TRUE(QFile::link("dotfiles/mimeapps.list", mimeappsPath()));
    struct Restore {
        ~Restore() { QFile::remove(mimeappsPath()); }
    } restore;
    platform::resetHandlersForType("image/x-unrelated");
    roles.setRole(Role::png, false);
    roles.setRole(Role::bmp, false);
    roles.setRole(Role::bmp, true);
    EXPECT_EQ(QFileInfo(mimeappsPath()).symLinkTarget(), folder + "/mimeapps.list");
    const std::string target = mimeapps();
    EXPECT_NE(target.find("# kept in my dotfiles"), std::string::npos) << target;
    EXPECT_NE(target.find("image/png=glintmosaic.desktop"), std::string::npos) << target;
    EXPECT_EQ(platform::defaultHandlerForType("image/png"), kOwn);
}

// A link to a list not made yet is written at its target: Select All makes the list there (the
// link's text read against the link's own folder, through a chain of links) and the link stays
// as it was.
TEST_F(DefaultRolesTest, ALinkToAListNotMadeYetIsWrittenAtItsTarget) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const struct {
        std::vector<std::pair<QString, QString>> links;  // path in the settings folder, text
        QString target;
    } cases[] = {
        {{{"mimeapps.list", "../dotfiles-new/mimeapps.list"}}, "/../dotfiles-new/mimeapps.list"},
        {{{"mimeapps.list", "hop"}, {"hop", "../dotfiles-new/mimeapps.list"}},
         "/../dotfiles-new/mimeapps.list"},
    };
    ASSERT_TRUE(QDir().mkpath(config + "/../dotfiles-new"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links.size());
        const QString target = QDir::cleanPath(config + c.target);
        ASSERT_TRUE(makeLinks(c.links));
        const RemovedAtEnd restore{{mimeappsPath(), config + "/hop", target}};
        auto editor = RoleEditor::make(nullptr, roles);
        EXPECT_TRUE(noticeOf(*editor).empty());
        editor->clickAll();
        for (const auto& [name, text] : c.links) {
            EXPECT_EQ(std::filesystem::read_symlink((config + "/" + name).toStdString()),
                      text.toStdString());
        }
        const std::string written = mimeapps();
        EXPECT_NE(written.find("\nimage/png="), std::string::npos) << written;
        EXPECT_TRUE(QFileInfo(target).isFile());
        EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"mimeapps.list"});
    }
}

// A link that cannot be written through (its target's folder does not exist, or it is a loop of
// links) is refused: the editor names the link and why, and nothing is changed, the link least
// of all.
TEST_F(DefaultRolesTest, ALinkThatCannotBeWrittenThroughIsRefused) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const struct {
        std::vector<std::pair<QString, QString>> links;
        const char* why;
    } cases[] = {
        {{{"mimeapps.list", "../no-such-folder/mimeapps.list"}},
         "is a link to ../no-such-folder/mimeapps.list, whose folder does not exist."},
        {{{"mimeapps.list", "hop"}, {"hop", "/no/such/folder/mimeapps.list"}},
         "is a link to hop, which leads to /no/such/folder/mimeapps.list, whose folder does not "
         "exist."},
        {{{"mimeapps.list", "hop"}, {"hop", "mimeapps.list"}}, "is a link in a loop of links."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(makeLinks(c.links));
        const RemovedAtEnd restore{{mimeappsPath(), config + "/hop"}};
        const QStringList before = QDir(config).entryList(QDir::AllEntries | QDir::System);
        auto editor = RoleEditor::make(nullptr, roles);
        const auto notice = noticeOf(*editor);
        ASSERT_GE(notice.size(), 3u);
        EXPECT_EQ(notice[1]->text(), mimeappsPath().toStdString());
        // The reason comes one clause to a line.
        std::string why;
        for (std::size_t line = 2; line + 2 < notice.size(); ++line)
            why += (why.empty() ? "" : " ") + notice[line]->text().value_or("");
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(notice.back()->text(), "then open this panel again.");
        for (const auto& box : editor->btnList()) EXPECT_TRUE(box->isHidden());
        editor->clickAll();
        EXPECT_FALSE(platform::setDefaultHandlerForType("image/png", kOwn));
        EXPECT_FALSE(platform::resetHandlersForType("image/png"));
        EXPECT_FALSE(platform::removeOwnHandlerEntries("image/png", kOwn));
        for (const auto& [name, text] : c.links) {
            EXPECT_EQ(std::filesystem::read_symlink((config + "/" + name).toStdString()),
                      text.toStdString());
        }
        EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::System), before);
        EXPECT_FALSE(QFileInfo::exists(config + "/../no-such-folder"));
    }
}

// A file or folder as it stands on disk: its inode, mode, size and time of change and, for a
// file this user may read, its bytes.
struct DiskStamp {
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    std::int64_t changed = 0;  // in nanoseconds
    QByteArray bytes;
    bool operator==(const DiskStamp&) const = default;
};

bool setMode(const QString& path, int mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

DiskStamp stampOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return {};
    QFile file(path);
    const bool regular = S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly);
    const std::int64_t changed =
        std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return {status.st_ino, status.st_mode, status.st_size, changed,
            regular ? file.readAll() : QByteArray()};
}

// A list this user may not write, at a link's target too, or in a folder that takes no new file,
// is refused before GIO runs: GIO would rename a new file over a read-only one and lose the
// owner's choice. The panel says so in place of its boxes, and every file and folder stays as it
// was, inode and mode included. A list the user may not read is refused the same way. A list its
// owner made read-only is refused to the super-user too; the folders' modes and reading rights do
// not bind the super-user, and those cases run for other users alone.
TEST_F(DefaultRolesTest, AListThisUserMayNotWriteIsLeftAsItIs) {
    const bool superUser = ::geteuid() == 0;
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString dotfiles = config + "/dotfiles";
    const QString list = "[Default Applications]\nimage/png=other-viewer.desktop;\n";
    const struct Case {
        const char* name;
        QString linkText;  // the list is a link with this text to the dotfiles' list, when set
        int listMode;      // of the list (at the link's target); 0 when there is none
        int folderMode;    // of the folder the list (at the link's target) is in
        int configMode;    // of the settings folder
        const char* why;   // the notice's lines after the path, joined by "|"; none: unreadable
    } cases[] = {
        {"read-only list", "", 0444, 0755, 0755,
         "is read-only.|Nothing was changed. Make it writable,"},
        {"link to a read-only list", "dotfiles/mimeapps.list", 0444, 0755, 0755,
         "is a link to dotfiles/mimeapps.list,|which is read-only.|"
         "Nothing was changed. Make it writable,"},
        {"link into a read-only folder", "dotfiles/mimeapps.list", 0644, 0555, 0755,
         "is a link to dotfiles/mimeapps.list,|whose folder is read-only.|"
         "Nothing was changed. Make the folder writable,"},
        {"no list in a read-only folder", "", 0, 0555, 0555,
         "cannot be made in a read-only folder.|Nothing was changed. Make the folder writable,"},
        {"writable list in a read-only folder", "", 0644, 0555, 0555,
         "is in a read-only folder.|Nothing was changed. Make the folder writable,"},
        {"unreadable list", "", 0200, 0755, 0755, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool byTheListsOwnMode =
            c.why != nullptr && c.listMode != 0 && (c.listMode & 0200) == 0;
        if (superUser && !byTheListsOwnMode) continue;
        const QString at = c.linkText.isEmpty() ? mimeappsPath() : dotfiles + "/mimeapps.list";
        QFile::remove(mimeappsPath());
        ASSERT_TRUE(QDir().mkpath(dotfiles));
        if (c.listMode != 0) {
            QFile file(at);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(list.toUtf8());
            file.close();
            ASSERT_TRUE(setMode(at, c.listMode));
        }
        if (!c.linkText.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkText, mimeappsPath()));
        }
        struct Restore {
            QString config, dotfiles, at;
            ~Restore() {
                setMode(config, 0755);
                setMode(dotfiles, 0755);
                QFile::remove(config + "/mimeapps.list");
                QFile::remove(at);
            }
        } restore{config, dotfiles, at};
        ASSERT_TRUE(setMode(dotfiles, c.folderMode) && setMode(config, c.configMode));
        const QStringList watched{mimeappsPath(), at, config, dotfiles};
        std::vector<DiskStamp> before;
        for (const QString& path : watched) before.push_back(stampOf(path));
        const QStringList entries = QDir(config).entryList(QDir::AllEntries | QDir::System);

        auto editor = RoleEditor::make(nullptr, roles);
        const auto notice = noticeOf(*editor);
        ASSERT_GE(notice.size(), 3u);
        EXPECT_EQ(notice[1]->text(), mimeappsPath().toStdString());
        if (c.why == nullptr) {
            EXPECT_EQ(notice[0]->text(), "Your list of default applications cannot be read:");
            EXPECT_EQ(notice[2]->text(), "Permission denied");
        } else {
            EXPECT_EQ(notice[0]->text(), "Your list of default applications cannot be written:");
            std::string why;
            for (std::size_t line = 2; line + 1 < notice.size(); ++line)
                why += (line == 2 ? "" : "|") + notice[line]->text().value_or("");
            EXPECT_EQ(why, c.why);
        }
        for (const auto& box : editor->btnList()) EXPECT_TRUE(box->isHidden());
        editor->clickAll();
        editor->btnList()[1]->performClick();
        EXPECT_FALSE(platform::setDefaultHandlerForType("image/png", kOwn));
        EXPECT_FALSE(platform::resetHandlersForType("image/png"));
        EXPECT_FALSE(platform::removeOwnHandlerEntries("image/png", kOther));
        roles.setRole(Role::bmp, true);
        for (qsizetype i = 0; i < watched.size(); ++i) {
            EXPECT_TRUE(stampOf(watched[i]) == before[std::size_t(i)]) << watched[i].toStdString();
        }
        EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::System), entries);
    }
}

TEST_F(DefaultRolesTest, TheBoxesSitInThreeColumns) {
    auto editor = RoleEditor::make(nullptr, roles);
    EXPECT_EQ(editor->btnList()[6]->frame().origin, (platform::Point{40, 62}));
    EXPECT_EQ(editor->btnList()[7]->frame().origin, (platform::Point{143, 62}));
    EXPECT_EQ(editor->btnList()[0]->frame().origin, (platform::Point{40, 134}));
}

}  // namespace
}  // namespace gm::preferences
