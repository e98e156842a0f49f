// SPDX-License-Identifier: MIT
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QWidgetAction>

#include "platform/graphics/image_qt.h"
#include "platform/layers/text_layout_qt.h"
#include "platform/menus/menu.h"
#include "platform/views/view.h"
#include "platform/views/view_host.h"

namespace gm::platform {
namespace {

// Lends a view's widget to a menu for as long as the menu shows it; the view keeps owning it.
class ViewAction : public QWidgetAction {
  public:
    ViewAction(const std::shared_ptr<View>& view, QObject* parent)
        : QWidgetAction(parent), _view(view), _host(view->host()) {
        auto* container = new QWidget;
        const Rect frame = view->frame();
        container->setFixedSize(static_cast<int>(frame.width()), static_cast<int>(frame.height()));
        _host->setParent(container);
        _host->move(0, 0);
        // A widget is hidden by a change of parent, so it has to be shown again inside the
        // container.
        _host->show();
        setDefaultWidget(container);
    }
    // Runs before the base class deletes the container, which would take the view's widget with it
    // as a child. The pointer is null if the widget has already gone.
    ~ViewAction() override {
        if (_host) {
            _host->hide();
            _host->setParent(nullptr);
        }
    }

  private:
    std::shared_ptr<View> _view;
    QPointer<QWidget> _host;
};

// "&" marks a mnemonic in a menu title and a tab starts the shortcut column.
QString actionText(const MenuItem& item, const QFont& font) {
    QString title = QString::fromStdString(item.title());
    // The order matters: tabs in the title go first, as they would start the shortcut column; the
    // title is cut before "&" is doubled, so that the width is that of the shown text and no pair
    // is split; the real tab comes last. "Cut & Paste" with "Ctrl+X" becomes "Cut && Paste", a tab
    // and "Ctrl+X".
    title.replace(QLatin1Char('\t'), QLatin1Char(' '));
    title = middleTruncated(title, font, Menu::kMaxTitleWidth);
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const std::string& keys = item.keyEquivalentDisplayText();
    if (!keys.empty()) title += QLatin1Char('\t') + QString::fromStdString(keys);
    return title;
}

QIcon actionIcon(const MenuItem& item) {
    QImage image = ImageAccess::toQImage(item.image());
    if (image.isNull()) return {};
    // Only the width sets the scale, and the height follows the picture's proportions: 64 pixels
    // shown at 16 points give a ratio of 4. Without a width, the image shows one pixel per point.
    const double width = item.imageSize().width > 0 ? item.imageSize().width : image.width();
    image.setDevicePixelRatio(image.width() / width);
    return QIcon(QPixmap::fromImage(image));
}

// Declared ahead because buildAction and buildQMenu call each other for submenus.
QMenu* buildQMenu(Menu& menu, QWidget* parent);

// The action belongs to `menu`. Separators and items with a view return early, so no check state,
// submenu or action is connected for them.
QAction* buildAction(const std::shared_ptr<MenuItem>& item, QMenu* menu) {
    if (item->isSeparator()) return menu->addSeparator();
    if (item->view()) {
        auto* action = new ViewAction(item->view(), menu);
        menu->addAction(action);
        return action;
    }
    auto* action = menu->addAction(actionIcon(*item), actionText(*item, menu->font()));
    // Checkable only while on. A click may toggle this action, but the item's own state changes
    // only through setState.
    if (item->state()) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    if (item->submenu()) action->setMenu(buildQMenu(*item->submenu(), menu));
    action->setEnabled(item->hasAction() || item->submenu());
    // The connection does not keep the item alive; if the item has gone by then, choosing the
    // entry does nothing.
    std::weak_ptr<MenuItem> weak = item;
    QObject::connect(action, &QAction::triggered, action, [weak] {
        if (auto chosen = weak.lock()) chosen->performAction();
    });
    return action;
}

// Submenus are children of the menu above them, so deleting the topmost one frees the whole tree;
// with a null parent the caller owns the result. The entries are made before willOpen is called,
// so items added in that callback appear only when the menu is next built.
QMenu* buildQMenu(Menu& menu, QWidget* parent) {
    auto* qmenu = new QMenu(QString::fromStdString(menu.title()), parent);
    if (menu.minimumWidth() > 0) qmenu->setMinimumWidth(static_cast<int>(menu.minimumWidth()));
    for (const auto& item : menu.items()) {
        QAction* action = buildAction(item, qmenu);
        // A hidden item still gets an action, which keeps actions and items at the same indexes;
        // Host::mark pairs them that way.
        action->setVisible(!item->isHidden());
    }
    std::weak_ptr<Menu> weak = menu.weak_from_this();
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [weak] {
        auto shown = weak.lock();
        if (shown && shown->willOpen) shown->willOpen(*shown);
    });
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [weak] {
        auto hidden = weak.lock();
        if (hidden && hidden->didClose) hidden->didClose(*hidden);
    });
    return qmenu;
}

Rect mainScreenQt() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen != nullptr ? screen->geometry() : QRect();
    return {static_cast<double>(geometry.x()), static_cast<double>(geometry.y()),
            static_cast<double>(geometry.width()), static_cast<double>(geometry.height())};
}

QPoint globalPosition(Point location, const View* view) {
    if (view == nullptr) {
        // Qt's y grows downward, so it is flipped against the primary screen: on a screen 1080
        // high with its top at 0, y = 1000 becomes 80.
        const Rect screen = mainScreenQt();
        return QPoint(static_cast<int>(location.x + screen.minX()),
                      static_cast<int>(screen.minY() + screen.height() - location.y));
    }
    const Point inWindow = view->convertPointToView(location, nullptr);
    const QWidget* top = view->host()->window();
    return top->mapToGlobal(
        QPoint(static_cast<int>(inWindow.x), static_cast<int>(top->height() - inWindow.y)));
}

}  // namespace

struct Menu::Host {
    QPointer<QMenu> menu;

    // Remembers the desktop menu of every menu in a tree while it is shown.
    static void mark(Menu& menu, QMenu* qmenu, std::vector<Menu*>& marked) {
        menu._shown = new Host{qmenu};
        marked.push_back(&menu);
        const auto actions = qmenu->actions();
        const auto& items = menu.items();
        for (std::size_t i = 0; i < items.size() && i < static_cast<std::size_t>(actions.size());
             ++i) {
            QMenu* sub = actions[static_cast<qsizetype>(i)]->menu();
            if (items[i]->submenu() && sub != nullptr) mark(*items[i]->submenu(), sub, marked);
        }
    }
    static void unmark(const std::vector<Menu*>& marked) {
        for (Menu* menu : marked) {
            delete menu->_shown;
            menu->_shown = nullptr;
        }
    }
};

Size Menu::size() const {
    // Built only to be measured; it is not shown, so willOpen and didClose are not called.
    std::unique_ptr<QMenu> qmenu(buildQMenu(const_cast<Menu&>(*this), nullptr));
    const QSize hint = qmenu->sizeHint();
    return {static_cast<double>(hint.width()), static_cast<double>(hint.height())};
}

void Menu::popUp(Point location, const View* view) {
    // exec runs an event loop until the menu closes, and callbacks in it may drop the last other
    // holder of this menu. shared_from_this throws if no shared_ptr holds the menu.
    const auto keep = shared_from_this();
    std::unique_ptr<QMenu> qmenu(buildQMenu(*this, nullptr));
    std::vector<Menu*> marked;
    // Marked before exec, so that callbacks running inside it can use isShown and cancelTracking.
    Host::mark(*this, qmenu.get(), marked);
    qmenu->exec(globalPosition(location, view));
    Host::unmark(marked);
}

void Menu::cancelTracking() {
    if (_shown != nullptr && _shown->menu) _shown->menu->close();
}

bool Menu::isShown() const {
    // The whole tree is marked while its top menu runs, including submenus not opened yet, so
    // visibility has to be asked as well.
    return _shown != nullptr && _shown->menu && _shown->menu->isVisible();
}

Image Menu::render() const {
    std::unique_ptr<QMenu> qmenu(buildQMenu(const_cast<Menu&>(*this), nullptr));
    // The style is applied before the size is taken, and the size is set by hand because a menu
    // that is never shown is not laid out by exec.
    qmenu->ensurePolished();
    qmenu->resize(qmenu->sizeHint());
    return ImageAccess::fromQImage(qmenu->grab().toImage());
}

Point Menu::mouseLocation() {
    // The reverse of the flip in globalPosition without a view.
    const QPoint global = QCursor::pos();
    const Rect screen = mainScreenQt();
    return {global.x() - screen.minX(), screen.minY() + screen.height() - global.y()};
}

}  // namespace gm::platform
