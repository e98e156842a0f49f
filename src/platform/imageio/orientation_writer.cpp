// SPDX-License-Identifier: MIT
#include "platform/imageio/orientation_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/workspace/replace_access.h"

namespace gm::platform {
namespace {

// Formats whose metadata exiv2 rewrites without touching the compressed pixels, and whose
// EXIF orientation the decoder then honours.
bool takesOrientationEdit(int type) {
    static constexpr std::array<int, 3> kWritable{Exiv2::ImageType::jpeg, Exiv2::ImageType::tiff,
                                                  Exiv2::ImageType::webp};
    return std::find(kWritable.begin(), kWritable.end(), type) != kWritable.end();
}

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The file a path finally names, links followed; empty when it cannot be resolved. A linked
// picture is rewritten where it lives, and the link stays a link.
std::string resolvedTarget(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// A fresh file beside `path`, with the original's bytes and permissions; empty on failure.
std::string copyBeside(const std::string& path, const struct stat& original, std::string& error) {
    // Hidden beside the original, so the rename stays on one file system.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name = folder + "/." + base + ".rotate-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = systemError("cannot create a copy beside " + path);
        return {};
    }
    ::fchmod(fd, original.st_mode & 07777);
    ::close(fd);
    std::ifstream in(path, std::ios::binary);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    out.flush();
    if (!in || !out) {
        error = "cannot copy " + path;
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

void setOrientation(Exiv2::Image& image, int orientation) {
    image.readMetadata();
    image.exifData()["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
    // A stale XMP orientation would contradict the EXIF one for readers that prefer XMP.
    auto& xmp = image.xmpData();
    auto found = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (found != xmp.end()) xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
    image.writeMetadata();
}

bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

OrientationWrite writeOrientation(const std::string& requested, int orientation,
                                  const std::function<bool()>& beforeCommit) {
    using Result = OrientationWrite::Result;
    const std::string path = resolvedTarget(requested);
    struct stat original {};
    if (orientation < 1 || orientation > 8 || path.empty() ||
        ::stat(path.c_str(), &original) != 0 || !S_ISREG(original.st_mode)) {
        return {Result::noDestination, {}};
    }
    try {
        if (!takesOrientationEdit(Exiv2::ImageFactory::getType(path))) {
            return {Result::noDestination, {}};
        }
    } catch (...) {
        return {Result::noDestination, {}};
    }
    // The copy is renamed over the picture, which its folder alone would allow: a picture this
    // user may not write, or whose owner made it read-only, is left as it is.
    if (replaceRefusal(path)) return {Result::failed, "cannot replace " + path + ": read-only"};
    std::string error;
    const std::string copy = copyBeside(path, original, error);
    if (copy.empty()) return {Result::failed, error};
    try {
        auto image = Exiv2::ImageFactory::open(copy);
        if (!image.get()) throw Exiv2::Error(Exiv2::kerFileContainsUnknownImageType, copy);
        setOrientation(*image, orientation);
    } catch (const std::exception& e) {
        ::unlink(copy.c_str());
        return {Result::failed, e.what()};
    }
    if ((beforeCommit && !beforeCommit()) || !syncFile(copy)) {
        ::unlink(copy.c_str());
        return {Result::failed, "the rewritten copy was not committed"};
    }
    if (::rename(copy.c_str(), path.c_str()) != 0) {
        error = systemError("cannot replace " + path);
        ::unlink(copy.c_str());
        return {Result::failed, error};
    }
    return {Result::written, {}};
}

}  // namespace gm::platform
