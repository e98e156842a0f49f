// SPDX-License-Identifier: MIT
#include "platform/views/mouse_transparency.h"

#include "platform/views/view_host.h"

namespace gm::platform {

void setIgnoresMouseEvents(View& view, bool ignores) {
    view.host()->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}

bool ignoresMouseEvents(const View& view) {
    return view.host()->testAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace gm::platform
