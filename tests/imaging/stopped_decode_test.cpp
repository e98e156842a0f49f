// SPDX-License-Identifier: MIT
// A decode told to stop gives up while its pixels are computed and leaves nothing behind: the
// decoder returns no image, and a cancelled or orphaned decode work rejects without caching.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/image_source_load_work.h"
#include "platform/dispatch/dispatch.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {
namespace {

using platform::DecodeStopScope;

// A 1600 x 1200 JPEG of horizontal bands, so that its decode takes many strips.
QByteArray bandsJpeg() {
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < 1200; ++y) {
        const QRgb colour = qRgb((y * 7) % 256, (y * 3) % 256, 255 - (y % 256));
        for (int x = 0; x < 1600; ++x) picture.setPixel(x, y, colour);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "JPG", 90));
    return bytes;
}

std::string writeBands(const std::string& name) {
    const QByteArray jpeg = bandsJpeg();
    const std::string path = testing::scratchFolder() + "/" + name;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    return path;
}

// Full size and shrunk in the JPEG decoder, from a file and from bytes in memory.
struct StopCase {
    const char* name;
    bool inMemory;
    std::int64_t side;
    int width;
    int height;
};

const StopCase kStopCases[] = {
    {"full size from a file", false, 0, 1600, 1200},
    {"shrunk from memory", true, 400, 400, 300},
};

std::shared_ptr<platform::PictureSource> openCase(const StopCase& c, const std::string& path) {
    if (!c.inMemory) return platform::PictureSource::openFile(path);
    const QByteArray jpeg = bandsJpeg();
    return platform::PictureSource::openData(
        std::make_shared<const platform::Bytes>(jpeg.begin(), jpeg.end()));
}

// The stop is asked first as the first strip is put in place, while later strips are computed;
// the test holds the decode there, says stop, and lets it go on.
TEST(StoppedDecodeTest, ADecodeToldToStopMidwayReturnsNoImage) {
    const std::string path = writeBands("stopped.jpg");
    for (const StopCase& c : kStopCases) {
        SCOPED_TRACE(c.name);
        auto source = openCase(c, path);
        ASSERT_TRUE(source);
        std::promise<void> evaluating;
        std::promise<void> goOn;
        std::shared_future<void> released = goOn.get_future().share();
        std::atomic<bool> stop{false};
        std::atomic<bool> asked{false};
        platform::Image image;
        std::thread decoder([&] {
            const DecodeStopScope scope([&] {
                if (!asked.exchange(true)) {
                    evaluating.set_value();
                    released.wait();
                }
                return stop.load();
            });
            image = source->thumbnail(0, c.side, false);
        });
        const bool reached =
            evaluating.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        stop = true;
        goOn.set_value();
        decoder.join();
        ASSERT_TRUE(reached) << "the decode never asked whether to stop";
        EXPECT_TRUE(image.isNull());
    }
}

// The same decodes under a stop that never comes, and after a stopped one on the same thread:
// nothing of the stop is left on the thread or the source.
TEST(StoppedDecodeTest, ADecodeNotToldToStopIsWhole) {
    const std::string path = writeBands("whole.jpg");
    for (const StopCase& c : kStopCases) {
        SCOPED_TRACE(c.name);
        auto source = openCase(c, path);
        ASSERT_TRUE(source);
        {
            const DecodeStopScope stopped([] { return true; });
            EXPECT_TRUE(source->thumbnail(0, c.side, false).isNull());
        }
        EXPECT_EQ(DecodeStopScope::current(), nullptr);
        const DecodeStopScope scope([] { return false; });
        const platform::Image image = source->thumbnail(0, c.side, false);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

TEST(StoppedDecodeTest, ScopesNestAndTheInnermostApplies) {
    EXPECT_FALSE(DecodeStopScope::stopRequested());
    const DecodeStopScope outer([] { return true; });
    EXPECT_TRUE(DecodeStopScope::stopRequested());
    {
        const DecodeStopScope inner([] { return false; });
        EXPECT_FALSE(DecodeStopScope::stopRequested());
        // Another thread has no scope of its own.
        bool elsewhere = true;
        std::thread([&] { elsewhere = DecodeStopScope::stopRequested(); }).join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_TRUE(DecodeStopScope::stopRequested());
}

// The body of a decode work whose work was cancelled, or whose holder went, rejects: no result
// reaches anyone and no image enters the source's cache.
TEST(StoppedDecodeTest, AStoppedDecodeWorkRejectsAndCachesNothing) {
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "holder gone");
        const std::string path = writeBands(cancelled ? "cancelled.jpg" : "orphaned.jpg");
        auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
        ASSERT_NE(source, nullptr);
        auto holder = std::make_shared<int>(0);
        ImageSourceLoadCGImageWork::Request request{0, false, 800, std::nullopt, false, 0};
        auto work = std::make_shared<ImageSourceLoadCGImageWork>(
            std::static_pointer_cast<ImageRef>(source), request, 5, holder, std::nullopt, nullptr,
            nullptr);
        if (cancelled) {
            work->markCancelled();
        } else {
            holder.reset();
        }
        ASSERT_TRUE(work->stopRequested());
        bool resolved = false;
        bool rejected = false;
        work->run([&](WorkResult) { resolved = true; }, [&] { rejected = true; });
        platform::drainMainQueue();
        EXPECT_FALSE(resolved);
        EXPECT_TRUE(rejected);
        EXPECT_TRUE(source->cachedThumbnail(0, 800).isNull());
        // The same picture decodes whole for a work nobody stops.
        const auto keeper = std::make_shared<int>(0);
        auto again = std::make_shared<ImageSourceLoadCGImageWork>(
            std::static_pointer_cast<ImageRef>(source), request, 5, keeper, std::nullopt, nullptr,
            nullptr);
        WorkResult result;
        again->run([&](WorkResult r) { result = std::move(r); }, [] {});
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(std::any_cast<platform::Image>(result).width(), 800);
        EXPECT_FALSE(source->cachedThumbnail(0, 800).isNull());
    }
}

}  // namespace
}  // namespace gm::imaging
