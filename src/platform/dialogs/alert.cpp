// SPDX-License-Identifier: MIT
#include "platform/dialogs/alert.h"

#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>

#include "platform/dialogs/alert_qt.h"
#include "platform/graphics/image_qt.h"
#include "platform/windows/keyboard_return.h"
#include "platform/windows/window.h"

namespace gm::platform {
namespace {

// Shows a modal message box built from a spec and reports which button ended it. Building, running
// and reading the answer are separate steps that share an AlertBox, which holds the box and its
// buttons in the order of the spec's titles; that order is what turns the clicked button back into
// an index.
QMessageBox::Icon iconOf(AlertStyle style) {
    switch (style) {
        case AlertStyle::informational:
            return QMessageBox::Information;
        case AlertStyle::critical:
            return QMessageBox::Critical;
        case AlertStyle::warning:
            break;
    }
    return QMessageBox::Warning;
}

void setPicture(QMessageBox& box, const AlertSpec& spec) {
    if (spec.icon.isNull()) return;
    auto pixmap = QPixmap::fromImage(ImageAccess::toQImage(spec.icon));
    // Without a positive width and height the picture keeps its own size; with them it is
    // stretched to exactly that size, whatever its proportions.
    if (spec.iconSize.width > 0 && spec.iconSize.height > 0) {
        pixmap = pixmap.scaled(int(spec.iconSize.width), int(spec.iconSize.height),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    box.setIconPixmap(pixmap);
}

}  // namespace

AlertBox makeAlertBox(const AlertSpec& spec) {
    AlertBox alert{std::make_unique<QMessageBox>(), {}};
    auto& box = *alert.box;
    // File names and other outside text are never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(iconOf(spec.style));
    box.setText(QString::fromStdString(spec.message));
    if (!spec.informativeText.empty()) {
        box.setInformativeText(QString::fromStdString(spec.informativeText));
    }
    // Comes after setIcon, which would otherwise replace the picture with the standard symbol.
    setPicture(box, spec);
    // An empty list becomes a single OK, so front() below has a button to return.
    const std::vector<std::string> titles =
        spec.buttons.empty() ? std::vector<std::string>{"OK"} : spec.buttons;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // With two titles, Escape presses the second, as it is the only one with the reject role.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        alert.buttons.push_back(box.addButton(QString::fromStdString(titles[i]), role));
    }
    box.setDefaultButton(alert.buttons.front());
    // The box takes ownership of the check box.
    if (spec.suppression) box.setCheckBox(new QCheckBox(QString::fromStdString(*spec.suppression)));
    box.setWindowModality(Qt::ApplicationModal);
    return alert;
}

AlertAnswer answerOf(const AlertBox& alert) {
    AlertAnswer answer;
    const auto* clicked = alert.box->clickedButton();
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        // When no listed button was clicked, the answer keeps its default index.
        if (alert.buttons[i] == clicked) answer.button = int(i);
    }
    answer.suppressed = alert.box->checkBox() && alert.box->checkBox()->isChecked();
    return answer;
}

AlertAnswer runAlert(const AlertSpec& spec) {
    // Noted before the box takes the keyboard, and held weakly so that the alert does not keep a
    // closed window alive.
    const std::weak_ptr<Window> cameFrom = Window::keyWindow();
    auto alert = makeAlertBox(spec);
    alert.box->exec();
    returnKeyboard(cameFrom);
    return answerOf(alert);
}

}  // namespace gm::platform
