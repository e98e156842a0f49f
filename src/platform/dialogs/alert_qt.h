// SPDX-License-Identifier: MIT
#pragma once

// The message box behind an alert, for the alert itself and its tests. Main thread only.

#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <vector>

#include "platform/dialogs/alert.h"

namespace gm::platform {

struct AlertBox {
    std::unique_ptr<QMessageBox> box;
    std::vector<QPushButton*> buttons;  // in the order of the spec's buttons
};

AlertBox makeAlertBox(const AlertSpec& spec);
// Reads the answer of a box that has closed.
AlertAnswer answerOf(const AlertBox& alert);

}  // namespace gm::platform
