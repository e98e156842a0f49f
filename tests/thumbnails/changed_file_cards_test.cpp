// SPDX-License-Identifier: MIT
// Cards of the grid and of the side bar follow their pictures' files through the real file
// watcher, also once the picture was closed: the single view's preload lets go of pictures it
// stepped past, and the pool's trim unloads those of hidden cards, while the cards still show
// them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "icons/png_file.h"
#include "imaging/image_ref_pool.h"
#include "imaging/roomy_pool.h"
#include "navigation_fakes.h"
#include "platform/dispatch/dispatch.h"
#include "solo/image_layer.h"
#include "solo/solo_fakes.h"
#include "solo/solo_view.h"
#include "sources/scanner_pool.h"
#include "sources_test_support.h"
#include "thumbnails/picture_navigation.h"
#include "thumbnails/thumbnail_scroll_view.h"
#include "thumbnails/thumbnail_view.h"

namespace gm::thumbnails {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kListedColour = 0xffff0000;     // the pictures as listed: red, 40 x 30
constexpr std::uint32_t kRewrittenColour = 0xff0000ff;  // the rewritten one: blue, 30 x 40

enum class Viewer { grid, sideBar };
enum class RewriteForm { inPlace, renamedOver };

struct FollowCase {
    const char* name;
    Viewer viewer;
    RewriteForm rewrite;
};
const FollowCase kFollowCases[] = {
    {"grid, written over in place", Viewer::grid, RewriteForm::inPlace},
    {"grid, renamed over", Viewer::grid, RewriteForm::renamedOver},
    {"side bar, written over in place", Viewer::sideBar, RewriteForm::inPlace},
    {"side bar, renamed over", Viewer::sideBar, RewriteForm::renamedOver},
};

// A watched folder of `count` red landscape pictures, "p000.png" on, listed by the pool.
struct WatchedAlbum {
    explicit WatchedAlbum(int count) {
        fs::create_directories(root.path("album"));
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%03d.png", i);
            icons::tools::writePng(platform::Image::filled(40, 30, kListedColour), path(name));
        }
        scanner = sources::ScannerPool::local(root.path("album"), nullptr,
                                              foundation::ScannerSortKey::name);
        scanner->images();
    }
    std::string path(const std::string& name) const { return root.path("album/" + name); }

    // Puts a blue portrait picture at `name`, as an editor saving over it (the same file,
    // truncated and written) or as `mv` from elsewhere (another file renamed over it).
    void rewrite(const std::string& name, RewriteForm how) const {
        const std::string spare = root.path("spare.png");
        icons::tools::writePng(platform::Image::filled(30, 40, kRewrittenColour), spare);
        if (how == RewriteForm::renamedOver) {
            fs::rename(spare, path(name));
            return;
        }
        std::ifstream in(spare, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
    }

    sources::TempFolder root;
    sources::ScannerPtr scanner;
};

// The grid, or the side bar, showing a folder; its cards and the clock that drives them.
class ShownCards {
  public:
    ShownCards(Viewer viewer, const sources::ScannerPtr& scanner) {
        if (viewer == Viewer::grid) {
            auto grid = ThumbnailView::make({0, 0, 600, 400});
            grid->display(scanner, nullptr, LayoutMode::adaptive, nullptr, 2.0);
            _scroll = grid;
        } else {
            _bar = PictureNavigation::make({0, 0, 250, 400});
            _host->bar = _bar;
            _bar->setHost(_host);
            _bar->show(scanner);
            _scroll = _bar->thumbScroll();
        }
    }
    ThumbnailDocument& document() const { return *_scroll->document(); }
    void reveal(const std::string& path) {
        _scroll->reveal(ThumbnailItem(imaging::ImageRefPool::find(path)), false, false);
    }
    ThumbnailCardPtr cardFor(const std::string& path) const {
        for (const auto& card : document().cards())
            if (card->url() == path) return card;
        return nullptr;
    }
    // Runs the main queue and the clock until `done` holds, for at most 20 s of real time.
    bool settleUntil(const std::function<bool()>& done) {
        return platform::runMainUntil(
            [&] {
                time.clock.advance(0.01);
                time.clock.fireFrame();
                document().layoutIfNeeded();
                return done();
            },
            20);
    }

    platform::ManualClockScope time;

  private:
    std::shared_ptr<ThumbnailScrollView> _scroll;
    std::shared_ptr<PictureNavigation> _bar;
    std::shared_ptr<testing::FakeNavigationHost> _host =
        std::make_shared<testing::FakeNavigationHost>();
};

std::uint32_t cardMiddlePixel(const ThumbnailCardPtr& card) {
    const platform::Image image = card->thumbImage();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

// The card's shape: in the grid its frame, in the side bar's list the box of its thumbnail.
bool standsUpright(const ThumbnailCardPtr& card) {
    const auto& aspect = card->thumbAspect();
    return aspect && aspect->ratio() < 1;
}

// Whether the picture at `path` is open; it is not held meanwhile, as the pool's trim and the
// single view's preload count the owners of a picture.
bool isOpen(const std::string& path) {
    const imaging::ImageRefPtr picture = imaging::ImageRefPool::find(path);
    return picture && picture->isLoaded();
}

// Runs `body` for every case, each with its own album of `count` pictures shown by its viewer.
void forEachFollowCase(
    int count, const std::function<void(const FollowCase&, WatchedAlbum&, ShownCards&)>& body) {
    const imaging::testing::RoomyPool room;
    for (const FollowCase& c : kFollowCases) {
        SCOPED_TRACE(c.name);
        WatchedAlbum folder(count);
        ShownCards cards(c.viewer, folder.scanner);
        body(c, folder, cards);
    }
}

// The single view shows the folder's first picture and steps on three times; half a second
// later its preload lets go of the first. Its card still shows it, and follows the rewrite.
TEST(ChangedFileCards, ACardFollowsItsFileAfterTheSoloViewSteppedPastItsPicture) {
    forEachFollowCase(6, [](const FollowCase& c, WatchedAlbum& folder, ShownCards& cards) {
        const std::string first = folder.path("p000.png");
        ASSERT_TRUE(cards.settleUntil([&] {
            const auto card = cards.cardFor(first);
            return card && cardMiddlePixel(card) == kListedColour;
        }));
        const auto solo = solo::SoloView::make({0, 0, 800, 600});
        const auto screen = std::make_shared<solo::testing::FakeHost>();
        solo->setHost(screen);
        for (int i = 0; i < 4; ++i) {
            std::optional<bool> shown;
            solo->show((*folder.scanner->images())[static_cast<std::size_t>(i)], folder.scanner,
                       [&](bool ok) { shown = ok; });
            ASSERT_TRUE(platform::runMainUntil([&] { return shown.has_value(); }, 20));
        }
        ASSERT_TRUE(cards.settleUntil([&] { return !isOpen(first); }))
            << "the preload lets go of the picture it stepped past";

        folder.rewrite("p000.png", c.rewrite);
        const auto card = cards.cardFor(first);
        EXPECT_TRUE(cards.settleUntil([&] { return cardMiddlePixel(card) == kRewrittenColour; }))
            << "the card shows the rewritten picture";
        EXPECT_TRUE(cards.settleUntil([&] { return standsUpright(card); })) << "in its new shape";
    });
}

// The last card is shown and scrolled away: hidden, it lets go of its thumbnail, and a small
// memory limit has the pool's trim unload its picture. The rewrite gives the card the new
// picture's shape before it is shown again.
TEST(ChangedFileCards, AHiddenCardFollowsItsFileAfterThePoolsTrimUnloadedItsPicture) {
    forEachFollowCase(120, [](const FollowCase& c, WatchedAlbum& folder, ShownCards& cards) {
        const std::string first = folder.path("p000.png");
        const std::string last = folder.path("p119.png");
        ASSERT_TRUE(cards.settleUntil([&] { return cards.cardFor(last) != nullptr; }));
        const ThumbnailCardPtr card = cards.cardFor(last);
        cards.reveal(last);
        ASSERT_TRUE(cards.settleUntil([&] { return cardMiddlePixel(card) == kListedColour; }));
        cards.reveal(first);
        ASSERT_TRUE(cards.settleUntil([&] {
            return card->isHidden() && !card->thumbLayer() &&
                   cardMiddlePixel(cards.cardFor(first)) == kListedColour;
        }));
        ASSERT_TRUE(isOpen(last));
        imaging::ImageRefPool::setMaxMemory(1);
        imaging::ImageRefPool::trim();
        imaging::ImageRefPool::setMaxMemory(std::uint64_t{1} << 40);
        ASSERT_FALSE(isOpen(last)) << "the trim unloads the hidden card's picture";
        ASSERT_FALSE(standsUpright(card));

        folder.rewrite("p119.png", c.rewrite);
        EXPECT_TRUE(cards.settleUntil([&] { return standsUpright(card); }))
            << "the card takes the rewritten picture's shape";
    });
}

}  // namespace
}  // namespace gm::thumbnails
