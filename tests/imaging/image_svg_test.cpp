// SPDX-License-Identifier: MIT
#include "imaging/image_svg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_svg_load_work.h"
#include "imaging/queue_blocker.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

// Covers SVG pictures from text to pixels: measuring, decoding the file's encoding, drawing at a
// requested side, caching, reloading and queueing. The tests write small drawings into a scratch
// folder, open them through the pool and mostly draw them with render, which waits on the main
// loop for the answer. Solid fills make the outcome checkable by single pixels, with green for the
// expected drawing. The tests on priorities and memory limits look at the queue and cache instead
// of the picture.
const char* kGreen = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="500">)"
                     R"(<rect width="1000" height="500" fill="#00ff00"/></svg>)";

// Writes the bytes as they are and returns the path. Binary mode matters for the UTF-16 and
// Latin-1 drawings, whose bytes must not be translated. An existing file is emptied first, which
// the reload tests use to rewrite a drawing in place.
std::string writeText(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Gives null when the pool has no picture for the path or the reference is of another class, so
// tests assert on it before use.
std::shared_ptr<ImageSVG> openSvg(const std::string& path) {
    return std::dynamic_pointer_cast<ImageSVG>(ImageRefPool::getIfPicture(path));
}

// Requests the drawing with the reference as its own holder and runs the main loop until an answer
// arrives. The abort callback also ends the wait, so a request that is dropped gives a null image
// at once instead of using up the time limit of 20.
platform::Image render(const ImageRefPtr& ref, std::optional<std::int64_t> maxPixel) {
    platform::Image result;
    bool done = false;
    ref->loadCGImage(
        ref, 0, maxPixel,
        [&](WorkResult r) {
            if (auto image = std::any_cast<platform::Image>(&r)) result = *image;
            done = true;
        },
        [&] { done = true; });
    EXPECT_TRUE(platform::runMainUntil([&] { return done; }, 20));
    return result;
}

TEST(ImageSVGTest, DrawingsSizedInAbsoluteUnitsAreDrawn) {
    struct Case {
        const char* name;
        const char* width;
        const char* height;
        PixelSize pixelSize;
    };
    // 193 x 180 mm is 729.45 x 680.31 px; 4 x 2 in is 384 x 192 px, enlarged to 500 x 250;
    // 600 x 300 pt is 800 x 400 px.
    const Case cases[] = {
        {"millimetres", "193mm", "180mm", PixelSize(193 * 96 / 25.4, 180 * 96 / 25.4)},
        {"inches", "4in", "2in", PixelSize(500, 250)},
        {"points", "600pt", "300pt", PixelSize(800, 400)},
    };
    const std::string folder = testing::scratchFolder();
    for (const auto& c : cases) {
        const std::string text = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width=")") +
                                 c.width + "\" height=\"" + c.height +
                                 R"("><rect width="100%" height="100%" fill="#00ff00"/></svg>)";
        auto svg = openSvg(writeText(folder, std::string(c.name) + ".svg", text));
        ASSERT_NE(svg, nullptr) << c.name;
        // Compared with a tolerance because millimetres convert to fractions of a pixel.
        EXPECT_NEAR(svg->pixelSize().width(), c.pixelSize.width(), 1e-3) << c.name;
        EXPECT_NEAR(svg->pixelSize().height(), c.pixelSize.height(), 1e-3) << c.name;
        const platform::Image image = render(svg, 200);
        ASSERT_FALSE(image.isNull()) << c.name;
        // Only the longest side is exact: the millimetre drawing scales to 200 x 186.5, and the
        // shorter side then depends on rounding.
        EXPECT_EQ(std::max(image.width(), image.height()), 200) << c.name;
    }
}

// The text as UTF-16 in the given byte order, with its mark, each byte taken as a Latin-1
// character.
std::string utf16WithMark(const std::string& latin1, bool bigEndian) {
    // The mark is the bytes FE FF for big-endian text and FF FE for little-endian.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : latin1) {
        // The braces build a two-character string, so the zero byte is kept. Latin-1 codes equal
        // the first 256 Unicode ones: E9 becomes 00 E9 in big-endian order and E9 00 in
        // little-endian.
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

// A drawing in an encoding other than UTF-8, which it declares or marks, is measured and drawn
// as one in UTF-8 is (and its text is the one it means), on every road that draws a picture:
// alone, and at a size for the grid and the side bar.
TEST(ImageSVGTest, DrawingsInTheEncodingTheyDeclareAreMeasuredAndDrawn) {
    // The title is an ordinary literal between raw ones, because raw strings do not process \x
    // escapes. E9 and E8 are the Latin-1 bytes of its accented letters.
    const std::string drawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" )"
                                R"(height="500">)"
                                "<title>Caf\xE9 cr\xE8me</title>"
                                R"(<rect width="1000" height="500" fill="#00ff00"/></svg>)";
    const std::string declared = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
    // This declaration is itself turned into UTF-16 together with the drawing.
    const std::string utf16 = R"(<?xml version="1.0" encoding="UTF-16"?>)";
    const std::pair<const char*, std::string> cases[] = {
        {"latin1.svg", declared + drawing},
        {"utf16le.svg", utf16WithMark(utf16 + drawing, false)},
        {"utf16be.svg", utf16WithMark(utf16 + drawing, true)},
    };
    const testing::RoomyPool room;
    const std::string folder = testing::scratchFolder();
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        auto svg = openSvg(writeText(folder, name, bytes));
        ASSERT_NE(svg, nullptr);
        EXPECT_EQ(svg->pixelSize(), PixelSize(1000, 500));
        // The text is handed out as UTF-8 whatever the file used: E9 has become C3 A9, and E8 has
        // become C3 A8.
        EXPECT_NE(svg->svgXml().find("<title>Caf\xC3\xA9 cr\xC3\xA8me</title>"), std::string::npos);
        const platform::Image image = render(svg, 400);
        ASSERT_FALSE(image.isNull());
        // 1000 x 500 with its longest side at 400 is 400 x 200, so the pixel read below is the
        // middle one.
        EXPECT_EQ(image.width(), 400);
        EXPECT_EQ(image.height(), 200);
        EXPECT_EQ(image.pixel(200, 100), 0xff00ff00u);
        // A card of the grid or the side bar, from a copy read afresh (no cached drawing).
        auto card = openSvg(writeText(folder, std::string("card-") + name, bytes));
        // The optional separates "no answer yet" from "answered without an image", which is stored
        // as a null image and fails the check after the wait.
        std::optional<platform::Image> thumbnail;
        card->loadCGImageForSize(card, 0, 0, true, 0, Size(120, 120), [&](WorkResult r) {
            auto* drawn = std::any_cast<platform::Image>(&r);
            thumbnail = drawn ? *drawn : platform::Image();
        });
        ASSERT_TRUE(platform::runMainUntil([&] { return thumbnail.has_value(); }, 20));
        EXPECT_FALSE(thumbnail->isNull());
    }
}

// A drawing whose bytes belie their encoding, or name one nobody knows, gives no picture; one
// whose bytes can be read as meant is drawn. None of them fails any worse than that.
TEST(ImageSVGTest, DrawingsInEncodingsTheirBytesBelieGiveNoPictureOrTheirOwn) {
    // In Latin-1 these three bytes are control characters, while in UTF-8 they are continuation
    // bytes that cannot stand alone.
    const std::string drawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" )"
                                R"(height="500"><title>a)"
                                "\x80\x85\x9F"
                                R"(</title><rect width="1000" height="500" fill="#00ff00"/></svg>)";
    const std::string ascii = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" )"
                              R"(height="500"><rect width="1000" height="500" fill="#00ff00"/>)"
                              R"(</svg>)";
    struct Case {
        const char* name;
        std::string bytes;
        bool draws;
    };
    // The first two can be read in spite of their oddities: control characters in Latin-1, and
    // plain ASCII that claims to be UTF-16 but has no mark. The mark over ASCII is padded to an
    // even length, so it fails for its content and not for half a code unit. The last case ends in
    // a single stray byte and tests exactly that.
    const Case cases[] = {
        {"latin1-c1.svg", R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + drawing, true},
        {"utf16-declared-ascii.svg", R"(<?xml version="1.0" encoding="UTF-16"?>)" + ascii, true},
        {"unknown-encoding.svg", R"(<?xml version="1.0" encoding="X-NO-SUCH"?>)" + ascii, false},
        {"utf16-mark-over-ascii.svg", "\xFF\xFE" + ascii + (ascii.size() % 2 ? " " : ""), false},
        {"utf16-odd-length.svg", utf16WithMark(ascii, false) + "<", false},
    };
    const testing::RoomyPool room;
    const std::string folder = testing::scratchFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto svg = openSvg(writeText(folder, c.name, c.bytes));
        // The pool gives a reference even for an unreadable drawing; the failure shows only when
        // it is drawn or measured.
        ASSERT_NE(svg, nullptr);
        const platform::Image image = render(svg, 400);
        EXPECT_EQ(image.isNull(), !c.draws);
        // The null test protects the pixel read, since the expectation above does not stop the
        // test when it fails.
        if (c.draws && !image.isNull()) {
            EXPECT_EQ(image.pixel(200, 100), 0xff00ff00u);
            continue;
        }
        // A drawing that cannot be read has no size either.
        EXPECT_FALSE(svg->pixelSize().hasArea());
    }
}

TEST(ImageSVGTest, TextIsReadOnceAndAgainAfterReload) {
    const std::string folder = testing::scratchFolder();
    const std::string path = writeText(folder, "a.svg", kGreen);
    auto svg = openSvg(path);
    ASSERT_NE(svg, nullptr);
    // Opening through the pool does not read the text; load does.
    EXPECT_FALSE(svg->isLoaded());
    EXPECT_EQ(svg->load(), svg);
    writeText(folder, "a.svg", R"(<svg width="10" height="20"/>)");
    // The new file goes unnoticed until a reload, because the text is kept from the first read.
    EXPECT_EQ(svg->svgXml(), kGreen);
    // Measures the first drawing before the reload, which the size check after the reload depends
    // on.
    EXPECT_EQ(svg->pixelSize(), PixelSize(1000, 500));
    svg->reload();
    EXPECT_EQ(svg->svgXml(), R"(<svg width="10" height="20"/>)");
    // The size, once measured, stays.
    EXPECT_EQ(svg->pixelSize(), PixelSize(1000, 500));
    svg->unload(nullptr);
    EXPECT_FALSE(svg->isLoaded());
}

// Counts reloads alone, so notices about other changes do not disturb the expected total of one.
class SvgReloadListener final : public ImageRefListener {
  public:
    void imageRefChanged(const ImageRefPtr&, ImageRefChangeType type, const std::any&) override {
        if (type == ImageRefChangeType::reloaded) ++reloads;
    }
    int reloads = 0;
};

// The views of a picture hear of its reload as they do of a raster picture's: a picture rewritten
// on disk draws its new text, and one deleted draws nothing, which tells its view it has gone.
TEST(ImageSVGTest, AReloadTellsTheListenersWhatTheFileHoldsNow) {
    struct Case {
        const char* name;
        std::optional<std::string> after;  // none: the file is deleted
        bool draws;
    };
    const Case cases[] = {
        {"rewritten",
         std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" )"
                     R"(height="500"><rect width="1000" height="500" )"
                     R"(fill="#0000ff"/></svg>)"),
         true},
        {"deleted", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = testing::scratchFolder();
        const std::string path = writeText(folder, "told.svg", kGreen);
        auto svg = openSvg(path);
        // Drawing at 100 first leaves a green image in the cache. If the reload kept it, the later
        // drawing at the same side would show the old content.
        ASSERT_EQ(render(svg, 100).pixel(50, 25), 0xff00ff00u);
        auto listener = std::make_shared<SvgReloadListener>();
        svg->addListener(listener);
        if (c.after) {
            writeText(folder, "told.svg", *c.after);
        } else {
            std::filesystem::remove(path);
        }
        svg->reload();
        // The notice may arrive through the main loop, so it is run until one is heard; the next
        // check then rejects a second.
        EXPECT_TRUE(platform::runMainUntil([&] { return listener->reloads > 0; }, 5));
        EXPECT_EQ(listener->reloads, 1);
        const platform::Image image = render(svg, 100);
        // After a deletion the request still ends, but with a null image.
        EXPECT_EQ(image.isNull(), !c.draws);
        if (c.draws && !image.isNull()) {
            EXPECT_EQ(image.pixel(50, 25), 0xff0000ffu);
        }
    }
}

TEST(ImageSVGTest, UnreadableTextCountsAsLoadedAndEmpty) {
    const std::string folder = testing::scratchFolder();
    const std::string path = folder + "/missing.svg";
    // The type is given because there is no file for the pool to examine.
    auto svg = std::dynamic_pointer_cast<ImageSVG>(
        ImageRefPool::get(path, ImageRefType::svg, 0, std::nullopt, std::nullopt));
    ASSERT_NE(svg, nullptr);
    // The first load reports the failure and leaves empty text marked as loaded. Later loads
    // therefore return the reference itself, unlike a raster picture, which keeps giving null
    // until it is unloaded.
    EXPECT_EQ(svg->load(), nullptr);
    EXPECT_TRUE(svg->isLoaded());
    EXPECT_EQ(svg->load(), svg);
    EXPECT_EQ(svg->svgXml(), "");
    EXPECT_EQ(svg->pixelSize(), PixelSize(0, 0));
    // Nothing to render: the request ends with no image rather than holding a slot.
    EXPECT_TRUE(render(svg, 100).isNull());
    // With no declared encoding, E9 followed by "<" is a broken UTF-8 sequence, so the text is
    // refused.
    auto latin1 = openSvg(writeText(folder, "latin1.svg", "<svg><text>\xE9</text></svg>"));
    EXPECT_EQ(latin1->load(), nullptr);
}

TEST(ImageSVGTest, RendersAtTheRequestedLongestSideAndCaches) {
    const std::string folder = testing::scratchFolder();
    auto svg = openSvg(writeText(folder, "green.svg", kGreen));
    auto image = render(svg, 400);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 400);
    EXPECT_EQ(image.height(), 200);
    EXPECT_EQ(image.pixel(200, 100), 0xff00ff00u);
    // The drawing that was delivered is also the one kept for this side.
    EXPECT_EQ(svg->cachedThumbnail(0, 400), image);
    // Answered from the cache at once, on this thread.
    bool hit = false;
    // A side of 300 is served from the cached 400-pixel drawing. The callback runs before the call
    // returns, so no main loop is needed.
    svg->loadCGImage(
        nullptr, 0, 300, [&](WorkResult) { hit = true; }, nullptr);
    EXPECT_TRUE(hit);
}

TEST(ImageSVGTest, NothingExternalLoadsAndNoScriptRuns) {
    const std::string folder = testing::scratchFolder();
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    // The file has to exist: a reference to a missing picture would draw nothing in any case and
    // prove nothing.
    ASSERT_TRUE(red.save(QString::fromStdString(folder + "/secret.png"), "PNG"));
    // The green square comes first, so an outside image or shape that did load would be painted
    // over it in red. The onload handler would redden the small 10 x 10 corner. The last two
    // pieces use the svg delimiter because the handler contains a closing parenthesis followed by
    // a quote, which would end a plain raw string.
    const std::string hostile =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(width="100" height="100">)"
        R"(<rect width="100" height="100" fill="#00ff00"/>)"
        R"(<image href="secret.png" width="100" height="100"/>)"
        R"(<image xlink:href="file://)" +
        folder +
        R"(/secret.png" width="100" height="100"/>)"
        R"(<use href="other.svg#shape"/>)"
        R"svg(<script>document.documentElement.setAttribute('fill', 'red')</script>)svg"
        R"svg(<rect width="10" height="10" fill="#00ff00" onload="this.setAttribute('fill','red')"/>)svg"
        R"(</svg>)";
    writeText(
        folder, "other.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="shape" width="100" height="100" fill="red"/></svg>)");
    auto svg = openSvg(writeText(folder, "hostile.svg", hostile));
    auto image = render(svg, 100);
    ASSERT_FALSE(image.isNull());
    // Steps of 7 from 0 to 98 sample 15 x 15 points, four of them inside the 10 x 10 corner.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            ASSERT_EQ(image.pixel(x, y), 0xff00ff00u) << x << "," << y;
        }
    }
}

TEST(ImageSVGTest, RequestsSetPrioritiesAndNeverReadOnTheCallersThread) {
    const std::string folder = testing::scratchFolder();
    auto svg = openSvg(writeText(folder, "prio.svg", kGreen));
    auto holder = std::make_shared<int>(0);
    testing::QueueBlocker blocker;
    // The queue files works under the base object's address, so the cast comes before the
    // conversion to void*.
    const void* key = static_cast<ImageRef*>(svg.get());
    svg->loadCGImageForSize(holder, 7, -997, true, 0, {100, 100}, nullptr);
    EXPECT_FALSE(svg->isLoaded());
    // A request for a box takes its own priority, 7, as the cache priority and ten times that in
    // the queue.
    EXPECT_EQ(svg->cachePriority(), 7u);
    auto work = testing::QueueBlocker::waitingWorkOn(key);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->priority(), 70u);
    EXPECT_EQ(work->flag(), -997);
    // Not loaded yet: the ready test does not read the file either.
    EXPECT_FALSE(work->check().first);
    EXPECT_FALSE(svg->isLoaded());
    // Removes the first work, so the lookup below finds the second.
    svg->unload(holder);
    svg->loadCGImage(holder, 1, 400, nullptr, nullptr);
    work = testing::QueueBlocker::waitingWorkOn(key);
    ASSERT_NE(work, nullptr);
    // A display request with priority 1 waits at 4 and sets the cache priority to 0, as for raster
    // pictures.
    EXPECT_EQ(work->priority(), 4u);
    EXPECT_EQ(work->flag(), 0);
    EXPECT_EQ(svg->cachePriority(), 0u);
    svg->unload(holder);
    // Once its holder lets go, no work for this drawing stays in the queue.
    EXPECT_EQ(testing::QueueBlocker::waitingWorkOn(key), nullptr);
}

TEST(ImageSVGTest, ThePoolsLimitRefusesPreloads) {
    platform::ManualClockScope clock;
    const std::string folder = testing::scratchFolder();
    auto svg = openSvg(writeText(folder, "gate.svg", kGreen));
    // The limit is set after opening but before the preload, which must then be turned down.
    ImageRefPool::setMaxMemory(1000);
    bool called = false;
    auto holder = std::make_shared<int>(0);
    svg->preloadCGImage(holder, 1, 0, 400, [&](WorkResult) { called = true; });
    // A refused preload does not call back, so the end is recognised by both queue pools being
    // empty.
    platform::runMainUntil(
        [&] {
            return WorkQueue::shared().runningPool().empty() &&
                   WorkQueue::shared().waitingPool().empty();
        },
        20);
    EXPECT_FALSE(called);
    // Asking without a size would find a drawing of whatever side, so none at all was stored.
    EXPECT_TRUE(svg->cachedThumbnail(0, std::nullopt).isNull());
    ImageRefPool::setMaxMemory(0);
    clock.clock.advance(5);
}

}  // namespace
}  // namespace gm::imaging
