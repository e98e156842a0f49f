// SPDX-License-Identifier: MIT
#pragma once

// The registry of every image reference and the process-wide policy for their decoded frames:
// references are made only here (the factory functions), found and shared by path, held
// weakly, and their cached frames, with the bytes their opened pictures hold (an archive entry
// read whole), kept under a memory limit by a delayed recount and trim.
// Lookups and creation run on any thread under the registry's lock; the recount and the trim
// run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/image_ref.h"

namespace gm::zip {
class ArchiveEntry;
}

namespace gm::imaging {

class ImageRefPool {
  public:
    ImageRefPool() = delete;

    // The first live reference registered under exactly this path, or null.
    static ImageRefPtr find(const std::string& path);
    // Adds a reference unless this very object is registered already.
    static void registerRef(const ImageRefPtr& ref);
    // Wrappers in the registry, dead ones included (until a trim prunes them).
    static std::size_t registrySize();

    static std::uint64_t memoryCost(const ImageRef& ref) { return ref.memoryCost(); }
    // The cost of every live reference; schedules a trim when it meets a dead wrapper.
    static std::uint64_t computeTotal();

    static std::uint64_t total();
    static std::uint64_t maxMemory();
    static void setMaxMemory(std::uint64_t bytes);
    // The memory gate of preloads: true when decoding `pixelCount` pixels (8 bytes each)
    // would take the running total to the limit or beyond.
    static bool refusesDecode(std::int64_t pixelCount);

    // Delayed and merged: an update 2.0 s and a trim 1.0 s after the first request.
    static void scheduleUpdate();
    static void scheduleTrim();
    static bool updateScheduled();
    static bool trimScheduled();
    // Main thread.
    static void update();
    static void trim();

    // Under the registry's lock: the registered reference of `path`, or the one `make`
    // builds, registered before anyone else can look, so that two threads never make two.
    static ImageRefPtr findOrRegister(const std::string& path,
                                      const std::function<ImageRefPtr()>& make);

    // A composite of the cached frame 0 images of those paths (in registry order), on a white
    // card when `card` is set, or null when none has a cached image. Main thread.
    static platform::Image stackedImage(const std::vector<std::string>& paths, bool card,
                                        Size size);

    // Factory: the shared reference of a picture, made and registered on first request.
    static ImageRefPtr get(const std::string& path, ImageRefType type, std::uint64_t fileSize,
                           std::optional<Date> creationDate, std::optional<Date> addDate);
    // The same for a file a folder listing found, whose size and dates are read on first use.
    static ImageRefPtr getListed(const std::string& path, ImageRefType type);
    // Reads the file's size and dates first; null when they cannot be read.
    static ImageRefPtr getLocal(const std::string& path, ImageRefType type);
    // The picture of an archive entry, named "<archive path>/<normalised entry name>"; null
    // for entries that are no picture, SVG entries, and names that are absolute or use "..".
    static ImageRefPtr getArchiveEntry(const std::shared_ptr<zip::ArchiveEntry>& entry);
    // The picture of a local file path, or null for folders, archives and anything else.
    static ImageRefPtr getIfPicture(const std::string& path);
};

}  // namespace gm::imaging
