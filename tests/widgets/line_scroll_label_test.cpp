// SPDX-License-Identifier: MIT
// The line layer's pins, the overflow scroll view's scrollers and wheel hand-on, and the static
// text view's drawing rect.

#include <gtest/gtest.h>

#include "widget_test_support.h"
#include "widgets/label_view.h"
#include "widgets/line_layer.h"
#include "widgets/scroll_view.h"

using namespace gm::widgets;
using gm::platform::Color;
using gm::platform::Event;
using gm::platform::EventType;
using gm::platform::Rect;
using gm::platform::Size;
using gm::platform::View;

namespace {

// Checks three widgets whose geometry follows something else. A LineLayer takes its frame from its
// pins and its superlayer, a ScrollView decides on scrollers from its own size and its document's,
// and a LabelView computes its text rect from settings held by its cell. Most checks change one
// side, such as the host's frame or the document's size, and then read the other without asking
// for a layout. The helpers in between build wheel events and count those that the scroll view
// leaves to its superview.
TEST(LineLayer, StretchesBetweenTwoPinsAndFollowsItsSuperlayer) {
    auto host = std::make_shared<gm::platform::Layer>();
    host->setFrame({0, 0, 200, 100});
    auto line = LineLayer::make(0, 0, 60, std::nullopt, 1, Color{0, 0, 0, 1});
    // Without a superlayer there is nothing to stretch between, so the frame stays empty until
    // `addTo`.
    EXPECT_EQ(line->frame().size, (Size{0, 0}));
    line->addTo(*host);
    // The pin of 60 is measured from the top with y growing upwards: 100 - 60 - 1 = 39. The two
    // zero pins stretch the line over the full 200.
    EXPECT_EQ(line->frame(), (Rect{0, 39, 200, 1}));
    host->setFrame({0, 0, 300, 100});
    EXPECT_EQ(line->frame(), (Rect{0, 39, 300, 1}));
    // `width` is a plain field, so assigning it moves nothing. Setting the position style again,
    // even to the same value, recomputes the frame: y = 100 - 60 - 3 = 37.
    line->width = 3;
    EXPECT_EQ(line->frame().height(), 1);
    line->setPositionStyle(line->positionStyle());
    EXPECT_EQ(line->frame(), (Rect{0, 37, 300, 3}));
}

TEST(LineLayer, WithoutAPositionStyleIsASquareAtItsOrigin) {
    auto line = std::make_shared<LineLayer>();
    line->width = 2;
    line->setFrame({5, 6, 40, 40});
    line->setPositionStyle(std::nullopt);
    // The origin is kept, and both sides become the line's width of 2 in place of the 40 by 40 set
    // before.
    EXPECT_EQ(line->frame(), (Rect{5, 6, 2, 2}));
}

// Stands in as the scroll view's superview and counts the wheel events that reach it.
class WheelCatcher : public View {
  public:
    using View::View;
    int wheels = 0;
    void scrollWheel(const Event&) override { ++wheels; }
};

// A negative `dy` moves towards the end of the document, so it raises the vertical scroll offset.
Event wheel(double dy) {
    Event e;
    e.type = EventType::scrollWheel;
    e.deltaY = dy;
    return e;
}

struct OverflowCase {
    const char* name;
    Size document;
    bool horizontal;
    bool vertical;
};

class ScrollOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(ScrollOverflow, ShowsScrollersOnlyWhereTheDocumentOverflows) {
    const OverflowCase& c = GetParam();
    auto parent = std::make_shared<WheelCatcher>(Rect{0, 0, 300, 300});
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 100, 100});
    parent->addSubview(scroll);
    // Narrower than the scroll view on purpose: setting it as the document must widen it to 100.
    auto doc = std::make_shared<View>(Rect{0, 0, 50, 50});
    scroll->setDocumentView(doc);
    EXPECT_EQ(doc->frame().width(), 100);
    // Resized after it was installed, so the scrollers can only be right if the scroll view
    // watches its document. A document of exactly 100 by 100 needs none; one point more in height
    // needs the vertical one.
    doc->setFrameSize(c.document);
    EXPECT_EQ(scroll->hasHorizontalScroller(), c.horizontal);
    EXPECT_EQ(scroll->hasVerticalScroller(), c.vertical);
    scroll->scrollWheel(wheel(-1));
    // Overflow in either direction keeps the event from the parent. The "wider" case takes the
    // vertical wheel too, although its vertical offset stays 0.
    const bool overflows = c.horizontal || c.vertical;
    EXPECT_EQ(parent->wheels, overflows ? 0 : 1);
    EXPECT_EQ(scroll->scrollOffset().y > 0, c.vertical);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollOverflow,
                         ::testing::Values(OverflowCase{"exact", {100, 100}, false, false},
                                           OverflowCase{"onePointTaller", {100, 101}, false, true},
                                           OverflowCase{"wider", {150, 100}, true, false},
                                           OverflowCase{"both", {150, 400}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollView, AViewMadeShorterThanItsDocumentGetsItsScroller) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 100, 300});
    auto doc = std::make_shared<View>(Rect{0, 0, 100, 200});
    scroll->setDocumentView(doc);
    EXPECT_FALSE(scroll->needsScroll());
    // Now the view itself changes and the document does not: 200 points of document fit in 300 and
    // 250, but not in 150.
    scroll->setFrameSize({100, 150});
    EXPECT_TRUE(scroll->needsScroll());
    EXPECT_TRUE(scroll->hasVerticalScroller());
    scroll->setFrameSize({100, 250});
    EXPECT_FALSE(scroll->needsScroll());
}

TEST(ScrollView, AReplacedDocumentIsNoLongerObserved) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 100, 100});
    auto first = std::make_shared<View>(Rect{0, 0, 100, 50});
    auto second = std::make_shared<View>(Rect{0, 0, 100, 50});
    scroll->setDocumentView(first);
    scroll->setDocumentView(second);
    // `first` is still held here, so its resize really happens; the scroll view must ignore it,
    // while the same resize of `second` counts.
    first->setFrameSize({100, 500});
    EXPECT_FALSE(scroll->needsScroll());
    second->setFrameSize({100, 500});
    EXPECT_TRUE(scroll->needsScroll());
}

TEST(LabelView, PaddingAndVerticalAlignmentPlaceTheText) {
    auto label = LabelView::make("Text", gm::platform::Font::system(12), std::nullopt,
                                 gm::platform::TextAlignment::left, {}, Size{100, 60});
    const Rect bounds = label->bounds();
    label->setVAlignment(LabelView::TextVAlignment::top);
    EXPECT_EQ(label->textRectForBounds(bounds), bounds);
    label->setPadding({2, 0, 8, 0});
    // The third padding value becomes the offset of 8, and the height is what both leave, 60 - 2 -
    // 8 = 50.
    EXPECT_EQ(label->textRectForBounds(bounds), (Rect{0, 8, 100, 50}));
    // Measured at the full width of 100. Centre adds half of the spare height, 50 - h, to the
    // offset; bottom adds all of it.
    const double h = label->textSize(100).height;
    label->setVAlignment(LabelView::TextVAlignment::center);
    EXPECT_DOUBLE_EQ(label->textRectForBounds(bounds).y(), 8 + (50 - h) / 2);
    label->setVAlignment(LabelView::TextVAlignment::bottom);
    EXPECT_DOUBLE_EQ(label->textRectForBounds(bounds).y(), 8 + 50 - h);
}

TEST(LabelView, AnotherCellReadsTopAndZeroAndStillWraps) {
    auto label = LabelView::make("Text");
    EXPECT_EQ(label->vAlignment(), LabelView::TextVAlignment::center);
    // Alignment and padding depend on the label's own kind of cell. With a plain TextFieldCell the
    // getters fall back to top and zero, and `setPadding` has no effect, while wrapping works with
    // either.
    label->setCell(std::make_shared<TextFieldCell>());
    EXPECT_EQ(label->vAlignment(), LabelView::TextVAlignment::top);
    label->setPadding(Style::Edge::all(4));
    EXPECT_EQ(label->padding(), Style::Edge::zero());
    label->setWraps(true);
    EXPECT_TRUE(label->wraps());
}

TEST(LabelView, FitsItsTextWithoutASizeAndTakesABackgroundWithAColour) {
    auto label = LabelView::make("Some text", std::nullopt, std::nullopt,
                                 gm::platform::TextAlignment::left, {3, 4});
    EXPECT_EQ(label->frame().origin, (gm::platform::Point{3, 4}));
    // A loose lower bound, since the exact width depends on the platform's font.
    EXPECT_GT(label->frame().width(), 20);
    EXPECT_TRUE(label->isSelectable());
    EXPECT_FALSE(label->isEditable());
    label->setBackgroundColor(Color{1, 0, 0, 1});
    EXPECT_TRUE(label->drawsBackground());
    // Clearing the colour also switches the drawing of the background off.
    label->setBackgroundColor(std::nullopt);
    EXPECT_FALSE(label->drawsBackground());
}

}  // namespace
