// SPDX-License-Identifier: MIT
#include "platform/application/beep.h"

#include <QApplication>

namespace gm::platform {
namespace {

// Counts each request before handing it to Qt, whether or not a sound is heard.
std::uint64_t gBeeps = 0;

}  // namespace

void beep() {
    ++gBeeps;
    QApplication::beep();
}

std::uint64_t beepCount() {
    return gBeeps;
}

}  // namespace gm::platform
