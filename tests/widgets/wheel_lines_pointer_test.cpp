// SPDX-License-Identifier: MIT
// A table in the overflow scroll view, in a shown window, scrolled by wheel notches and touchpad
// pixels at its place on screen.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/windows/window.h"
#include "support/pointer_driver.h"
#include "widgets/scroll_view.h"
#include "widgets/table/table_view.h"

namespace gm::widgets {
namespace {

using platform::Rect;
using testing::at;
using testing::PointerDriver;

class WheelLinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 200; ++i) table->addRow({"row " + std::to_string(i)});
        table->sizeToFit(300);
        scroll->setDocumentView(table);
        window->setContentView(scroll);
        window->makeKeyAndOrderFront();
        PointerDriver::settle();
        ASSERT_TRUE(scroll->needsScroll());
    }
    void TearDown() override {
        QApplication::setWheelScrollLines(3);
        window->close();
        PointerDriver::settle();
    }

    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(Rect(60, 60, 300, 200));
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect(0, 0, 300, 200));
    std::shared_ptr<TableView> table = std::make_shared<TableView>();
    PointerDriver pointer;
};

// A notch scrolls the desktop's lines per notch at 20 points a line, as Qt's own scroll areas
// do; a touchpad scrolls its own pixels, one for one.
TEST_F(WheelLinesTest, ANotchScrollsTheDesktopsLinesAndATouchpadItsPixels) {
    for (const int lines : {3, 1, 5}) {
        QApplication::setWheelScrollLines(lines);
        scroll->scrollTo({0, 0});
        pointer.wheel(at(*scroll), 0, -1);  // toward the user: the rows move up
        EXPECT_EQ(scroll->scrollOffset().y, lines * 20) << lines;
        pointer.wheel(at(*scroll), 0, 1);
        EXPECT_EQ(scroll->scrollOffset().y, 0) << lines;
    }
    pointer.touchpadScroll(at(*scroll), 0, -7);
    EXPECT_EQ(scroll->scrollOffset().y, 7);
    pointer.touchpadScroll(at(*scroll), 0, 3);
    EXPECT_EQ(scroll->scrollOffset().y, 4);
}

}  // namespace
}  // namespace gm::widgets
