// SPDX-License-Identifier: MIT
// A picture whose file was cut short gives no image on every road: read from its file or from a
// zip entry in memory, shrunk in the decoder or not, decoded at once, through a display load or
// through a preload. None of them pads the missing rows.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <any>
#include <cstdlib>
#include <functional>
#include <optional>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "platform/dispatch/timers.h"
#include "zip/archive_entry.h"
#include "zip/archive_reader.h"

namespace gm::imaging {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// A noisy picture, so that its data runs through the whole file, cut to its first quarter.
std::vector<std::uint8_t> firstQuarterOf(const char* format) {
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245 + 12345;
            picture.setPixel(x, y, qRgba(seed >> 24, seed >> 16, seed >> 8, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format, 90)) << format;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return {data, data + bytes.size() / 4};
}

struct Road {
    const char* name;
    bool fromArchive;
    // The decode: at once with a longest side (none: full size), or through the work queue.
    std::optional<std::int64_t> side;
    enum class Way { direct, display, preload } way;
};

const Road kRoads[] = {
    {"file, full size", false, std::nullopt, Road::Way::direct},
    {"file, shrunk by the decoder", false, 64, Road::Way::direct},
    {"file, thumbnail near full size", false, 400, Road::Way::direct},
    {"file, display load", false, 400, Road::Way::display},
    {"file, preload", false, 64, Road::Way::preload},
    {"zip entry, full size", true, std::nullopt, Road::Way::direct},
    {"zip entry, shrunk by the decoder", true, 64, Road::Way::direct},
    {"zip entry, thumbnail near full size", true, 400, Road::Way::direct},
    {"zip entry, display load", true, 400, Road::Way::display},
    {"zip entry, preload", true, 400, Road::Way::preload},
};

// The image a road gives; null when it gives none.
platform::Image decodeBy(const Road& road, const std::shared_ptr<ImageSource>& source) {
    if (road.way == Road::Way::direct) return source->decode(0, road.side);
    std::optional<platform::Image> result;
    auto callback = [&](WorkResult r) {
        const auto* image = std::any_cast<platform::Image>(&r);
        result = image ? *image : platform::Image();
    };
    if (road.way == Road::Way::display)
        source->loadCGImage(source, 4, road.side, callback, [&] { result = platform::Image(); });
    else
        source->preloadCGImage(source, 1, 0, *road.side, callback);
    EXPECT_TRUE(platform::runMainUntil([&] { return result.has_value(); }, 20)) << road.name;
    return result.value_or(platform::Image());
}

std::shared_ptr<ImageSource> openBy(const Road& road, const std::string& folder,
                                    const std::string& name) {
    if (!road.fromArchive) {
        return std::dynamic_pointer_cast<ImageSource>(
            ImageRefPool::getIfPicture(folder + "/" + name));
    }
    const std::string archivePath = folder + "/cut.zip";
    auto archive = zip::ArchiveReader::open(archivePath);
    if (!archive) return nullptr;
    for (std::int64_t i = 0; i < archive->count(); ++i) {
        auto entry = archive->entry(i);
        if (entry && entry->fileName() == name) {
            return std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getArchiveEntry(entry));
        }
    }
    return nullptr;
}

TEST(CutShortPicturesTest, EveryRoadGivesNoImage) {
    // Room for the preloads; the limit is put back at the end.
    const std::uint64_t limit = ImageRefPool::maxMemory();
    ImageRefPool::setMaxMemory(std::uint64_t{1} << 40);
    const std::string folder = testing::scratchFolder();
    const std::pair<const char*, const char*> formats[] = {
        {"cut.jpg", "JPG"}, {"cut.png", "PNG"}, {"cut.webp", "WEBP"}};
    for (const auto& [name, format] : formats)
        testing::writeBytes(folder + "/" + name, firstQuarterOf(format));
    const std::string zip = "cd '" + folder + "' && zip -q -X cut.zip cut.jpg cut.png cut.webp";
    ASSERT_EQ(std::system(zip.c_str()), 0);

    for (const auto& [name, format] : formats) {
        for (const Road& road : kRoads) {
            SCOPED_TRACE(std::string(name) + ", " + road.name);
            // A fresh reference per road (the last one went with its iteration): nothing cached
            // by one road answers another.
            auto source = openBy(road, folder, name);
            ASSERT_NE(source, nullptr);
            const platform::Image image = decodeBy(road, source);
            EXPECT_TRUE(image.isNull()) << image.width() << " x " << image.height();
            EXPECT_TRUE(source->cachedThumbnail(0, std::nullopt).isNull());
        }
    }
    ImageRefPool::setMaxMemory(limit);
}

}  // namespace
}  // namespace gm::imaging
