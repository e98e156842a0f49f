// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: libvips, which the program does not link but opens while it starts (see
// startPictureDecoders). Its dozens of dependent libraries would otherwise make the dynamic
// loader's work before main several times longer. The decoder's libvips calls go through the
// function table here; its types and macros come from the libvips headers as usual.

#include <vips/vips.h>

#include <string>

namespace gm::platform::imageio {

// Every libvips function the decoder calls, by name.
// clang-format off
#define GM_VIPS_FUNCTIONS(X)                                                                       \
    X(vips_init) X(vips_version) X(vips_error_clear) X(vips_concurrency_set)                       \
    X(vips_cache_set_max) X(vips_cache_set_max_mem) X(vips_cache_set_max_files)                    \
    X(vips_block_untrusted_set) X(vips_type_find) X(vips_nickname_find) X(vips_foreign_find_load)  \
    X(vips_foreign_find_load_buffer) X(vips_image_new_from_file) X(vips_image_new_from_buffer)     \
    X(vips_image_new_from_memory_copy) X(vips_image_get_typeof) X(vips_image_get_int)              \
    X(vips_image_set_int) X(vips_image_get_array_int) X(vips_image_get_blob)                       \
    X(vips_image_get_width) X(vips_image_get_height) X(vips_image_get_page_height)                 \
    X(vips_image_get_n_pages) X(vips_image_get_bands) X(vips_image_get_format)                     \
    X(vips_image_get_interpretation) X(vips_thumbnail) X(vips_thumbnail_buffer)                    \
    X(vips_thumbnail_image) X(vips_copy) X(vips_colourspace) X(vips_cast_uchar)                    \
    X(vips_extract_band) X(vips_sink_disc) X(vips_image_set_kill) X(vips_image_new)                \
    X(vips_image_pipelinev) X(vips_image_generate) X(vips_start_one) X(vips_stop_one)              \
    X(vips_region_prepare) X(vips_region_region)
// clang-format on

struct VipsFunctions {
#define GM_VIPS_FIELD(name) decltype(&::name) name = nullptr;
    GM_VIPS_FUNCTIONS(GM_VIPS_FIELD)
#undef GM_VIPS_FIELD
};

// The file the dynamic loader opens: the libvips whose headers the program was built with.
std::string vipsLibraryName();

// Starts opening and starting libvips on a thread of its own, once.
void startLoadingVips();
// Waits for libvips (opening it on this thread when nobody started it). Null when it cannot be
// used; the first call that finds so says why on the standard error.
const VipsFunctions* loadedVips();
// The table of a loaded libvips; only valid once loadedVips() returned it.
const VipsFunctions& vipsLib();

}  // namespace gm::platform::imageio
