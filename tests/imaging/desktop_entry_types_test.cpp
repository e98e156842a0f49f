// SPDX-License-Identifier: MIT
// The desktop entry offers the program for exactly the types it opens: the extensions of the
// picture type table, as the shared MIME database names them, and zip archives. A type it
// names but cannot open would make it the default viewer of files it then refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <set>

#include "imaging/image_ref_type.h"

namespace gm::imaging {
namespace {

std::set<QString> declaredTypes() {
    QFile file(QStringLiteral(GM_TEST_SOURCE_DIR "/data/glintmosaic.desktop"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QMimeDatabase database;
    std::set<QString> types;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("MimeType=")) continue;
        // Another name of a type (image/heic of image/heif) counts as that type.
        for (const QString& name : QString(line.mid(9)).split(';', Qt::SkipEmptyParts)) {
            const QMimeType type = database.mimeTypeForName(name);
            types.insert(type.isValid() ? type.name() : name);
        }
    }
    return types;
}

std::set<QString> openedTypes() {
    const QMimeDatabase database;
    std::set<QString> types{QStringLiteral("application/zip")};
    for (const std::string& extension : imageRefTypeAllExtensions()) {
        const QMimeType type = database.mimeTypeForFile(
            QString::fromStdString("picture." + extension), QMimeDatabase::MatchExtension);
        // An extension the database does not know has no type to offer the program for.
        if (!type.isDefault()) types.insert(type.name());
    }
    return types;
}

TEST(DesktopEntryTypes, AreTheTypesOfThePictureTableAndZip) {
    const auto declared = declaredTypes();
    const auto opened = openedTypes();
    ASSERT_FALSE(declared.empty());
    for (const QString& type : declared) {
        EXPECT_TRUE(opened.count(type)) << type.toStdString() << " is declared but not opened";
    }
    for (const QString& type : opened) {
        EXPECT_TRUE(declared.count(type)) << type.toStdString() << " is opened but not declared";
    }
}

}  // namespace
}  // namespace gm::imaging
