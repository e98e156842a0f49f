// SPDX-License-Identifier: MIT
// The inspector panel in a solo view: its rows and map for pictures with and without a
// position, its size, the close icon and the name line, and a drag that stores the drop place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "foundation/config.h"
#include "icons/png_file.h"
#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/views/text_field.h"
#include "platform/views/view_snapshot.h"
#include "solo/image_layer.h"
#include "solo/inspector_rows.h"
#include "solo/picture_inspector.h"
#include "solo/satellite_placement.h"
#include "solo/solo_fakes.h"
#include "solo/solo_fixtures.h"
#include "solo/solo_view.h"
#include "widgets/table/table_row.h"

using namespace gm::solo;
using gm::platform::Event;
using gm::platform::EventType;
using gm::platform::Rect;
namespace fx = gm::imaging::testing;

namespace {

class PictureInspectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No network in tests: an address that is not allowed keeps maps offline.
        gm::foundation::Config::shared().set(std::string("not a tile server"), "mapTileServer");
        view->setHost(host);
        host->config->setSoloInspectorPosition(0);
    }
    void TearDown() override {
        gm::platform::runMainUntil(
            [] {
                return gm::imaging::WorkQueue::shared().runningPool().empty() &&
                       gm::imaging::WorkQueue::shared().waitingPool().empty();
            },
            30);
    }
    void show(const std::string& path) {
        std::optional<bool> answer;
        view->show(gm::imaging::ImageRefPool::getIfPicture(path), nullptr,
                   [&](bool ok) { answer = ok; });
        ASSERT_TRUE(gm::platform::runMainUntil([&] { return answer.has_value(); }, 30));
    }
    Event mouse(EventType type, gm::platform::Point inPanel) {
        Event e;
        e.type = type;
        e.locationInWindow = view->picInspector()->convertPointToView(inPanel, nullptr);
        return e;
    }

    // The field showing the value beside a label, or none without such a row.
    gm::platform::TextField* valueField(const std::string& label) {
        for (const auto& row : view->picInspector()->tableView()->rows()) {
            auto& cells = row->cells();
            auto* name = dynamic_cast<gm::platform::TextField*>(cells[0]->view().get());
            auto* shown = dynamic_cast<gm::platform::TextField*>(cells[2]->view().get());
            if (name && shown && name->stringValue() == label) return shown;
        }
        return nullptr;
    }
    // The value shown beside a label, or none without such a row.
    std::optional<std::string> value(const std::string& label) {
        if (auto* field = valueField(label)) return field->stringValue();
        return std::nullopt;
    }

    std::shared_ptr<SoloView> view = SoloView::make(Rect(0, 0, 1000, 800));
    std::shared_ptr<gm::solo::testing::FakeHost> host =
        std::make_shared<gm::solo::testing::FakeHost>();
};

TEST_F(PictureInspectorTest, ListsTheFactsAndShowsTheMapOfAPictureWithAPosition) {
    show(fx::fixture("exif-south-west.jpg"));
    view->showInspector();
    auto panel = view->picInspector();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->nameText(), "exif-south-west.jpg");
    const auto rows = panel->tableView()->rows();
    ASSERT_EQ(rows.size(), 8u);  // Path, File Size, Pixel Size, Color Model, Date, Artist,
                                 // Camera and the exposure line
    ASSERT_TRUE(panel->mapView());
    ASSERT_TRUE(panel->mapPin());
    EXPECT_NEAR(panel->mapPin()->latitude, -33.865, 1e-3);
    const double withMap = panel->frame().height();
    EXPECT_EQ(withMap, 8 * 30 + 35 + 150);
    EXPECT_GE(panel->frame().width(), 260);
    EXPECT_LE(panel->frame().width(), 500);

    // A picture without a position: the map goes and the panel loses its 150 points.
    show(fx::fixture("plain.jpg"));
    EXPECT_FALSE(panel->mapView());
    EXPECT_EQ(panel->frame().height(), panel->tableView()->frame().height() + 35);
}

// A position past the poles or the date line is listed as the picture states it, and no map
// (which would ask for tiles of no place) is shown for it.
TEST_F(PictureInspectorTest, APositionOffTheGlobeIsListedWithNoMap) {
    show(fx::pictureWithExif("off-globe.jpg", {
                                                  "Exif.GPSInfo.GPSLatitudeRef N",
                                                  "Exif.GPSInfo.GPSLatitude 999/1 0/1 0/1",
                                                  "Exif.GPSInfo.GPSLongitudeRef W",
                                                  "Exif.GPSInfo.GPSLongitude 999/1 0/1 0/1",
                                              }));
    view->showInspector();
    auto panel = view->picInspector();
    ASSERT_TRUE(panel);
    EXPECT_EQ(value("GPS"), "999.0000\u00B0 N, 999.0000\u00B0 W (out of range)");
    EXPECT_FALSE(panel->mapView());
    EXPECT_EQ(panel->frame().height(), panel->tableView()->frame().height() + 35);
}

// The window fits itself to each picture after the panel was filled for it, so the panel is
// filled while its host still has the previous picture's size. Whatever came before, a photo's
// panel ends the size it has when the photo is the first shown, and shows all its rows.
TEST_F(PictureInspectorTest, ThePanelIsSizedForItsPictureAfterTheHostFitsIt) {
    const std::string svg = fx::scratchFolder() + "/few-rows.svg";
    std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300">)"
                       << R"(<rect width="400" height="300" fill="teal"/></svg>)";
    const std::string photo = fx::fixture("exif-south-west.jpg");
    const Rect big(0, 0, 1000, 800), small(0, 0, 500, 375);
    show(photo);
    view->showInspector();
    auto panel = view->picInspector();
    const gm::platform::Size alone = panel->frame().size;
    const double rowsHeight = 30.0 * static_cast<double>(panel->tableView()->rows().size());
    ASSERT_EQ(alone.height, rowsHeight + 35 + 150);
    ASSERT_GT(alone.width, 260);  // wider than the least panel, so a cut one shows

    struct Step {
        const char* what;
        std::string picture;
        Rect hostAfter;  // the host's size once the window fitted the picture
    };
    const Step steps[] = {
        {"the SVG in a big host", svg, big},
        {"the photo after it", photo, big},
        {"the SVG, host shrunk", svg, small},
        {"the photo, host grown", photo, big},
        {"the SVG again", svg, small},
        {"the photo again", photo, big},
        {"the photo, host shrunk", photo, Rect(0, 0, 560, 250)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        show(step.picture);
        view->setFrame(step.hostAfter);
        if (step.picture != photo) continue;
        // Within the host's limits: half its width (or 260), and rows on 0.8 of its height.
        const gm::platform::Size host = step.hostAfter.size;
        const double widest = std::max(260.0, host.width * 0.5);
        EXPECT_EQ(panel->frame().width(), std::min(alone.width, widest));
        EXPECT_EQ(panel->frame().height(), std::min(rowsHeight, host.height * 0.8) + 35 + 150);
    }
}

TEST_F(PictureInspectorTest, AnUnreadablePictureKeepsPathAndFileSizeOnly) {
    show(fx::fixture("exif-south-west.jpg"));
    view->showInspector();
    show(fx::fixture("zero-bytes.jpg"));
    // The view keeps its picture when the new one cannot be opened; the panel is given the
    // unreadable one directly.
    auto panel = view->picInspector();
    panel->setImageRef(gm::imaging::ImageRefPool::getIfPicture(fx::fixture("zero-bytes.jpg")));
    EXPECT_EQ(panel->tableView()->rows().size(), 2u);
    EXPECT_FALSE(panel->mapView());
}

TEST_F(PictureInspectorTest, ADamagedExifBlockShowsThePictureWithPathAndFileSizeOnly) {
    show(fx::fixture("exif-south-west.jpg"));
    view->showInspector();
    std::optional<bool> answer;
    view->show(gm::imaging::ImageRefPool::getIfPicture(fx::fixture("exif-damaged.jpg")), nullptr,
               [&](bool ok) { answer = ok; });
    ASSERT_TRUE(gm::platform::runMainUntil([&] { return answer.has_value(); }, 30));
    EXPECT_TRUE(*answer);
    // The pixels decode: the view shows the picture, not the broken face.
    auto layer = view->imageLayer();
    EXPECT_EQ(layer->imageRef()->path(), fx::fixture("exif-damaged.jpg"));
    EXPECT_FALSE(layer->isBad());
    EXPECT_FALSE(layer->isEmpty());
    // Path and File Size; no map for the position that the damaged block hides.
    auto panel = view->picInspector();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->nameText(), "exif-damaged.jpg");
    EXPECT_EQ(panel->tableView()->rows().size(), 2u);
    EXPECT_FALSE(panel->mapView());
}

TEST_F(PictureInspectorTest, TheCloseIconTogglesAndTheNameRevealsTheFile) {
    show(fx::fixture("plain.jpg"));
    view->showInspector();
    auto panel = view->picInspector();
    const auto close = panel->closeFrame();
    const gm::platform::Point onClose{close.midX(), close.midY()};
    panel->mouseDown(mouse(EventType::leftMouseDown, onClose));
    panel->mouseUp(mouse(EventType::leftMouseUp, onClose));
    EXPECT_EQ(host->toggles, 1);
    panel->mouseDown(mouse(EventType::leftMouseDown, {40, 15}));
    panel->mouseUp(mouse(EventType::leftMouseUp, {40, 15}));
    EXPECT_EQ(host->revealed, std::vector<std::string>{fx::fixture("plain.jpg")});
}

TEST_F(PictureInspectorTest, ADragMovesThePanelAndTheDropStoresItsPlace) {
    show(fx::fixture("plain.jpg"));
    view->showInspector();
    auto panel = view->picInspector();
    const Rect start = panel->frame();
    EXPECT_EQ(start.maxX(), 990);
    EXPECT_EQ(start.maxY(), 760);
    // Starting on the close icon: a drag moves the panel and does not close it.
    const auto close = panel->closeFrame();
    Event down = mouse(EventType::leftMouseDown, {close.midX(), close.midY()});
    panel->mouseDown(down);
    Event drag = down;
    drag.type = EventType::leftMouseDragged;
    drag.locationInWindow = {100, 100};
    panel->mouseDragged(drag);
    EXPECT_LT(panel->frame().minX(), start.minX());
    EXPECT_EQ(panel->frame().minY(), 0);  // kept inside the view
    Event up = drag;
    up.type = EventType::leftMouseUp;
    panel->mouseUp(up);
    EXPECT_EQ(host->toggles, 0);
    EXPECT_EQ(host->config->soloInspectorPosition(), dropCode(panel->frame(), {1000, 800}));
    EXPECT_EQ(host->config->soloInspectorPosition() % 10, 2);  // dropped at the bottom
    // The next placement moves it to the place of the stored code.
    view->placeInspector();
    EXPECT_EQ(panel->frame().minY(), 10);
    host->config->setSoloInspectorPosition(0);
}

TEST_F(PictureInspectorTest, AReplacedFileIsListedAfreshOnceItsReloadCompletes) {
    namespace fs = std::filesystem;
    const std::string shown = fx::scratchFolder() + "/shown.jpg";
    fs::copy_file(fx::fixture("exif-south-west.jpg"), shown);
    show(shown);
    view->showInspector();
    ASSERT_TRUE(view->picInspector()->mapView());
    const auto oldSize = value("Pixel Size");
    // Saved over by another program: a new file renamed over the shown one.
    fs::copy_file(gm::solo::testing::soloFixture("large.jpg"), shown + ".new");
    fs::rename(shown + ".new", shown);
    auto ref = view->imageRef();
    int changes = 0;
    auto delegate = std::make_shared<gm::solo::testing::FakeDelegate>();
    view->setSoloDelegate(delegate);
    ref->reload();  // what the file watcher does
    ASSERT_TRUE(gm::platform::runMainUntil([&] { return delegate->pictureChanges > changes; }, 30));
    changes = delegate->pictureChanges;
    const std::string bytes =
        fileSizeText(fs::file_size(gm::solo::testing::soloFixture("large.jpg")));
    ASSERT_NE(bytes, fileSizeText(fs::file_size(fx::fixture("exif-south-west.jpg"))));
    EXPECT_EQ(value("File Size"), bytes);
    EXPECT_NE(value("Pixel Size"), oldSize);
    EXPECT_EQ(value("Pixel Size"), "1600 \u2715 1200");
    EXPECT_EQ(value("Camera"), std::nullopt);
    EXPECT_FALSE(view->picInspector()->mapView());
    // Hidden and shown again, it lists the new file too.
    view->hideInspector();
    view->showInspector();
    EXPECT_EQ(value("File Size"), bytes);
    EXPECT_EQ(value("Camera"), std::nullopt);
    EXPECT_FALSE(view->picInspector()->mapView());
}

TEST_F(PictureInspectorTest, ANameWithLineBreaksStaysOnItsOneLine) {
    namespace fs = std::filesystem;
    const std::string folder = fx::scratchFolder() + "/trip\nday one";
    fs::create_directory(folder);
    const std::string shown = folder + "/beach\r\nat noon.jpg";
    fs::copy_file(fx::fixture("plain.jpg"), shown);
    show(shown);
    view->showInspector();
    auto panel = view->picInspector();
    EXPECT_EQ(panel->nameText(), "beach\u21B5at noon.jpg");
    const auto path = value("Path");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->find('\n'), std::string::npos);
    EXPECT_NE(path->find("trip\u21B5day one"), std::string::npos);
    // The name is one line high, inside its 35-point line and clear of the rows.
    const auto& label = panel->nameLabel();
    EXPECT_EQ(label->textSize().height, std::ceil(label->font().measure("beach").height));
    EXPECT_LE(label->textSize().height + 12, PictureInspector::kNameHeight);
    // Every row shows one line.
    for (const auto& row : panel->tableView()->rows()) {
        auto* shownValue = dynamic_cast<gm::platform::TextField*>(row->cells()[2]->view().get());
        ASSERT_TRUE(shownValue);
        EXPECT_EQ(shownValue->stringValue().find('\n'), std::string::npos);
        EXPECT_EQ(shownValue->stringValue().find('\r'), std::string::npos);
    }
}

}  // namespace

namespace {

// The rows holding ink (alpha over half) in columns [from, to] of an image: their height.
int inkHeight(const gm::platform::Image& image, int from, int to) {
    int top = image.height(), bottom = -1;
    for (int x = std::max(from, 0); x <= to && x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if ((image.pixel(x, y) >> 24) <= 128) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return bottom < top ? 0 : bottom - top + 1;
}

// The last column holding ink, -1 without any.
int lastInkColumn(const gm::platform::Image& image) {
    for (int x = image.width(); x-- > 0;) {
        if (inkHeight(image, x, x) > 0) return x;
    }
    return -1;
}

}  // namespace

// A value wider than the panel at its widest ends in an ellipsis (low dots) rather than in a
// tall letter cut through.
TEST_F(PictureInspectorTest, AValuePastThePanelsWidestEndsInAnEllipsis) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / std::string(90, 'M');
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(fx::fixture("exif-south-west.jpg"), folder / "a.jpg",
                               std::filesystem::copy_options::overwrite_existing);
    show((folder / "a.jpg").string());
    view->showInspector();
    auto panel = view->picInspector();
    EXPECT_EQ(panel->frame().width(), 500);
    auto* path = valueField("Path");
    ASSERT_TRUE(path);

    const auto shots = std::filesystem::path(GM_TEST_BINARY_DIR) / "screenshots" / "solo";
    std::filesystem::create_directories(shots);
    gm::icons::tools::writePng(gm::platform::renderView(*panel, 1),
                               (shots / "inspector-long-value.png").string());
    const auto text = gm::platform::renderView(*path, 1);
    const int last = lastInkColumn(text);
    ASSERT_GT(last, 0);
    EXPECT_GT(inkHeight(text, 0, last), 6);
    EXPECT_LE(inkHeight(text, last - 2, last), 3);
}
