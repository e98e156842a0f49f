// SPDX-License-Identifier: MIT
// The widget gallery's content, section by section, each at its own place of a flipped view.

#include "gallery/gallery_content.h"

#include "foundation/fonts.h"
#include "gallery/gallery_core_widgets.h"
#include "icons/icons.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"
#include "widgets/button.h"
#include "widgets/button_group.h"
#include "widgets/cover_view.h"
#include "widgets/empty_background_layer.h"
#include "widgets/label_layer.h"
#include "widgets/label_view.h"
#include "widgets/line_layer.h"
#include "widgets/prompt_manager.h"
#include "widgets/scroll_view.h"

namespace gm::widgets::gallery {
namespace {

using icons::Icons;
using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;

// Fills a single flipped root view with hand-placed sections and forces each widget into the state
// it has to show, since no pointer moves over it. Each section function takes the y of its heading
// and starts its widgets 24 below it; nothing measures the section above, so the offsets in
// makeGallery have to leave room. The button and button group sections also record probes: root
// coordinates paired with the accent colour expected there. A probe is taken once its widget is
// under the root and has its final frame, because the point is converted through the view tree.
constexpr double kLeft = 20;
constexpr double kPromptShown = 1e9;  // seconds: the gallery's prompts never go away

// Counts y from the top, so section offsets and probe points read as distances down from the
// top-left corner. The scroll view's document uses it too, which puts row 1 at the top.
class FlippedView : public View {
  public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// A section heading at the top-left point (flipped root coordinates).
void heading(View& root, const std::string& text, double y, double x = kLeft) {
    auto label = LabelLayer::make(
        {}, text, true,
        Style(Style::Init{.font = platform::Font::system(13, platform::FontWeight::semibold)}));
    // The label keeps the size it got from make; just its origin moves.
    label->setFrame({{x, y}, label->frame().size});
    root.layer()->addSublayer(label);
}

// A framed box (a view) for widgets that need a host of their own.
std::shared_ptr<View> box(View& root, const Rect& frame, Color background) {
    auto view = std::make_shared<View>(frame);
    view->layer()->setBackgroundColor(background);
    view->layer()->setCornerRadius(6);
    // Cuts off at the rounded edge whatever is drawn inside, so a cover or a prompt cannot spill
    // into the next section.
    view->layer()->setMasksToBounds(true);
    root.addSubview(view);
    return view;
}

Style boxed() {
    return Style(Style::Init{.font = platform::Font::system(13),
                             .alignment = platform::TextAlignment::left,
                             .edge = Style::Edge::all(6),
                             .background = Color::gray(0.85),
                             .radius = 4});
}

void labels(Gallery& g, double y) {
    View& root = *g.root;
    heading(root, "Labels", y);
    // An empty icon or an absent text leaves that part out, so the rows cover text alone, both
    // together and an icon alone.
    const std::pair<LabelIcon, std::optional<std::string>> rows[] = {
        {{}, "Text only"},
        {Icons::folder(), "Folder with an icon"},
        {Icons::picture(), std::nullopt},
        {Icons::trash(), "A long name that does not fit its box.jpg"},
    };
    double x = kLeft;
    for (const auto& [icon, text] : rows) {
        auto label = LabelLayer::make(icon, text, true, boxed());
        // Picks out the last row: its text has 41 characters, the folder's 19. The test for a text
        // comes first because the picture row has none to measure.
        if (text && text->size() > 30) {
            // Auto-sizing goes off before the narrow frame is set, so the label does not return to
            // the width of its text; refresh comes last, with the 170 width in place.
            label->setAutoSizeToFit(false);
            label->setFrame({x, y + 24, 170, label->frame().height()});
            label->refresh();
        } else {
            label->setFrame({{x, y + 24}, label->frame().size});
        }
        root.layer()->addSublayer(label);
        if (!g.sampleLabel) g.sampleLabel = label;
        // Read after any resizing, so the next label starts 16 past the real edge: a label 100
        // wide moves x by 116.
        x += label->frame().width() + 16;
    }
}

// Widgets know points in their own space, while probes count from the root's top-left corner. The
// view has to be under root already for the conversion to work.
Point pixelOf(const View& view, Point local, const View& root) {
    return view.convertPointToView(local, &root);
}

void buttons(Gallery& g, double y) {
    View& root = *g.root;
    heading(root, "Buttons", y);
    const char* names[] = {"Normal", "Hover", "Pressed", "On", "Disabled"};
    double x = kLeft;
    for (int i = 0; i < 5; ++i) {
        auto button =
            Button::make(Icons::refresh(), names[i], "A tip for " + std::string(names[i]));
        button->setFrameOrigin({x, y + 24});
        root.addSubview(button);
        // The handlers are called by hand with an empty event. No matching exit or mouse-up
        // follows here, so the hover and pressed looks last.
        if (i == 1) button->mouseEntered({});
        if (i == 2) button->mouseDown({});
        if (i == 3) {
            button->setState(ControlState::on);
            // Close to the left edge at half height, the point lies ahead of the icon and caption,
            // where the fill shows.
            const Point p = pixelOf(*button, {3, button->bounds().height() / 2}, root);
            // The casts drop the fraction, so 97.5 is recorded as pixel 97.
            g.probes.push_back({"onButton", int(p.x), int(p.y), platform::controlAccentColor()});
        }
        if (i == 4) button->setDisable(true);
        x += button->frame().width() + 12;
    }
    auto iconOnly = Button::make(Icons::trash(), std::nullopt, "Icon only");
    iconOnly->setFrame({x, y + 24, 26, 26});
    root.addSubview(iconOnly);
}

void group(Gallery& g, double y) {
    View& root = *g.root;
    heading(root, "Button group", y);
    // The 10 by 10 size is replaced by sizeToFit, which has to run after the items are added to
    // take them into account.
    auto buttons = std::make_shared<ButtonGroup>(Rect{kLeft, y + 24, 10, 10});
    buttons->addItem(Icons::general(), "General");
    buttons->addItem(Icons::shortcut(), "Shortcut");
    buttons->addItem(Icons::mouse(), "Mouse");
    buttons->sizeToFit();
    // Indexes start at 0, so this selects Shortcut. The probe below reads the same index, and the
    // two have to change together.
    buttons->setSelectedIndex(1);
    root.addSubview(buttons);
    const auto& item = buttons->items()[1];
    const Point p =
        pixelOf(*buttons, {item->frame().minX() + 4, buttons->bounds().height() / 2}, root);
    g.probes.push_back({"selectedItem", int(p.x), int(p.y), platform::controlAccentColor()});

    heading(root, "Static text", y, 420);
    // Sized to its text, as the program's one-line static texts are: one given a narrower
    // size clips it, as the platform's text fields do.
    auto text = LabelView::make("Selectable plain text: <b>not bold</b> & \"quotes\"",
                                platform::Font::system(13), std::nullopt,
                                platform::TextAlignment::left, {420, y + 24});
    // The extra 12 makes up for the padding of 6 on the left and 6 on the right, so the text keeps
    // its full width.
    text->setFrameSize({text->frame().width() + 12, 30});
    text->setPadding(Style::Edge::symmetric(6, 0));
    text->setBackgroundColor(Color::gray(0.9));
    root.addSubview(text);
}

// Three hosts 230 wide with gaps of 12 start at x 20, 262 and 504 and end at 734, short of the
// core widgets' column at 780.
void prompts(View& root, double y) {
    heading(root, "Prompts", y);
    const double w = 230, h = 110;
    auto textHost = box(root, {kLeft, y + 24, w, h}, Color::gray(0.3));
    PromptManager::show(*textHost, Icons::copy(), "Copy Success", kPromptShown);
    auto iconHost = box(root, {kLeft + w + 12, y + 24, w, h}, Color::gray(0.3));
    PromptManager::show(*iconHost, Icons::pin(), std::nullopt, kPromptShown);
    auto errorHost = box(root, {kLeft + 2 * (w + 12), y + 24, w, h}, Color::gray(0.3));
    PromptManager::show(*errorHost, {}, "No Next!", kPromptShown, PromptManager::errorStyle());
}

void coverAndLines(View& root, double y) {
    heading(root, "Cover, line, scroll view", y);
    auto covered = box(root, {kLeft, y + 24, 200, 130}, Color::gray(0.95));
    auto under = Button::make({}, "Covered button");
    under->setFrameOrigin({20, 20});
    covered->addSubview(under);
    CoverView::showCover(*covered, Icons::favorite(), {}, 0.01);

    auto lines = box(root, {kLeft + 212, y + 24, 200, 130}, Color::gray(0.95));
    // Each of the two lines leaves a different position argument unset, the fourth here and the
    // first in the next call.
    LineLayer::make(0, 0, 40, std::nullopt, 1, Color::gray(0.4))->addTo(*lines->layer());
    LineLayer::make(std::nullopt, 30, 0, 0, 2, platform::controlAccentColor())
        ->addTo(*lines->layer());

    auto scroll = std::make_shared<ScrollView>(Rect{kLeft + 424, y + 24, 200, 130});
    scroll->layer()->setBackgroundColor(Color::gray(0.95));
    root.addSubview(scroll);
    // The document is 400 high in a 130 high scroll view, so there is something to scroll. The
    // last row starts at 6 + 13 * 28 = 370 and still fits.
    auto document = std::make_shared<FlippedView>(Rect{0, 0, 200, 400});
    for (int i = 0; i < 14; ++i) {
        auto row = LabelLayer::make({}, "Row " + std::to_string(i + 1) + " of a long list", true,
                                    Style(Style::Init{.font = platform::Font::system(12)}));
        row->setFrame({{8, 6 + i * 28.0}, row->frame().size});
        document->layer()->addSublayer(row);
    }
    scroll->setDocumentView(document);
}

void emptyBackgrounds(View& root, double y) {
    heading(root, "Empty background: at rest, expanded", y);
    const Size size{270, 130};
    for (int i = 0; i < 2; ++i) {
        auto host = box(root, {kLeft + i * (size.width + 12), y + 24, size.width, size.height},
                        Color::gray(0.95));
        auto layer = EmptyBackgroundLayer::make();
        layer->starts = EmptyBackgroundLayer::adaptiveRest();
        layer->ends = EmptyBackgroundLayer::adaptiveSpread();
        // The index doubles as the progress: 0 keeps the first layer at its starts values, 1 takes
        // the second to its ends values, in the order the heading gives.
        layer->progress = i;
        host->layer()->addSublayer(layer);
        layer->layout();
        layer->setNeedsDisplay();
    }
}

}  // namespace

Gallery makeGallery() {
    Gallery g;
    g.root = std::make_shared<FlippedView>(Rect{{0, 0}, kGallerySize});
    // The surface every window of the program shows its controls on, so that looks drawn
    // against it (a group's hovered item) read as they do in the program.
    g.root->layer()->setBackgroundColor(platform::windowBackgroundColor());
    // The offsets depend on the box heights: the prompts end at 220 + 24 + 110 = 354, ahead of the
    // heading at 370, and the last boxes at 540 + 24 + 130 = 694 of 700. A taller section means
    // moving those below it.
    labels(g, 16);
    buttons(g, 84);
    group(g, 150);
    prompts(*g.root, 220);
    coverAndLines(*g.root, 370);
    emptyBackgrounds(*g.root, 540);
    // The column is 180 wide, so it ends at 960 and leaves the same margin of 20 as kLeft.
    addCoreWidgets(g, {780, 16});
    return g;
}

}  // namespace gm::widgets::gallery
