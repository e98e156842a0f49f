// SPDX-License-Identifier: MIT
// The keyboard scope of a window: while a panel is shown over the rest of the content, the
// keyboard stays among the panel's controls.

#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/views/view_host.h"
#include "platform/windows/window_host.h"

namespace gm::platform {
namespace {

// A control that Tab may give the keyboard to now. Text fields that take the keyboard take it
// from a click only, so that a window shown does not put the caret into its first field; inside
// a scope Tab reaches them all the same.
bool takesTab(const QWidget& widget) {
    const bool text = qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
    const Qt::FocusPolicy wanted = text ? Qt::ClickFocus : Qt::TabFocus;
    return (widget.focusPolicy() & wanted) != 0 && widget.focusProxy() == nullptr &&
           widget.isVisible() && widget.isEnabled();
}

// The controls inside `area` that Tab reaches, in reading order: by their top, then their left
// edge, in the window's pixels. The order widgets were made in says nothing of where they show.
std::vector<QWidget*> tabControls(const QWidget& area) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : area.findChildren<QWidget*>()) {
        if (takesTab(*widget)) controls.push_back(widget);
    }
    const QWidget* top = area.window();
    std::stable_sort(controls.begin(), controls.end(), [top](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(top, QPoint());
        const QPoint pb = b->mapTo(top, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return controls;
}

// The control after (or before) `from` among the controls, round from the last to the first;
// the first (or last) when `from` is none of them.
QWidget* neighbour(const std::vector<QWidget*>& controls, const QWidget* from, bool next) {
    if (controls.empty()) return nullptr;
    const auto at = std::find(controls.begin(), controls.end(), from);
    if (at == controls.end()) return next ? controls.front() : controls.back();
    const auto index = static_cast<std::size_t>(at - controls.begin());
    const std::size_t count = controls.size();
    return controls[next ? (index + 1) % count : (index + count - 1) % count];
}

}  // namespace

bool Window::Host::insideScope(const QWidget* widget) const {
    const auto scope = keyboardScope.lock();
    if (!scope || widget == nullptr) return false;
    const QWidget* area = scope->host();
    return widget == area || area->isAncestorOf(widget);
}

void Window::Host::focusScope() {
    const auto scope = keyboardScope.lock();
    if (!scope) return;
    QWidget* area = scope->host();
    QWidget* first = neighbour(tabControls(*area), nullptr, true);
    (first != nullptr ? first : area)->setFocus(Qt::OtherFocusReason);
}

bool Window::Host::focusNextPrevChild(bool next) {
    const auto scope = keyboardScope.lock();
    if (!scope) return QWidget::focusNextPrevChild(next);
    const auto controls = tabControls(*scope->host());
    if (QWidget* to = neighbour(controls, QApplication::focusWidget(), next)) {
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    // Taken even without a control to go to: the key never reaches the views behind.
    return true;
}

void Window::Host::keepFocusInScope(QWidget* old, QWidget* now) {
    if (now == nullptr || now->window() != this || keyboardScope.expired() || insideScope(now)) {
        return;
    }
    // A press on the cover gives it the focus before the press reaches it: the control that
    // had the keyboard keeps it.
    if (old != nullptr && old->window() == this && insideScope(old) && old->isVisible()) {
        old->setFocus(Qt::OtherFocusReason);
        return;
    }
    focusScope();
}

void Window::setKeyboardScope(const std::shared_ptr<View>& view) {
    if (view) {
        if (view->window().get() != this) return;
        if (!_host->scopeHolds) _host->focusBeforeScope = _host->focusWidget();
        _host->scopeHolds = true;
        _host->keyboardScope = view;
        _host->focusScope();
        return;
    }
    if (!_host->scopeHolds) return;
    _host->scopeHolds = false;
    _host->keyboardScope.reset();
    QWidget* back = _host->focusBeforeScope;
    _host->focusBeforeScope = nullptr;
    if (back != nullptr && back->window() == _host && back->isVisible() && back->isEnabled()) {
        back->setFocus(Qt::OtherFocusReason);
    } else {
        _host->setFocus(Qt::OtherFocusReason);
    }
}

std::shared_ptr<View> Window::keyboardScope() const {
    return _host->keyboardScope.lock();
}

}  // namespace gm::platform
