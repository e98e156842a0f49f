// SPDX-License-Identifier: MIT
#include "platform/imageio/vips_glue.h"

#include <dlfcn.h>
#include <gmodule.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/files/regular_file.h"
#include "platform/imageio/picture_source.h"
#include "platform/imageio/vips_library.h"
#include "platform/imageio/vips_pixels.h"

namespace gm::platform {

void initPictureDecoders() {
    imageio::loadedVips();
}

namespace {

// libvips loads every loader module of its folder when it starts (ImageMagick, PDF, whole-slide,
// JPEG XL and HEIF, with their libraries: about a tenth of a second of a launch), though only
// the HEIF one is allowed here. The program starts libvips without them and loads the HEIF
// module when a picture is first met that no built-in loader knows.
void loadHeifModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (imageio::vipsLib().vips_type_find("VipsOperation", "heifload") != 0) return;
        Dl_info library{};
        if (dladdr(reinterpret_cast<void*>(imageio::vipsLib().vips_init), &library) == 0 ||
            !library.dli_fname) {
            return;
        }
        std::string folder(library.dli_fname);
        folder.resize(std::min(folder.size(), folder.rfind('/')));
        const std::string path = folder + "/vips-modules-" + std::to_string(VIPS_MAJOR_VERSION) +
                                 "." + std::to_string(VIPS_MINOR_VERSION) + "/vips-heif.so";
        if (GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LAZY)) {
            g_module_make_resident(module);
        }
    });
}

}  // namespace

void preparePictureDecoders() {
    // libvips finds its module folder under VIPSHOME when that is set; a user's own is kept.
    // libvips would otherwise set the variable itself as it starts, on the loading thread, while
    // other threads read the environment; set here, it stays for the life of the process.
    // Processes the program runs get an environment of their own.
    if (std::getenv("VIPSHOME") == nullptr) ::setenv("VIPSHOME", "/nonexistent/glintmosaic", 1);
}

void startPictureDecoders() {
    imageio::startLoadingVips();
}

namespace imageio {
namespace {

// Owns one reference to a libvips object.
struct VipsRef {
    VipsImage* image = nullptr;
    VipsRef() = default;
    explicit VipsRef(VipsImage* i) : image(i) {}
    VipsRef(const VipsRef&) = delete;
    VipsRef& operator=(const VipsRef&) = delete;
    ~VipsRef() {
        if (!image) return;
        const auto lock = pipelineLock();
        g_object_unref(image);
    }
    VipsImage* release() { return std::exchange(image, nullptr); }
};

// Load options of every decode: a truncated or damaged picture is an error, not a picture
// padded with made-up rows (which for a hostile header can mean billions of them).
std::string pageOption(std::int64_t page, FailOn failOn = FailOn::truncated) {
    std::string option = failOn == FailOn::warning ? "fail_on=warning" : "fail_on=truncated";
    if (page > 0) option += ",page=" + std::to_string(page);
    return option;
}

VipsFailOn vipsFailOn(FailOn failOn) {
    return failOn == FailOn::warning ? VIPS_FAIL_ON_WARNING : VIPS_FAIL_ON_TRUNCATED;
}

std::string colorModelOf(VipsInterpretation interpretation) {
    switch (interpretation) {
        case VIPS_INTERPRETATION_B_W:
        case VIPS_INTERPRETATION_GREY16:
            return "Gray";
        case VIPS_INTERPRETATION_CMYK:
            return "CMYK";
        case VIPS_INTERPRETATION_LAB:
        case VIPS_INTERPRETATION_LABQ:
        case VIPS_INTERPRETATION_LABS:
            return "Lab";
        default:
            return "RGB";
    }
}

// libvips reads load options from a trailing "[...]" of the file name. The options are always
// given, empty or not, so that a file whose own name ends in "]" is never taken for options.
std::string fileWithOptions(const std::string& path, const std::string& option) {
    return path + "[" + option + "]";
}

// libvips reads a file input by the name of its checked descriptor, which `file` keeps open
// while libvips may read (declare it before the images made from it). Empty when refused.
std::string checkedName(const PictureInput& input, std::optional<RegularFile>& file) {
    file = RegularFile::open(input.path);
    return file ? file->descriptorPath() : std::string();
}

VipsImage* loadHeader(const PictureInput& input, std::optional<RegularFile>& file,
                      std::int64_t page) {
    const std::string option = pageOption(page);
    if (input.inMemory()) {
        return vipsLib().vips_image_new_from_buffer(input.bytes->data(), input.bytes->size(),
                                                    option.c_str(), "access",
                                                    VIPS_ACCESS_SEQUENTIAL, nullptr);
    }
    const std::string name = checkedName(input, file);
    if (name.empty()) return nullptr;
    return vipsLib().vips_image_new_from_file(fileWithOptions(name, option).c_str(), "access",
                                              VIPS_ACCESS_SEQUENTIAL, nullptr);
}

void readDelays(VipsImage* image, VipsHeader& header) {
    int* delays = nullptr;
    int count = 0;
    if (vipsLib().vips_image_get_typeof(image, "delay") &&
        vipsLib().vips_image_get_array_int(image, "delay", &delays, &count) == 0 && delays) {
        header.delays.assign(delays, delays + count);
    }
}

void readProfile(VipsImage* image, VipsHeader& header) {
    const void* data = nullptr;
    size_t size = 0;
    if (vipsLib().vips_image_get_typeof(image, VIPS_META_ICC_NAME) &&
        vipsLib().vips_image_get_blob(image, VIPS_META_ICC_NAME, &data, &size) == 0 && data) {
        header.profileName = iccProfileDescription(static_cast<const std::uint8_t*>(data), size);
    }
}

}  // namespace

std::string findVipsLoader(const PictureInput& input) {
    // Without libvips no picture is taken for one of its formats; the others still open.
    if (!loadedVips()) return {};
    std::optional<RegularFile> file;
    const std::string name = input.inMemory() ? std::string() : checkedName(input, file);
    if (!input.inMemory() && name.empty()) return {};
    const auto find = [&] {
        return input.inMemory() ? vipsLib().vips_foreign_find_load_buffer(input.bytes->data(),
                                                                          input.bytes->size())
                                : vipsLib().vips_foreign_find_load(name.c_str());
    };
    const char* type = find();
    if (!type && vipsLib().vips_type_find("VipsOperation", "heifload") == 0) {
        vipsLib().vips_error_clear();
        loadHeifModule();
        type = find();
    }
    if (!type) {
        vipsLib().vips_error_clear();
        return {};
    }
    std::string nickname = vipsLib().vips_nickname_find(g_type_from_name(type));
    for (const char* suffix : {"_buffer", "_source"}) {
        const std::string s(suffix);
        if (nickname.size() > s.size() && nickname.ends_with(s)) {
            nickname.resize(nickname.size() - s.size());
        }
    }
    return nickname;
}

bool isAllowedVipsLoader(const std::string& loader) {
    static constexpr std::array<std::string_view, 6> kAllowed{"jpegload", "pngload",  "gifload",
                                                              "webpload", "heifload", "tiffload"};
    return std::find(kAllowed.begin(), kAllowed.end(), loader) != kAllowed.end();
}

std::optional<VipsHeader> readVipsHeader(const PictureInput& input, std::int64_t page) {
    if (!loadedVips()) return {};
    std::optional<RegularFile> file;
    VipsRef image(loadHeader(input, file, page));
    if (!image.image) {
        vipsLib().vips_error_clear();
        return std::nullopt;
    }
    VipsImage* im = image.image;
    VipsHeader header;
    header.width = vipsLib().vips_image_get_width(im);
    header.height = vipsLib().vips_image_get_page_height(im);
    header.pages = std::max(1, vipsLib().vips_image_get_n_pages(im));
    int orientation = 1;
    if (vipsLib().vips_image_get_typeof(im, VIPS_META_ORIENTATION) &&
        vipsLib().vips_image_get_int(im, VIPS_META_ORIENTATION, &orientation) == 0) {
        header.orientation = orientation;
    }
    header.colorModel = colorModelOf(vipsLib().vips_image_get_interpretation(im));
    readDelays(im, header);
    readProfile(im, header);
    return header;
}

Image vipsThumbnail(const PictureInput& input, std::int64_t page, std::int64_t pageSide,
                    std::int64_t maxPixel, FailOn failOn) {
    if (!loadedVips()) return {};
    // Enlarging is ruled out by the side asked, not by VIPS_SIZE_DOWN: libvips 8.14 then takes
    // the smallest level of a pyramid TIFF as large enough for any size and shows it as it is.
    const int side =
        static_cast<int>(std::clamp<std::int64_t>(std::min(maxPixel, pageSide), 1, VIPS_MAX_COORD));
    const std::string option = pageOption(page, failOn);
    std::optional<RegularFile> file;
    const std::string name = input.inMemory() ? std::string() : checkedName(input, file);
    if (!input.inMemory() && name.empty()) return {};
    VipsImage* out = nullptr;
    auto lock = pipelineLock();
    // The thumbnail passes its own fail_on to the loader, over the one in the load options.
    const int failed =
        input.inMemory()
            ? vipsLib().vips_thumbnail_buffer(const_cast<std::uint8_t*>(input.bytes->data()),
                                              input.bytes->size(), &out, side, "height", side,
                                              "option_string", option.c_str(), "fail_on",
                                              vipsFailOn(failOn), nullptr)
            : vipsLib().vips_thumbnail(fileWithOptions(name, option).c_str(), &out, side, "height",
                                       side, "fail_on", vipsFailOn(failOn), nullptr);
    lock.unlock();
    if (failed || !out) {
        vipsLib().vips_error_clear();
        return {};
    }
    return imageFromVips(out);
}

namespace {

// Shrinks an already loaded image (no shrink-on-load), turning it upright by its orientation.
Image thumbnailOfImage(VipsImage* image, std::int64_t maxPixel) {
    const int side = static_cast<int>(std::clamp<std::int64_t>(maxPixel, 1, VIPS_MAX_COORD));
    VipsImage* out = nullptr;
    auto lock = pipelineLock();
    if (vipsLib().vips_thumbnail_image(image, &out, side, "height", side, "size", VIPS_SIZE_DOWN,
                                       nullptr)) {
        vipsLib().vips_error_clear();
        return {};
    }
    lock.unlock();
    return imageFromVips(out);
}

// Shrinks a JPEG the decoder scaled down to the size fitted from the whole picture's, turning
// it upright: sizes taken from the scaled decode would carry its rounding into the result.
Image thumbnailOfScaledJpeg(VipsImage* image, std::pair<std::int64_t, std::int64_t> size) {
    int orientation = 1;
    if (vipsLib().vips_image_get_typeof(image, VIPS_META_ORIENTATION)) {
        vipsLib().vips_image_get_int(image, VIPS_META_ORIENTATION, &orientation);
    }
    // The size is asked in upright terms.
    const bool turned = orientation >= 5 && orientation <= 8;
    const auto side = [](std::int64_t n) {
        return static_cast<int>(std::clamp<std::int64_t>(n, 1, VIPS_MAX_COORD));
    };
    const int width = side(turned ? size.second : size.first);
    const int height = side(turned ? size.first : size.second);
    VipsImage* out = nullptr;
    auto lock = pipelineLock();
    if (vipsLib().vips_thumbnail_image(image, &out, width, "height", height, "size",
                                       VIPS_SIZE_FORCE, nullptr)) {
        vipsLib().vips_error_clear();
        return {};
    }
    lock.unlock();
    return imageFromVips(out);
}

}  // namespace

int jpegScaleFor(std::int64_t width, std::int64_t height, std::int64_t maxPixel) {
    const std::int64_t longer = std::max(width, height);
    if (maxPixel <= 0 || longer <= 0) return 1;
    int scale = 1;
    while (scale < 8 && longer / (scale * 2) >= maxPixel) scale *= 2;
    return scale;
}

Image vipsJpegThumbnail(const PictureInput& input, std::int64_t width, std::int64_t height,
                        std::int64_t maxPixel, FailOn failOn) {
    if (!loadedVips()) return {};
    const int scale = jpegScaleFor(width, height, maxPixel);
    if (scale <= 1) return vipsThumbnail(input, 0, std::max(width, height), maxPixel, failOn);
    const std::string option = pageOption(0, failOn) + ",shrink=" + std::to_string(scale);
    std::optional<RegularFile> file;
    VipsImage* image = nullptr;
    if (input.inMemory()) {
        image = vipsLib().vips_image_new_from_buffer(input.bytes->data(), input.bytes->size(),
                                                     option.c_str(), "access",
                                                     VIPS_ACCESS_SEQUENTIAL, nullptr);
    } else if (const std::string name = checkedName(input, file); !name.empty()) {
        image = vipsLib().vips_image_new_from_file(fileWithOptions(name, option).c_str(), "access",
                                                   VIPS_ACCESS_SEQUENTIAL, nullptr);
    }
    VipsRef loaded(image);
    if (!loaded.image) {
        vipsLib().vips_error_clear();
        return {};
    }
    return thumbnailOfScaledJpeg(loaded.image, fittedSize(width, height, maxPixel));
}

Image vipsThumbnailOfFullPicture(const PictureInput& input, std::int64_t page,
                                 std::int64_t maxPixel) {
    if (!loadedVips()) return {};
    std::optional<RegularFile> file;
    VipsRef loaded(loadHeader(input, file, page));
    if (!loaded.image) {
        vipsLib().vips_error_clear();
        return {};
    }
    return thumbnailOfImage(loaded.image, maxPixel);
}

Image vipsThumbnailWithOrientation(const PictureInput& input, std::int64_t maxPixel,
                                   int orientation) {
    if (!loadedVips()) return {};
    std::optional<RegularFile> file;
    VipsRef loaded(loadHeader(input, file, 0));
    VipsImage* copy = nullptr;
    if (!loaded.image || vipsLib().vips_copy(loaded.image, &copy, nullptr)) {
        vipsLib().vips_error_clear();
        return {};
    }
    VipsRef oriented(copy);
    vipsLib().vips_image_set_int(oriented.image, VIPS_META_ORIENTATION, orientation);
    return thumbnailOfImage(oriented.image, maxPixel);
}

Image imageFromVips(VipsImage* decoded) {
    VipsRef image(decoded);
    if (!withinDecodeCap(vipsLib().vips_image_get_width(decoded),
                         vipsLib().vips_image_get_height(decoded))) {
        return {};
    }
    VipsImage* srgb = nullptr;
    if (vipsLib().vips_colourspace(image.image, &srgb, VIPS_INTERPRETATION_sRGB, nullptr)) {
        vipsLib().vips_error_clear();
        return {};
    }
    VipsRef colour(srgb);
    VipsImage* bytes = nullptr;
    if (vipsLib().vips_cast_uchar(colour.image, &bytes, nullptr)) {
        vipsLib().vips_error_clear();
        return {};
    }
    VipsRef eight(bytes);
    const int bands = vipsLib().vips_image_get_bands(eight.image);
    if (bands == 3 || bands == 4)
        return writeVipsPixels(eight.image, DecodeThreadsScope::current());
    VipsImage* rgba = nullptr;
    if (bands < 3 || vipsLib().vips_extract_band(eight.image, &rgba, 0, "n", 4, nullptr)) {
        vipsLib().vips_error_clear();
        return {};
    }
    VipsRef four(rgba);
    return writeVipsPixels(four.image, DecodeThreadsScope::current());
}

Image imageFromPixels(const std::uint8_t* pixels, int width, int height, int bands,
                      std::int64_t maxPixel, int orientation) {
    if (!loadedVips()) return {};
    VipsRef source(vipsLib().vips_image_new_from_memory_copy(
        pixels, static_cast<size_t>(width) * height * bands, width, height, bands,
        VIPS_FORMAT_UCHAR));
    if (!source.image) {
        vipsLib().vips_error_clear();
        return {};
    }
    vipsLib().vips_image_set_int(source.image, VIPS_META_ORIENTATION, orientation);
    const int side = static_cast<int>(std::clamp<std::int64_t>(
        maxPixel > 0 ? maxPixel : std::max(width, height), 1, VIPS_MAX_COORD));
    VipsImage* out = nullptr;
    auto lock = pipelineLock();
    if (vipsLib().vips_thumbnail_image(source.image, &out, side, "height", side, "size",
                                       VIPS_SIZE_DOWN, nullptr)) {
        vipsLib().vips_error_clear();
        return {};
    }
    lock.unlock();
    return imageFromVips(out);
}

}  // namespace imageio
}  // namespace gm::platform
