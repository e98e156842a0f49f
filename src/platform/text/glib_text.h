// SPDX-License-Identifier: MIT
#pragma once
// A text GLib hands over (a path, a link's text, a URI), freed with g_free. Inside the platform
// layer only: other modules do not see GLib. Any thread.

#include <glib.h>

#include <memory>

namespace gm::platform {

struct GTextFree {
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GTextFree>;

}  // namespace gm::platform
