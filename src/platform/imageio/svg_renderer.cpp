// SPDX-License-Identifier: MIT
#include "platform/imageio/svg_renderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "platform/imageio/decoder_backends.h"

namespace gm::platform {

Image renderSvg(std::string_view svgText, int width, int height) {
    if (svgText.empty() || !imageio::withinDecodeCap(width, height)) return {};
    GError* error = nullptr;
    // From data with no base file: references outside the text resolve to nothing.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()),
                                                   svgText.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return {};
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Image image;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        // Sized to the viewport as the drawing would fill a page at 100%.
        if (rsvg_handle_render_document(handle, cr, &viewport, &error)) {
            cairo_surface_flush(surface);
            // Cairo's ARGB32 is premultiplied native-endian 0xAARRGGBB, the platform's layout.
            image =
                Image::fromPremultipliedArgb(width, height, cairo_image_surface_get_stride(surface),
                                             cairo_image_surface_get_data(surface));
        }
        cairo_destroy(cr);
    }
    if (error) g_error_free(error);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return image;
}

}  // namespace gm::platform
