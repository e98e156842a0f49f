// SPDX-License-Identifier: MIT
#include "imaging/image_ref_type.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace gm::imaging {
namespace {

// Checks how a picture's kind is read from its name, which kinds can hold transparency, and how a
// path on disk is classified. The first two tests work on names and enum values alone. The last
// one builds a temporary folder of directories, files and symbolic links, then compares the
// detected kind of each path, and the picture type that goes with it, against a table.
TEST(ImageRefTypeTest, ExtensionsIgnoreCase) {
    const std::pair<const char*, std::optional<ImageRefType>> cases[] = {
        {"Photo.JPG", ImageRefType::jpeg}, {"photo.jpeg", ImageRefType::jpeg},
        {"a.tif", ImageRefType::tif},      {"a.TIFF", ImageRefType::tiff},
        {"a.icons", ImageRefType::icons},  {"photo.jpe", std::nullopt},
        {"photo.jfif", std::nullopt},      {"photo.icns", std::nullopt},
        {"noextension", std::nullopt},     {"/dir.png/file", std::nullopt},
    };
    // The last case, "/dir.png/file", has its dot in a folder's name, so only the part after the
    // last slash may supply the extension.
    for (const auto& [name, type] : cases) EXPECT_EQ(imageRefTypeFromUrl(name), type) << name;
}

TEST(ImageRefTypeTest, AllExtensionsAndTransparency) {
    const auto& all = imageRefTypeAllExtensions();
    // The loops below list 11 opaque and 6 transparent kinds; jpeg answers to both "jpg" and
    // "jpeg", which makes 18.
    EXPECT_EQ(all.size(), 18u);
    EXPECT_NE(std::find(all.begin(), all.end(), "jpg"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "jpeg"), all.end());
    for (auto type : {ImageRefType::jpeg, ImageRefType::bmp, ImageRefType::tiff, ImageRefType::tif,
                      ImageRefType::heif, ImageRefType::heic, ImageRefType::raw, ImageRefType::raf,
                      ImageRefType::nef, ImageRefType::cr2, ImageRefType::cr3}) {
        EXPECT_FALSE(imageRefTypeSupportsTransparency(type)) << imageRefTypeName(type);
    }
    for (auto type : {ImageRefType::icons, ImageRefType::icon, ImageRefType::png, ImageRefType::gif,
                      ImageRefType::webp, ImageRefType::svg}) {
        EXPECT_TRUE(imageRefTypeSupportsTransparency(type)) << imageRefTypeName(type);
    }
}

TEST(UrlTypeTest, DetectsEachKind) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // The temporary stream is closed at the end of the statement, so the file and its one byte are
    // on disk before detection runs.
    auto touch = [&](const std::string& name) { std::ofstream(root + "/" + name) << "x"; };
    // A directory named like a picture must come out as Dir, so what is on disk outweighs the
    // extension.
    std::filesystem::create_directory(root + "/pictures.png");
    // Upper case matters for archives: this name is expected as Unknown and the lower-case one as
    // Zip, while photo.JPG still counts as a picture.
    touch("Archive.ZIP");
    touch("archive.zip");
    touch("photo.JPG");
    touch("plain");
    // Links are judged by their target: this one is a Dir, and the dangling one is NotExist in
    // spite of its .jpg name.
    std::filesystem::create_directory_symlink(root + "/pictures.png", root + "/link");
    std::filesystem::create_symlink(root + "/missing", root + "/dangling.jpg");

    const std::tuple<std::string, UrlType, std::optional<ImageRefType>> cases[] = {
        {root + "/pictures.png", UrlType::Dir, std::nullopt},
        {root + "/Archive.ZIP", UrlType::Unknown, std::nullopt},
        {root + "/archive.zip", UrlType::Zip, std::nullopt},
        {root + "/photo.JPG", UrlType::Pic, ImageRefType::jpeg},
        {root + "/plain", UrlType::Unknown, std::nullopt},
        {root + "/link", UrlType::Dir, std::nullopt},
        {root + "/dangling.jpg", UrlType::NotExist, std::nullopt},
        {root + "/missing.png", UrlType::NotExist, std::nullopt},
        {"relative/path.png", UrlType::NotExist, std::nullopt},
        // A picture inside an archive is never a file.
        {root + "/archive.zip/inside.jpg", UrlType::NotExist, std::nullopt},
    };
    for (const auto& [path, kind, type] : cases) {
        auto [detected, detectedType] = detectUrlType(path);
        EXPECT_EQ(detected, kind) << path;
        EXPECT_EQ(detectedType, type) << path;
    }
}

}  // namespace
}  // namespace gm::imaging
