// SPDX-License-Identifier: MIT
// The preferences window shown and driven at places on screen: the Shortcut page's key fields
// and scroll bar, the command editor's inputs, and error prompts over the editor panel.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "commands/shortcuts.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/image_file.h"
#include "platform/views/pop_up_button.h"
#include "platform/views/view_host.h"
#include "platform/views/view_snapshot.h"
#include "platform/windows/window.h"
#include "preferences/command_editor_view.h"
#include "preferences/general_preferences_view.h"
#include "preferences/preferences_controller.h"
#include "preferences/shortcut_input.h"
#include "preferences/shortcut_preferences_view.h"
#include "preferences_fixture.h"
#include "support/pointer_driver.h"
#include "widgets/button.h"
#include "widgets/prompt_layer.h"
#include "widgets/scroll_view.h"
#include "widgets/table/table_view.h"

namespace gm::preferences {
namespace {

using commands::ShortcutEntry;
using commands::Shortcuts;
using gm::testing::at;
using gm::testing::atMenuItem;
using gm::testing::PointerDriver;
using gm::testing::Spot;
using platform::Point;
using testing::PreferencesWindowTest;

class PreferencesPointerTest : public PreferencesWindowTest {
  protected:
    ShortcutPreferencesView& page() const {
        return dynamic_cast<ShortcutPreferencesView&>(*controller->rightView());
    }
    std::shared_ptr<ShortcutInput> keyInput(int row) const {
        for (const auto& view : page().table()->rowAt(row)->subviews()) {
            if (auto input = std::dynamic_pointer_cast<ShortcutInput>(view)) return input;
        }
        return nullptr;
    }
    // Opens the command editor for a new row by clicks and turns it to a user script, with the
    // Name field clicked into: the editor, or null when a step did not happen.
    std::shared_ptr<CommandEditorView> openScriptEditor() {
        pointer.click(at(*page().addBtn()));
        auto editor = page().openEditorView();
        if (!editor) return nullptr;
        PointerDriver::settle();
        pointer.click(at(*editor->customizeBtn()));
        settle();
        if (!editor->nameInput()) return nullptr;
        pointer.click(at(*editor->nameInput()));
        return editor;
    }
    // Whether a prompt lies on the view's layer.
    static bool holdsPrompt(const platform::View& view) {
        const auto& sublayers = view.layer()->sublayers();
        return std::any_of(sublayers.begin(), sublayers.end(), [](const auto& layer) {
            return std::dynamic_pointer_cast<widgets::PromptLayer>(layer) != nullptr;
        });
    }
};

// A click in a row's key field gives it the keyboard, and the next combination is captured.
TEST_F(PreferencesPointerTest, AClickOnAKeyFieldCapturesTheNextCombination) {
    Shortcuts::setUserShortcuts({{"Zoom In", ""}, {"Zoom Out", ""}});
    open();
    const auto input = keyInput(1);
    ASSERT_TRUE(input);
    pointer.click(at(*input));
    EXPECT_TRUE(input->isFocused());
    pointer.keys("Ctrl+Shift+U");
    EXPECT_FALSE(input->shortcutText().empty());
    EXPECT_EQ(Shortcuts::userShortcuts()[1].key, input->shortcutText());
    EXPECT_EQ(Shortcuts::userShortcuts()[0].key, "");
}

// Keys pressed into a key field: a PC keyboard's keys in the places of the help key and of F13
// to F15 record those signs, keypad Enter its own, and a key that names nothing (a volume key)
// leaves the field and the binding as they were, as a modifier alone does.
TEST_F(PreferencesPointerTest, KeyFieldsRecordTheKeysThatNameOne) {
    Shortcuts::setUserShortcuts({{"Zoom In", "+"}});
    open();
    const struct {
        const char* keys;
        const char* text;
        const char* shown;
    } cases[] = {
        {"Ins", "?\u20DD", "Ins"},
        {"Print", "F13", "F13"},
        {"ScrollLock", "F14", "F14"},
        {"Pause", "F15", "F15"},
        {"Num+Enter", "⌤", "Enter"},
        {"Ctrl+Ins", "⌘?\u20DD", "Ctrl+Ins"},
        {"Volume Up", "⌘?\u20DD", "Ctrl+Ins"},
        {"Volume Mute", "⌘?\u20DD", "Ctrl+Ins"},
        {"Ctrl+Volume Down", "⌘?\u20DD", "Ctrl+Ins"},
    };
    const auto input = keyInput(0);
    ASSERT_TRUE(input);
    pointer.click(at(*input));
    for (const auto& c : cases) {
        pointer.keys(c.keys);
        EXPECT_EQ(input->shortcutText(), c.text) << c.keys;
        EXPECT_EQ(input->string(), c.shown) << c.keys;
        EXPECT_EQ(Shortcuts::userShortcuts()[0].key, c.text) << c.keys;
    }
    pointer.loneModifier(Qt::Key_Control);
    EXPECT_EQ(input->shortcutText(), "⌘?\u20DD");

    auto editor = openScriptEditor();
    ASSERT_TRUE(editor);
    pointer.click(at(*editor->keyInput()));
    for (const auto& c : cases) {
        pointer.keys(c.keys);
        EXPECT_EQ(editor->keyInput()->shortcutText(), c.text) << c.keys;
    }
}

// In the command editor, a click on the Name field and on the Key field puts the keyboard
// there, not in the script.
TEST_F(PreferencesPointerTest, TheEditorsNameAndKeyFieldsTakeTheKeyboardWhenClicked) {
    open();
    auto editor = openScriptEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->nameInput()->isFocused());
    pointer.type("tidy");
    EXPECT_EQ(editor->nameInput()->string(), "tidy");
    pointer.click(at(*editor->keyInput()));
    EXPECT_TRUE(editor->keyInput()->isFocused());
    pointer.keys("Ctrl+Shift+Y");
    EXPECT_FALSE(editor->keyInput()->shortcutText().empty());
    EXPECT_EQ(editor->nameInput()->string(), "tidy");
}

// A check that fails shows its message above the cover and the editor panel.
TEST_F(PreferencesPointerTest, AnErrorPromptLiesAboveTheCoverAndTheEditor) {
    open();
    pointer.click(at(*page().addBtn()));
    auto editor = page().openEditorView();
    ASSERT_TRUE(editor);
    PointerDriver::settle();
    pointer.click(at(*editor->customizeBtn()));
    settle();
    pointer.click(at(*editor->okBtn()));  // no name: "Missing command name!"
    ASSERT_TRUE(page().openEditorView());
    const auto& subviews = controller->window()->contentView()->subviews();
    const auto holder = std::find_if(subviews.begin(), subviews.end(),
                                     [](const auto& view) { return holdsPrompt(*view); });
    ASSERT_NE(holder, subviews.end()) << "the prompt is drawn under every subview";
    const auto panel = std::find(subviews.begin(), subviews.end(), editor);
    ASSERT_NE(panel, subviews.end());
    EXPECT_GT(holder - subviews.begin(), panel - subviews.begin());
    EXPECT_EQ(*holder, subviews.back());
}

// The editor that a double click on a row opens closes by its own Cancel and OK buttons; each
// is taken away by its own click, with the editor it sits in.
TEST_F(PreferencesPointerTest, TheRowEditorsCancelAndOkCloseIt) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Shortcuts::setUserShortcuts({{"Zoom In", "⌘="}});
        open();
        const auto row = page().table()->rowAt(0);
        pointer.doubleClick(at(*row, Point{40, row->bounds().midY()}));
        PointerDriver::settle();
        std::weak_ptr<CommandEditorView> editor = page().openEditorView();
        ASSERT_FALSE(editor.expired()) << "a double click on the row opens its editor";
        const auto spot = at(ok ? *editor.lock()->okBtn() : *editor.lock()->cancelBtn());
        pointer.click(spot);
        EXPECT_FALSE(controller->panelHolder());
        PointerDriver::settle();
        EXPECT_TRUE(editor.expired());
        EXPECT_EQ(Shortcuts::userShortcuts()[0].key, "⌘=");
        controller->window()->close();
        controller.reset();
    }
}

// The header strip's close button closes the window; the pointer over it shows its cross.
TEST_F(PreferencesPointerTest, TheCloseButtonClosesTheWindowAndMarksItselfUnderThePointer) {
    open();
    bool closed = false;
    controller->onClose = [&closed] { closed = true; };
    const auto& bar = *controller->titleBar();
    const auto dot = bar.buttonRect(0);
    const auto spot = at(bar, Point{dot.midX(), dot.midY()});
    EXPECT_FALSE(bar.isHovered());
    pointer.move(spot);
    EXPECT_TRUE(bar.isHovered());
    pointer.click(spot);
    PointerDriver::settle();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(controller->window()->isVisible());
}

// Where no window manager takes the desktop's move (as under the offscreen platform), a drag of
// the window's header, on either side of the page switch and beside the close button, moves the
// window with the pointer; the key field that held the keyboard keeps it.
TEST_F(PreferencesPointerTest, ADragOfTheHeaderMovesTheWindowAndLeavesTheKeyboardWhereItWas) {
    open();
    const auto input = keyInput(1);
    ASSERT_TRUE(input);
    pointer.click(at(*input));
    ASSERT_TRUE(input->isFocused());
    const auto& window = *controller->window();
    const double top = window.frame().height() - 16;
    const double besideCloseButton = controller->titleBar()->buttonRect(0).maxX() + 3;
    const struct {
        const char* name;
        double x;  // points from the window's left edge
    } cases[] = {
        {"over the side bar", 100},
        {"right of the page switch", 570},
        {"beside the close button", besideCloseButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Rect before = window.frame();
        pointer.handDrag(at(window, Point{c.x, top}), 40, 30);
        PointerDriver::settle();
        EXPECT_EQ(window.frame().x() - before.x(), 40);
        EXPECT_EQ(window.frame().y() - before.y(), -30);
        EXPECT_TRUE(input->isFocused());
        controller->window()->setFrame(before);
    }
}

// Esc closes the open editor panel first, with its Name field holding the keyboard, and the
// window at the next press.
TEST_F(PreferencesPointerTest, EscClosesTheEditorPanelFirstThenTheWindow) {
    open();
    bool closed = false;
    controller->onClose = [&closed] { closed = true; };
    auto editor = openScriptEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->nameInput()->isFocused());
    editor.reset();
    pointer.keys("Esc");
    PointerDriver::settle();
    EXPECT_FALSE(controller->panelHolder());
    EXPECT_FALSE(page().openEditorView());
    EXPECT_FALSE(closed);
    pointer.keys("Esc");
    PointerDriver::settle();
    EXPECT_TRUE(closed);
}

// A key field that holds the keyboard records Esc like any other key: neither the editor
// panel nor the window closes, in a row of the list or in the editor.
TEST_F(PreferencesPointerTest, EscIntoAFocusedKeyFieldIsRecorded) {
    struct Case {
        const char* name;
        bool inEditor;
    };
    for (const Case& c : {Case{"a row's key field", false}, Case{"the editor's key field", true}}) {
        SCOPED_TRACE(c.name);
        Shortcuts::setUserShortcuts({{"Zoom In", "⌘="}});
        open();
        bool closed = false;
        controller->onClose = [&closed] { closed = true; };
        std::shared_ptr<CommandEditorView> editor;
        if (c.inEditor) {
            pointer.click(at(*page().addBtn()));
            editor = page().openEditorView();
            ASSERT_TRUE(editor);
            PointerDriver::settle();
        }
        const std::shared_ptr<ShortcutInput> input = editor ? editor->keyInput() : keyInput(0);
        ASSERT_TRUE(input);
        pointer.click(at(*input));
        ASSERT_TRUE(input->isFocused());
        pointer.keys("Esc");
        PointerDriver::settle();
        EXPECT_EQ(input->shortcutText(), "⎋");
        EXPECT_TRUE(input->isFocused());
        EXPECT_FALSE(closed);
        EXPECT_TRUE(controller->window()->isVisible());
        EXPECT_EQ(page().openEditorView(), editor);
        EXPECT_EQ(Shortcuts::userShortcuts()[0].key, c.inEditor ? "⌘=" : "⎋");
        controller->window()->close();
        controller.reset();
    }
}

// A modifier pressed on its own before the chord it starts leaves the key field's shortcut and
// the stored binding as they were.
TEST_F(PreferencesPointerTest, AModifierAloneInAKeyFieldRecordsNothing) {
    Shortcuts::setUserShortcuts({{"Zoom In", "⌘="}});
    open();
    const std::shared_ptr<ShortcutInput> input = keyInput(0);
    ASSERT_TRUE(input);
    pointer.click(at(*input));
    ASSERT_TRUE(input->isFocused());
    for (const int key : {int(Qt::Key_Control), int(Qt::Key_Shift), int(Qt::Key_Alt),
                          int(Qt::Key_Super_L), int(Qt::Key_CapsLock)}) {
        SCOPED_TRACE(key);
        pointer.loneModifier(key);
        PointerDriver::settle();
        EXPECT_EQ(input->shortcutText(), "⌘=");
        EXPECT_EQ(Shortcuts::userShortcuts()[0].key, "⌘=");
    }
    // The chord that follows is recorded.
    pointer.keys("Ctrl+Shift+U");
    PointerDriver::settle();
    EXPECT_EQ(input->shortcutText(), "⇧⌘U");
    controller->window()->close();
    controller.reset();
}

// Clearing a row's key with its clear button, beside a stored row kept unread (its key could
// not be read), keeps the user command that row names, and its script.
TEST_F(PreferencesPointerTest, ClearingAKeyKeepsTheCommandOfARowKeptUnread) {
    using platform::SettingList;
    auto& store = platform::SettingsStore::standard();
    store.set("userShortcuts",
              SettingList{SettingList{"Zoom In", "z"},
                          SettingList{"MyScript", platform::SettingUnreadable{R"({"int":"x"})"}},
                          SettingList{"Other", "o"}});
    store.set("userCommands", SettingList{SettingList{"MyScript", "echo mine"},
                                          SettingList{"Other", "echo other"}});
    Shortcuts::forgetBindings();
    commands::Command::forgetUserCommands();
    open();
    const auto input = keyInput(0);
    ASSERT_TRUE(input && input->cancelButton());
    const platform::Rect clear = input->cancelButton()->frame();
    pointer.click(at(*input, Point{clear.midX(), clear.midY()}));
    EXPECT_EQ(Shortcuts::userShortcuts()[0], (ShortcutEntry{"Zoom In", ""}));
    commands::Command::forgetUserCommands();
    const auto& kept = commands::Command::userCommands();
    ASSERT_TRUE(kept.contains("MyScript"));
    EXPECT_EQ(kept.at("MyScript")->code(), "echo mine");
    EXPECT_TRUE(kept.contains("Other"));
}

// A right click on a key field, a row's or the command editor's, opens no text menu (whose
// Paste would show text that the row never stores): the field keeps its key, still holds the
// keyboard and records the next combination.
TEST_F(PreferencesPointerTest, ARightClickOnAKeyFieldOpensNoTextMenu) {
    Shortcuts::setUserShortcuts({{"Zoom In", "⌘="}});
    open();
    QApplication::clipboard()->setText("hello");
    for (const bool inEditor : {false, true}) {
        SCOPED_TRACE(inEditor ? "the editor's" : "the row's");
        if (inEditor) {
            pointer.click(at(*page().addBtn()));
            PointerDriver::settle();
        }
        const auto editor = page().openEditorView();
        const auto input = inEditor && editor ? editor->keyInput() : keyInput(0);
        ASSERT_TRUE(input);
        pointer.click(at(*input));
        const std::string shown = input->string();
        bool menuShown = false;
        // A menu that opened runs its own loop: its Paste is chosen from there.
        pointer.whenMenuShown(
            [&] {
                menuShown = true;
                for (const char* paste : {"&Paste\tCtrl+V", "&Paste"}) {
                    if (const Spot item = atMenuItem(paste); item.surface) pointer.click(item);
                }
            },
            2000, 300);
        pointer.click(at(*input), gm::testing::MouseButton::right);
        PointerDriver::settle(400);
        EXPECT_FALSE(menuShown);
        EXPECT_EQ(input->string(), shown);
        EXPECT_TRUE(input->isFocused());
        pointer.keys("Ctrl+Shift+Y");
        EXPECT_EQ(input->shortcutText(), "⇧⌘Y");
        if (!inEditor) {
            EXPECT_EQ(Shortcuts::userShortcuts()[0].key, "⇧⌘Y");
        }
    }
}

// The horizontal span, in the view's points, of the dark (text) pixels drawn in a box of the
// view given by its left edge, its top's distance from the view's top and its size; none when
// the box holds no such pixel.
std::optional<std::pair<double, double>> darkSpan(const platform::View& view, double left,
                                                  double top, platform::Size size) {
    const QImage image = view.host()->window()->grab().toImage();
    const double scale = image.devicePixelRatio();
    const double boxTop = view.bounds().height() - top;
    std::optional<std::pair<double, double>> span;
    for (double x = left; x < left + size.width; x += 0.5) {
        for (double y = boxTop - size.height; y < boxTop; y += 0.5) {
            const auto spot = at(view, Point{x, y});
            const QColor pixel = image.pixelColor(int(spot.x * scale), int(spot.y * scale));
            if (pixel.lightnessF() > 0.5) continue;
            span = span ? std::pair{std::min(span->first, x), std::max(span->second, x)}
                        : std::pair{x, x};
        }
    }
    return span;
}

// The editor's "Command:" and "Key:" stand flush right in their 80-point boxes, against the
// fields beside them.
TEST_F(PreferencesPointerTest, TheEditorsLabelsStandFlushRight) {
    open();
    pointer.click(at(*page().addBtn()));
    const auto editor = page().openEditorView();
    ASSERT_TRUE(editor);
    PointerDriver::settle();
    for (const double top : {20.0, 60.0}) {
        SCOPED_TRACE(top);
        const auto span = darkSpan(*editor, 10, top, {80, 22});
        ASSERT_TRUE(span) << "the label shows its text";
        EXPECT_GT(span->second, 90 - 5) << "the text ends at the box's right edge";
        EXPECT_GT(span->first, 10 + 10) << "the text leaves room at the box's left";
    }
}

// The brightness of the scroll view's right-edge scroller `fromTop` points below its top, as
// drawn.
double scrollerShade(const widgets::ScrollView& scroll, double fromTop) {
    const platform::Rect b = scroll.bounds();
    const auto spot = at(scroll, Point{b.maxX() - 5, b.maxY() - fromTop});
    const QImage image = scroll.host()->window()->grab().toImage();
    return image.pixelColor(static_cast<int>(spot.x), static_cast<int>(spot.y)).lightnessF();
}

// The scroll bar's thumb reads as the moving part: darker than its track, at the top while the
// list is at the top, and dragging it down shows later rows.
TEST_F(PreferencesPointerTest, TheShortcutScrollBarsThumbFollowsTheList) {
    std::vector<ShortcutEntry> many;
    for (int i = 0; i < 40; ++i) many.push_back({"Zoom In", ""});
    Shortcuts::setUserShortcuts(many);
    open();
    const auto& scroll = *page().scrollView();
    ASSERT_TRUE(scroll.hasVerticalScroller());
    EXPECT_EQ(scroll.scrollOffset().y, 0);
    const platform::Rect b = scroll.bounds();
    EXPECT_LT(scrollerShade(scroll, 30), scrollerShade(scroll, b.height() - 30))
        << "the thumb at the top is drawn darker than the track below it";
    const auto thumb = at(scroll, Point{b.maxX() - 5, b.maxY() - 30});
    pointer.drag(thumb, {thumb.surface, thumb.x, thumb.y + 60}, 4);
    EXPECT_GT(scroll.scrollOffset().y, 60);
    pointer.drag({thumb.surface, thumb.x, thumb.y + 60}, {thumb.surface, thumb.x, thumb.y + 400},
                 4);
    EXPECT_GT(scrollerShade(scroll, 30), scrollerShade(scroll, b.height() - 30))
        << "at the end of the list the thumb is at the bottom";
}

// The columns of `rect` (points of `view`) in which the rendered window shows any mark that
// stands out from the colour at the rect's top-left corner: the first and the last, in points.
std::pair<double, double> inkColumns(const platform::Image& image, double scale,
                                     const platform::View& content, const platform::View& view,
                                     platform::Rect rect) {
    rect = view.convertRectToView(rect, &content);
    const double top = content.isFlipped() ? rect.minY() : content.bounds().height() - rect.maxY();
    const auto channelSum = [&](int x, int y) {
        const std::uint32_t argb = image.pixel(x, y);
        return int((argb >> 16) & 0xff) + int((argb >> 8) & 0xff) + int(argb & 0xff);
    };
    const int x0 = int(rect.minX() * scale);
    const int x1 = int(rect.maxX() * scale);
    const int y0 = int(top * scale);
    const int y1 = int((top + rect.height()) * scale);
    const int ground = channelSum(x0, y0);
    int first = x1;
    int last = x0 - 1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (std::abs(channelSum(x, y) - ground) < 120) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return {first / scale, (last + 1) / scale};
}

// Dragged to its right end, the memory slider shows the machine's whole memory as its value
// text, uncut, on machines whose memory reads narrow or wide; the value stays centred under
// the bar and clear of the tick titles.
TEST_F(PreferencesPointerTest, TheMemoryValueShowsWholeAtTheTopStop) {
    struct Machine {
        std::uint64_t mebibytes;
        const char* top;
    };
    for (const Machine machine :
         {Machine{24064, "23.5GB"}, Machine{1024512, "1000.5GB"}, Machine{8192, "8GB"}}) {
        SCOPED_TRACE(machine.top);
        clearSettings();
        open(PreferencesController::Page::General, machine.mebibytes * foundation::megabyte);
        const auto& general = dynamic_cast<GeneralPreferencesView&>(*controller->rightView());
        const widgets::SliderView& slider = *general.memorySlider();
        const platform::Slider& bar = *slider.slider();
        const platform::Rect track = bar.bounds();
        const double knob = track.minX() + track.width() * bar.doubleValue() / bar.maxValue();
        pointer.drag(at(bar, Point{knob, track.midY()}),
                     at(bar, Point{track.maxX() + 5, track.midY()}));
        settle();
        EXPECT_EQ(bar.doubleValue(), bar.maxValue());
        EXPECT_EQ(slider.valueText(), machine.top);

        const auto& content = *controller->window()->contentView();
        constexpr double kScale = 2;
        const platform::Image image = platform::renderView(content, kScale);
        if (const char* dir = std::getenv("GM_SCREENSHOT_DIR"); dir && *dir) {
            platform::writePng(image, std::string(dir) + "/general_memory_top_" +
                                          std::to_string(machine.mebibytes) + ".png");
        }
        const platform::Rect label = slider.valueLabel()->frame();
        const auto [inkStart, inkEnd] = inkColumns(image, kScale, content, slider, label);
        const double whole = foundation::systemFont14().width(machine.top);
        EXPECT_GE(inkEnd - inkStart, whole - 3) << "the value is cut";
        EXPECT_GT(inkStart, slider.convertRectToView(label, &content).minX());
        EXPECT_NEAR(label.midX(), slider.bounds().midX(), 0.5);
        for (const auto& tick : slider.tickLabels()) {
            const platform::Rect title = tick->frame();
            EXPECT_TRUE(title.maxX() <= label.minX() || title.minX() >= label.maxX())
                << *tick->text();
        }
        controller->window()->close();
        controller.reset();
    }
}

// A user command named with 3,000 characters: the editor's list of commands, opened by a
// click, stays narrow and shows the name cut in its middle, while the item keeps it whole.
TEST_F(PreferencesPointerTest, TheEditorsCommandListCutsAVeryLongNameInTheMiddle) {
    const std::string name = "Start " + std::string(2990, 'm') + " end";
    ASSERT_EQ(name.size(), 3000u);
    commands::Command::addUserCommand(name, "true");
    open();
    pointer.click(at(*page().addBtn()));
    auto editor = page().openEditorView();
    ASSERT_TRUE(editor && editor->cmdSelector());
    PointerDriver::settle();
    const platform::PopUpButton& selector = *editor->cmdSelector();
    const int last = selector.numberOfItems() - 1;
    EXPECT_EQ(selector.titleOfItem(last), name);
    pointer.click(at(selector));
    PointerDriver::settle(100);
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_TRUE(list) << "the list did not open";
    if (const char* dir = std::getenv("GM_SCREENSHOT_DIR"); dir && *dir) {
        list->grab().save(QString(dir) + "/command_list_long_name.png");
    }
    EXPECT_LE(list->width(), 500);
    pointer.keys("Esc");
    PointerDriver::settle();
    EXPECT_FALSE(QApplication::activePopupWidget());
}

}  // namespace
}  // namespace gm::preferences
