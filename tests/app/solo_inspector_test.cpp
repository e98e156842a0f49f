// SPDX-License-Identifier: MIT
// The inspector panel of a window stepping from one picture to a broken one: the window fits the
// broken face, and the panel sits at its stored place in the smaller view with the facts a file
// that gives no picture has.

#include <gtest/gtest.h>

#include <fstream>

#include "app/picture_body.h"
#include "app_test_support.h"
#include "platform/views/text_field.h"
#include "solo/picture_inspector.h"
#include "solo/satellite_placement.h"
#include "solo/solo_view.h"
#include "sources/scanner_pool.h"
#include "widgets/table/table_cell.h"
#include "widgets/table/table_row.h"

using namespace gm::app;
using namespace gm::app::testing;
using gm::foundation::ScannerSortKey;

namespace {

struct BrokenAfter {
    const char* what;
    int width;  // of the picture shown before the broken one
    int height;
    std::int64_t code;  // the panel's stored place
};

void PrintTo(const BrokenAfter& c, std::ostream* os) {
    *os << c.what;
}

class SoloInspectorTest : public ::testing::TestWithParam<BrokenAfter> {
  protected:
    WindowFixture fixture;
};

TEST_P(SoloInspectorTest, ThePanelSitsAtItsPlaceOverABrokenPicture) {
    const BrokenAfter c = GetParam();
    const std::string name =
        "inspector-" + std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string folder = pictureFolder(name, 1, c.width, c.height);
    const std::string broken = folder + "/1.png";
    std::ofstream(broken) << "garbage";
    const auto list = gm::sources::ScannerPool::listScanner({folder + "/0.png", broken}, nullptr,
                                                            ScannerSortKey::name);
    fixture.owner->inspector = true;
    fixture.owner->settings.setSoloInspectorPosition(c.code);
    PictureWindow& window = *fixture.window;
    showSettled(window, Shows::picture, list, picture(folder + "/0.png"));
    showSettled(window, Shows::picture, list, picture(broken));

    const auto solo = window.picBody()->soloView();
    ASSERT_TRUE(solo->isBad());
    const auto panel = solo->picInspector();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview().get(), solo.get());
    const gm::platform::Rect bounds = solo->bounds();
    EXPECT_EQ(panel->frame(), gm::solo::inspectorRect(c.code, bounds.size, panel->frame().size))
        << "view " << bounds.width() << " x " << bounds.height();
    EXPECT_EQ(panel->nameText(), "1.png");
    std::vector<std::string> labels;
    for (const auto& row : panel->tableView()->rows()) {
        auto* label = dynamic_cast<gm::platform::TextField*>(row->cells()[0]->view().get());
        labels.push_back(label ? label->stringValue() : "(no label)");
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Path", "File Size"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, SoloInspectorTest,
                         ::testing::Values(BrokenAfter{"LargerPictureTopRight", 3000, 2000, 0},
                                           BrokenAfter{"LargerPictureCentred", 3000, 2000, 11},
                                           BrokenAfter{"PictureOfTheFacesSize", 200, 200, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
