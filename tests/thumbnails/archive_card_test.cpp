// SPDX-License-Identifier: MIT
// A picture card inside a zip archive learns its shape without extracting and holding the entry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "icons/png_file.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "platform/dispatch/timers.h"
#include "platform/graphics/image.h"
#include "thumbnails/thumbnail_image.h"
#include "zip/archive_entry.h"
#include "zip/archive_reader.h"

namespace gm::thumbnails {
namespace {

namespace fs = std::filesystem;

TEST(ArchiveCard, PreparesFromTheEntrysHeadWithoutOpeningItsDecoder) {
    const fs::path folder =
        fs::temp_directory_path() / ("gm-archive-card-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(icons::tools::writePng(platform::Image::filled(40, 20, 0xffff0000),
                                       (folder / "wide.png").string()));
    const std::string command = "cd '" + folder.string() + "' && zip -q -X pages.zip wide.png";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto archive = zip::ArchiveReader::open((folder / "pages.zip").string());
    ASSERT_NE(archive, nullptr);
    auto picture = imaging::ImageRefPool::getArchiveEntry(archive->entry(0));
    ASSERT_NE(picture, nullptr);

    auto card = ThumbnailImage::make(picture);
    std::optional<bool> prepared;
    card->prepare([&](bool ok) { prepared = ok; });
    ASSERT_TRUE(platform::runMainUntil([&] { return prepared.has_value(); }, 20));
    EXPECT_TRUE(*prepared);
    EXPECT_DOUBLE_EQ(picture->pixelSize().ratio(), 2.0);
    EXPECT_FALSE(picture->isLoaded());
    fs::remove_all(folder);
}

}  // namespace
}  // namespace gm::thumbnails
