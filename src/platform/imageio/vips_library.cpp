// SPDX-License-Identifier: MIT
#include "platform/imageio/vips_library.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/imageio/lazy_library.h"

namespace gm::platform::imageio {
namespace {

constexpr int kVipsAbi = VIPS_LIBRARY_CURRENT - VIPS_LIBRARY_AGE;

VipsFunctions gVips;
std::atomic<const VipsFunctions*> gLoaded{nullptr};

std::vector<std::string> vipsFunctionNames() {
    return {
#define GM_VIPS_NAME(name) #name,
        GM_VIPS_FUNCTIONS(GM_VIPS_NAME)
#undef GM_VIPS_NAME
    };
}

// Fills the table and starts libvips the way the decoders want it.
std::string startVips(const std::vector<void*>& symbols) {
    std::size_t next = 0;
#define GM_VIPS_ASSIGN(name) gVips.name = reinterpret_cast<decltype(gVips.name)>(symbols[next++]);
    GM_VIPS_FUNCTIONS(GM_VIPS_ASSIGN)
#undef GM_VIPS_ASSIGN
    const int abi = gVips.vips_version(3) - gVips.vips_version(5);
    if (abi != kVipsAbi) {
        return vipsLibraryName() + " has interface version " + std::to_string(abi) +
               ", the program was built for " + std::to_string(kVipsAbi);
    }
    if (gVips.vips_init("glintmosaic") != 0) {
        gVips.vips_error_clear();
        return "libvips failed to start";
    }
    // One thread per decode: the work queue already runs three decodes at once.
    gVips.vips_concurrency_set(1);
    gVips.vips_cache_set_max(0);
    gVips.vips_cache_set_max_mem(0);
    gVips.vips_cache_set_max_files(0);
    // Damaged pictures make libvips warn once per row; nobody reads those lines.
    g_log_set_handler(
        "VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
        nullptr);
    // Loaders libvips itself marks as unsafe for outside input (ImageMagick, FITS, ...).
    gVips.vips_block_untrusted_set(TRUE);
    return {};
}

LazyLibrary& vipsLoader() {
    // Never destroyed: decoding threads may still use libvips while the process exits.
    static auto* library = new LazyLibrary(vipsLibraryName(), vipsFunctionNames(), startVips);
    return *library;
}

}  // namespace

std::string vipsLibraryName() {
    return "libvips.so." + std::to_string(kVipsAbi);
}

void startLoadingVips() {
    vipsLoader().start();
}

const VipsFunctions* loadedVips() {
    if (const VipsFunctions* loaded = gLoaded.load(std::memory_order_acquire)) return loaded;
    LazyLibrary& library = vipsLoader();
    if (library.wait()) {
        gLoaded.store(&gVips, std::memory_order_release);
        return &gVips;
    }
    static std::once_flag reported;
    std::call_once(reported, [&] {
        std::fprintf(stderr,
                     "glintmosaic: %s; JPEG, PNG, GIF, WebP, HEIF and TIFF pictures cannot be "
                     "shown (is libvips %d.%d installed?)\n",
                     library.failure().c_str(), VIPS_MAJOR_VERSION, VIPS_MINOR_VERSION);
    });
    return nullptr;
}

const VipsFunctions& vipsLib() {
    return gVips;
}

}  // namespace gm::platform::imageio
