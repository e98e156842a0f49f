// SPDX-License-Identifier: MIT
// The table of the built-in commands: name, icon and action of each, made at first use.

#include <array>
#include <mutex>

#include "commands/builtin_actions.h"
#include "commands/command.h"

namespace gm::commands {
namespace {

using C = PictureControllerInterface*;
using I = const UserInfo*;
using Fn = Command::Fn;
using W = PictureWindowInterface;

// Calls a controller operation when there is a controller; true either way.
template <class Op>
Fn onController(Op op) {
    // The operation is captured by value because the returned function is stored in a command and
    // outlives this call.
    return [op](C controller, I) {
        if (controller != nullptr) op(*controller);
        return true;
    };
}

// Calls a window operation when there is a controller with a window; true either way.
template <class Op>
Fn onWindow(Op op) {
    // The window is asked for at each run, not when the table is made, since the table knows no
    // controller.
    return [op](C controller, I) {
        W* window = controller != nullptr ? controller->picWindow() : nullptr;
        if (window != nullptr) op(*window);
        return true;
    };
}

// A directory operation's own result; false without a controller.
template <class Op>
Fn directory(Op op) {
    // The && keeps the operation from running on a null controller, and its bool becomes the
    // command's result, so the caller can tell whether the directory changed hands or not.
    return [op](C controller, I) { return controller != nullptr && op(*controller); };
}

// Binds position and size choice when the table is made; the second argument is true for all six
// move commands, which differ only in the other two.
Fn moveTo(WindowPosition position, bool smaller) {
    return onWindow([=](W& window) { window.moveTo(position, true, smaller); });
}

// The key is fixed when the row is built, so the six sort rows share one body.
Fn sortBy(ScannerSortKey key) {
    return onController([key](PictureControllerInterface& c) { c.sort(key); });
}

// Sets one given mode, unlike the "Display Mode" row, which cycles through them.
Fn displayIn(DisplayMode mode) {
    return onController([mode](PictureControllerInterface& c) { c.setDisplayMode(mode); });
}

// Tells make() how to register a row: a placeholder gets neither function nor script, a function
// row uses its fn, and a script row takes its text from moveToDesktopScript() and leaves fn
// unused.
enum class Form { placeholder, function, script };

// One row of the table. The name also becomes the key in the command registry, so two rows with
// the same name would stop the program when the second is made.
struct BuiltinSpec {
    const char* name;
    std::optional<IconId> icon;
    Form form;
    Fn fn;
};

// A row is tied to its Builtin value by position alone: zoomIn is 22, so "Zoom In" must be the row
// with index 22, counted from "None" at 0. Nothing compares the two orders, so keep them in step
// by hand. Renaming a row also changes the text that Command::get() finds it by.
std::vector<BuiltinSpec> makeTable() {
    using P = PictureControllerInterface;
    using K = ScannerSortKey;
    using Pos = WindowPosition;
    // Here `none` means a row without an icon, not the command Builtin::none.
    const auto none = std::nullopt;
    const auto fn = Form::function;
    return {
        {"None", none, Form::placeholder, nullptr},
        {"Open Picture", IconId::folder, fn, actions::openPicture},
        {"Close", IconId::cross, fn, onController([](P& c) { c.close(); })},
        {"Copy Picture", IconId::copy, fn, actions::copyPicture},
        {"Delete", IconId::trash, fn, actions::deleteItems},
        {"Rotate 90°", IconId::rotate, fn, actions::rotate},
        {"Toggle Favorite", IconId::favorite, fn, actions::toggleFavorite},
        {"Favorite", IconId::favorite, fn, actions::favorite},
        {"Cancel Favorite", IconId::cancelFavorite, fn, actions::cancelFavorite},
        {"Open in Finder", IconId::finder, fn, actions::openInFinder},
        {"Open App", IconId::finder, fn, actions::openApp},
        {"Previous Picture", IconId::previous, fn,
         onController([](P& c) { c.showPrevious(AnimateFlags::down); })},
        {"Next Picture", IconId::next, fn,
         onController([](P& c) { c.showNext(AnimateFlags::up); })},
        {"Goto First Picture", IconId::next, fn, onController([](P& c) { c.gotoFirst(); })},
        {"Goto Last Picture", IconId::next, fn, onController([](P& c) { c.gotoLast(); })},
        {"Previous Directory", IconId::previousFolder, fn,
         directory([](P& c) { return c.previousDirectory(AnimateFlags::right); })},
        {"Next Directory", IconId::nextFolder, fn,
         directory([](P& c) { return c.nextDirectory(AnimateFlags::left); })},
        {"Upper Directory", IconId::upper, fn, directory([](P& c) { return c.upperDirectory(); })},
        {"Switch Directory", none, fn, actions::switchDirectory},
        {"Switch Picture", none, fn, actions::switchPicture},
        {"Scale", none, Form::placeholder, nullptr},
        {"Zoom", none, fn, actions::zoom},
        {"Zoom In", IconId::zoomIn, fn, onController([](P& c) { c.zoom(std::nullopt, 0.2); })},
        {"Zoom Out", IconId::zoomOut, fn, onController([](P& c) { c.zoom(std::nullopt, -0.2); })},
        {"Navigation", IconId::navigation, fn, onController([](P& c) { c.toggleNavigation(); })},
        {"Inspector", IconId::inspector, fn, onController([](P& c) { c.toggleInspector(); })},
        {"Show Inspector", none, Form::placeholder, nullptr},
        {"Display Mode", IconId::displayMode, fn, onController([](P& c) { c.cycleDisplayMode(); })},
        {"Solo Display", IconId::soloDisplay, fn, displayIn(DisplayMode::solo)},
        {"Adaptive Display", IconId::displayMode, fn, displayIn(DisplayMode::adaptive)},
        {"Masonry Display", IconId::masonryDisplay, fn, displayIn(DisplayMode::masonry)},
        {"Fixed Window Size", IconId::sizeToFit, fn,
         onController([](P& c) { c.toggleFixedWindowSize(); })},
        {"Switch Size", IconId::sizeToFit, fn, actions::switchSize},
        {"Fit for Picture", IconId::picture, fn, actions::fitForPicture},
        {"Fit for Screen", IconId::magnifier, fn, onWindow([](W& w) { w.fitForScreen(); })},
        {"Pin", IconId::pin, fn, onController([](P& c) { c.togglePin(); })},
        {"Move to Left", IconId::moveLeft, fn, moveTo(Pos::left, false)},
        {"Move to Center", IconId::moveCenter, fn, moveTo(Pos::center, false)},
        {"Move to Right", IconId::moveRight, fn, moveTo(Pos::right, false)},
        {"Move to Left and Smaller", IconId::moveLeftSmaller, fn, moveTo(Pos::left, true)},
        {"Move to Center and Smaller", IconId::moveCenterSmaller, fn, moveTo(Pos::center, true)},
        {"Move to Right and Smaller", IconId::moveRightSmaller, fn, moveTo(Pos::right, true)},
        {"Sort By Name", none, fn, sortBy(K::name)},
        {"Sort By Pictrue Size", none, fn, sortBy(K::size)},
        {"Sort By File Size", none, fn, sortBy(K::byte)},
        {"Sort By Add Date", none, fn, sortBy(K::addDate)},
        {"Sort By Creation Date", none, fn, sortBy(K::creationDate)},
        {"Sort By Shoot Date", none, fn, sortBy(K::photoDate)},
        {"Move To Desktop", none, Form::script, nullptr},
    };
}

// The table is built on the first call and kept, so the references given out stay valid. at()
// throws when a value has no row, for instance after an enumerator was added without one, instead
// of reading past the end.
const BuiltinSpec& spec(Builtin id) {
    static const std::vector<BuiltinSpec> table = makeTable();
    return table.at(static_cast<std::size_t>(id));
}

// Makes the command and registers it as a side effect. A second call for the same id would meet
// its own name in the registry and abort, so builtin() is the way in.
CommandPtr make(Builtin id) {
    const BuiltinSpec& entry = spec(id);
    switch (entry.form) {
        case Form::function:
            // The row's function is copied into the command; the table keeps its own.
            return Command::registerWithFn(entry.icon, entry.name, entry.fn);
        case Form::script:
            // Only the "Move To Desktop" row has this form, which is why the script is named here
            // and not held in the row.
            return Command::registerWithCode(entry.icon, entry.name,
                                             actions::moveToDesktopScript());
        case Form::placeholder:
            break;
    }
    // Placeholders such as "None" and "Scale" are registered as well, so they can be found by
    // name, but performing them does nothing.
    return Command::registerWithCode(entry.icon, entry.name, std::nullopt);
}

}  // namespace

CommandPtr Command::builtin(Builtin id) {
    // One flag for each command, so making one leaves the others unmade until they are asked for.
    // If make() throws, its flag stays unset and the next call tries again.
    static std::array<std::once_flag, kBuiltinCount> once;
    static std::array<CommandPtr, kBuiltinCount> made;
    const auto index = static_cast<std::size_t>(id);
    std::call_once(once[index], [&] { made[index] = make(id); });
    // Every call for an id gives a pointer to the same command object, so menus and lookups share
    // it.
    return made[index];
}

}  // namespace gm::commands
