// SPDX-License-Identifier: MIT
#include "platform/imageio/svg_renderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <mutex>

#include "platform/imageio/decoder_backends.h"
#include "platform/imageio/lazy_library.h"

namespace gm::platform {
namespace {

// librsvg is opened when the first SVG is drawn rather than linked: with cairo, pango and their
// dependencies it made the dynamic loader's work before main about 15 to 25 ms longer, for
// pictures most launches never meet. cairo's functions come through librsvg's own dependencies.
#define GM_RSVG_FUNCTIONS(X)                                                              \
    X(rsvg_handle_new_from_data)                                                          \
    X(rsvg_handle_render_document)                                                        \
    X(cairo_image_surface_create)                                                         \
    X(cairo_surface_status)                                                               \
    X(cairo_create)                                                                       \
    X(cairo_surface_flush)                                                                \
    X(cairo_image_surface_get_stride)                                                     \
    X(cairo_image_surface_get_data)                                                       \
    X(cairo_destroy)                                                                      \
    X(cairo_surface_destroy)

struct RsvgFunctions {
#define GM_RSVG_MEMBER(name) decltype(&::name) name = nullptr;
    GM_RSVG_FUNCTIONS(GM_RSVG_MEMBER)
#undef GM_RSVG_MEMBER
};

RsvgFunctions gRsvg;

std::string fillRsvgTable(const std::vector<void*>& symbols) {
    std::size_t next = 0;
#define GM_RSVG_ASSIGN(name) gRsvg.name = reinterpret_cast<decltype(gRsvg.name)>(symbols[next++]);
    GM_RSVG_FUNCTIONS(GM_RSVG_ASSIGN)
#undef GM_RSVG_ASSIGN
    return {};
}

// The table, once librsvg is open; null (said once on the standard error) when it cannot be.
const RsvgFunctions* rsvgLib() {
    // Never destroyed: other threads may still draw while the process exits.
    static auto* library = new imageio::LazyLibrary("librsvg-2.so.2",
                                                    {
#define GM_RSVG_NAME(name) #name,
                                                        GM_RSVG_FUNCTIONS(GM_RSVG_NAME)
#undef GM_RSVG_NAME
                                                    },
                                                    fillRsvgTable);
    if (library->wait()) return &gRsvg;
    static std::once_flag reported;
    std::call_once(reported, [] {
        std::fprintf(stderr, "glintmosaic: %s; SVG pictures cannot be shown\n",
                     library->failure().c_str());
    });
    return nullptr;
}

}  // namespace

Image renderSvg(std::string_view svgText, int width, int height) {
    if (svgText.empty() || !imageio::withinDecodeCap(width, height)) return {};
    const RsvgFunctions* lib = rsvgLib();
    if (!lib) return {};
    GError* error = nullptr;
    // From data with no base file: references outside the text resolve to nothing.
    RsvgHandle* handle = lib->rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return {};
    }
    cairo_surface_t* surface = lib->cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Image image;
    if (lib->cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = lib->cairo_create(surface);
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        // Sized to the viewport as the drawing would fill a page at 100%.
        if (lib->rsvg_handle_render_document(handle, cr, &viewport, &error)) {
            lib->cairo_surface_flush(surface);
            // Cairo's ARGB32 is premultiplied native-endian 0xAARRGGBB, the platform's layout.
            image = Image::fromPremultipliedArgb(width, height,
                                                 lib->cairo_image_surface_get_stride(surface),
                                                 lib->cairo_image_surface_get_data(surface));
        }
        lib->cairo_destroy(cr);
    }
    if (error) g_error_free(error);
    lib->cairo_surface_destroy(surface);
    g_object_unref(handle);
    return image;
}

}  // namespace gm::platform
