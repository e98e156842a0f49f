// SPDX-License-Identifier: MIT
#include "commands/menu.h"

#include "commands/app_delegate_interface.h"
#include "commands/context_menu.h"
#include "commands/shortcuts.h"
#include "commands/workspace.h"
#include "icons/icons.h"
#include "platform/text/localized.h"

namespace gm::commands {
namespace {

// Builds menu items and carries out what they stand for when chosen. The builders end in the
// `item` overload that takes an image, which sets title, action, key and submenu. A command item
// carries a `CommandItemInfo` and an "Open in App" entry an `OpenInAppInfo`; the matching shared
// handler casts that object back when the item is chosen, so payload type and handler must be
// paired. An item built without a controller finds one only at that moment, and so acts on
// whichever picture window is key then.
constexpr double kSubmenuMinimumWidth = 120;

platform::Image iconImage(IconId icon) {
    const auto image =
        icons::Icons::named(icon)->image(platform::Size{Menu::kIconSize, Menu::kIconSize});
    return image ? image->image : platform::Image();
}

// One key text feeds both sides: the parsed key and modifiers that trigger the item, and the
// display text that shows them.
void setKey(platform::MenuItem& item, const std::string& key) {
    const Shortcuts::Parsed parsed = Shortcuts::parse(key);
    item.setKeyEquivalent(parsed.key, parsed.modifiers, Shortcuts::displayText(key));
}

// The controller and extras a chosen command item performs with: its own, else its context
// menu's, else (for the controller) the key picture window's.
void performCommandItem(platform::MenuItem& item) {
    // The pointer form of `any_cast` gives null instead of throwing, so an item with no payload or
    // one of another type does nothing.
    const auto* info = std::any_cast<CommandItemInfo>(&item.representedObject());
    if (info == nullptr || !info->command) return;
    PictureControllerInterfacePtr controller = info->controller;
    std::optional<UserInfo> userInfo = info->userInfo;
    if (!controller) {
        // The cast gives null for an item in no menu and for a root of another kind. The menu's
        // extras are taken only along with its controller: an item that has its own controller but
        // no extras performs without any.
        if (auto* context = dynamic_cast<ContextMenu*>(Menu::rootMenu(item))) {
            controller = context->picController();
            if (!userInfo) userInfo = context->userInfo();
        }
    }
    // `controller` keeps its object alive until `perform` returns. The performer can still be null
    // here, and the command is performed all the same.
    PictureControllerInterface* performer = controller.get();
    if (performer == nullptr && AppDelegateInterface::shared() != nullptr) {
        performer = AppDelegateInterface::shared()->keyPictureController();
    }
    info->command->perform(performer, userInfo ? &*userInfo : nullptr);
}

void openChosenApp(platform::MenuItem& item) {
    const auto* info = std::any_cast<OpenInAppInfo>(&item.representedObject());
    if (info == nullptr) return;
    AppDelegateInterface* delegate = AppDelegateInterface::shared();
    PictureControllerInterface* key =
        delegate != nullptr ? delegate->keyPictureController() : nullptr;
    // Without a list of urls the key controller decides what to open, and nothing happens when
    // there is none.
    if (!info->urls) {
        if (key != nullptr) key->openWithApp(info->app);
        return;
    }
    std::vector<std::string> files;
    for (const auto& url : *info->urls) {
        if (!isArchiveMember(url)) files.push_back(url);
    }
    // Pictures inside archives are no files an application could open.
    const bool nothingToOpen = files.empty() && !info->urls->empty();
    // Of three urls with one inside an archive, two files are passed on. When all three are inside
    // archives, nothing is opened and control goes straight to the error below. A list that was
    // empty from the start still reaches `openWithApp`, with no files.
    if (!nothingToOpen && Workspace::current().openWithApp(info->app, files)) return;
    // The error needs the key controller's window; without one the failure passes silently.
    if (PictureWindowInterface* window = key != nullptr ? key->picWindow() : nullptr) {
        window->promptErrorWithImage(
            info->app.icon, platform::localizedString("Open " + info->app.name + " Fail!"));
    }
}

std::vector<MenuItemPtr> commandEntries(std::initializer_list<Builtin> ids) {
    std::vector<MenuItemPtr> entries;
    for (const Builtin id : ids) entries.push_back(Menu::commandItem(Command::builtin(id)));
    return entries;
}

}  // namespace

// The localized title serves both the item and its submenu. Absent and empty differ for the last
// two arguments: no `key` skips `setKey` while an empty one goes through it, and no `items` means
// no submenu while an empty list gives an empty one.
MenuItemPtr Menu::item(const std::string& title, const platform::Image& image,
                       std::any representedObject, bool state, const MenuClickHandler* target,
                       const std::optional<std::string>& key,
                       const std::optional<std::vector<MenuItemPtr>>& items) {
    const std::string localized = platform::localizedString(title);
    auto made = std::make_shared<platform::MenuItem>(localized);
    // The action keeps the bare pointer, so a handler must outlive every item made with it. The
    // two shared handlers are function statics for this reason.
    if (target != nullptr)
        made->setAction([target](platform::MenuItem& chosen) { target->click(chosen); });
    if (!image.isNull()) made->setImage(image, {kIconSize, kIconSize});
    made->setRepresentedObject(std::move(representedObject));
    made->setState(state);
    if (key) setKey(*made, *key);
    if (items) {
        auto submenu = std::make_shared<platform::Menu>(localized);
        submenu->setMinimumWidth(kSubmenuMinimumWidth);
        for (const auto& entry : *items) submenu->addItem(entry);
        made->setSubmenu(std::move(submenu));
    }
    return made;
}

MenuItemPtr Menu::item(const std::string& title, std::optional<IconId> icon,
                       std::any representedObject, bool state, const MenuClickHandler* target,
                       const std::optional<std::string>& key,
                       const std::optional<std::vector<MenuItemPtr>>& items) {
    // An `Image` as second argument selects the other overload, so this call does not recurse.
    return item(title, icon ? iconImage(*icon) : platform::Image(), std::move(representedObject),
                state, target, key, items);
}

MenuItemPtr Menu::commandItem(const PictureControllerInterfacePtr& controller,
                              const CommandPtr& command, const std::optional<std::string>& title,
                              const std::optional<platform::Image>& image,
                              std::optional<UserInfo> userInfo, bool state,
                              const std::optional<std::string>& key,
                              const std::optional<std::vector<MenuItemPtr>>& items) {
    platform::Image shown = image.value_or(platform::Image());
    // An image passed in wins even if it is null, which is how a caller can leave the command's
    // icon off.
    if (!image && command->icon()) shown = iconImage(*command->icon());
    // A passed key, even an empty one, goes before the shortcut table. The table is read now, so
    // an item made earlier keeps its old key after a change. With two rows for one command, the
    // first row's key is shown.
    const std::optional<std::string> keyText = key ? key : Shortcuts::keyForCommand(*command);
    CommandItemInfo info{command, controller, std::move(userInfo)};
    return item(title.value_or(command->name()), shown, std::move(info), state,
                &commandClickHandler(), keyText, items);
}

MenuItemPtr Menu::commandItem(const CommandPtr& command, bool state) {
    return commandItem(nullptr, command, std::nullopt, std::nullopt, std::nullopt, state);
}

MenuItemPtr Menu::displayModeItem(PictureControllerInterface& controller) {
    // The mode is read once, so the tick shows the mode at the time of building. The entries do
    // not carry `controller`; it serves only for the tick.
    const DisplayMode mode = controller.displayMode();
    const std::pair<Builtin, DisplayMode> modes[] = {
        {Builtin::soloDisplay, DisplayMode::solo},
        {Builtin::adaptiveDisplay, DisplayMode::adaptive},
        {Builtin::masonryDisplay, DisplayMode::masonry}};
    std::vector<MenuItemPtr> entries;
    for (const auto& [id, itsMode] : modes) {
        entries.push_back(commandItem(Command::builtin(id), itsMode == mode));
    }
    return item("Display Mode", IconId::displayMode, {}, false, nullptr, std::nullopt, entries);
}

MenuItemPtr Menu::adjustWindowItem() {
    using B = Builtin;
    return item(
        "Adjust Window", IconId::window, {}, false, nullptr, std::nullopt,
        commandEntries({B::moveToLeft, B::moveToCenter, B::moveToRight, B::moveToLeftAndSmaller,
                        B::moveToCenterAndSmaller, B::moveToRightAndSmaller}));
}

MenuItemPtr Menu::customizeItem() {
    const auto& commands = Command::userCommands();
    if (commands.empty()) return nullptr;
    std::vector<MenuItemPtr> entries;
    for (const auto& [name, command] : commands) entries.push_back(commandItem(command));
    return item("Customize", IconId::customize, {}, false, nullptr, std::nullopt, entries);
}

MenuItemPtr Menu::sortItem(PictureControllerInterface& controller) {
    PictureWindowInterface* window = controller.picWindow();
    // A controller without a window and a window without a sort key both give an empty key, so one
    // test covers both.
    const auto key = window != nullptr ? window->shownSortKey() : std::nullopt;
    if (!key) return nullptr;
    using K = ScannerSortKey;
    const std::pair<Builtin, K> sorts[] = {{Builtin::sortByName, K::name},
                                           {Builtin::sortByPictureSize, K::size},
                                           {Builtin::sortByFileSize, K::byte},
                                           {Builtin::sortByAddDate, K::addDate},
                                           {Builtin::sortByCreationDate, K::creationDate},
                                           {Builtin::sortByShootDate, K::photoDate}};
    std::vector<MenuItemPtr> entries;
    for (const auto& [id, itsKey] : sorts)
        entries.push_back(commandItem(Command::builtin(id), itsKey == *key));
    return item("Sort", IconId::sort, {}, false, nullptr, std::nullopt, entries);
}

MenuItemPtr Menu::openInAppItem(const std::optional<std::vector<std::string>>& urls) {
    // Made without `items`, so the submenu set below has neither a title nor the minimum width
    // that `item` gives.
    MenuItemPtr made = item("Open in App", IconId::openInApp);
    auto submenu = std::make_shared<platform::Menu>();
    // When there is no list of editors the loop runs zero times and the item keeps an empty
    // submenu.
    for (const AppInfo& app : AppInfo::jpegEditors().value_or(std::vector<AppInfo>{})) {
        auto entry = item(app.name, platform::Image(), OpenInAppInfo{app, urls}, false,
                          &openInAppClickHandler());
        // The application's own icon, at the size it came in.
        if (!app.icon.isNull()) entry->setImage(app.icon, {kIconSize, kIconSize});
        submenu->addItem(entry);
    }
    made->setSubmenu(std::move(submenu));
    return made;
}

const MenuClickHandler& Menu::commandClickHandler() {
    static const MenuClickHandler handler(performCommandItem, {});
    return handler;
}

const MenuClickHandler& Menu::openInAppClickHandler() {
    static const MenuClickHandler handler(openChosenApp, {});
    return handler;
}

// For an entry of a "Sort" submenu inside a context menu this climbs one step, to the context
// menu, where `performCommandItem` finds the controller. An item in no menu gives null.
platform::Menu* Menu::rootMenu(const platform::MenuItem& item) {
    platform::Menu* menu = item.menu();
    while (menu != nullptr && menu->supermenu() != nullptr) menu = menu->supermenu();
    return menu;
}

}  // namespace gm::commands
