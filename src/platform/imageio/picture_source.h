// SPDX-License-Identifier: MIT
#pragma once

// An opened picture, from a file or from bytes in memory: its frame count, its type (the
// decoder that reads it), each frame's property dictionary, and a decode of one frame to an
// upright image no larger than a longest side. Shared and immutable once opened: any thread may
// use one, also while another decodes from it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/imageio/property_value.h"

namespace gm::platform {

using Bytes = std::vector<std::uint8_t>;

// The frames of an animation read one after another by one decoder that keeps only its own
// canvas, so that a long animation is never held whole in memory. Reading past the last frame
// starts again at the first. One thread at a time.
class FrameSequence {
  public:
    virtual ~FrameSequence() = default;
    virtual std::int64_t count() const = 0;
    // The index of the frame `next` reads.
    virtual std::int64_t position() const = 0;
    // The frame at `position`, at most `maxPixel` on its longer side (0 or less: full size),
    // then moves on. A null image when that frame cannot be decoded: `position` then tells
    // where the reader goes on, the frame after it when a reader can start there (a GIF's can),
    // else the first frame, which ends the pass with the frames left unread.
    virtual Image next(std::int64_t maxPixel) = 0;
};

class PictureSource {
  public:
    virtual ~PictureSource() = default;

    // Null when the path names no regular file (a FIFO, a device, a folder) or no allowed
    // decoder reads the file; `failure` then tells which. Every read of the file goes through
    // a descriptor opened without blocking and checked to be a regular file.
    static std::shared_ptr<PictureSource> openFile(const std::string& path,
                                                   std::string* failure = nullptr);
    // Null when no allowed decoder reads the bytes. The source keeps the bytes alive.
    static std::shared_ptr<PictureSource> openData(std::shared_ptr<const Bytes> bytes);
    // Whether an allowed decoder takes a picture that begins with these bytes. Decoders tell a
    // format by its first bytes, so a head of a few kilobytes answers for the whole picture
    // without its header having to be complete; a TIFF, whose decoder asks for its first
    // directory (often at the end of the file), is told by its signature. False for no bytes.
    static bool recognizesHead(std::shared_ptr<const Bytes> head);

    virtual std::int64_t count() const = 0;
    // The decoder's name: "jpegload", "pngload", "gifload", "webpload", "heifload",
    // "tiffload", "libraw" or "qt:<format>".
    virtual std::string typeIdentifier() const = 0;
    virtual std::optional<PropertyMap> properties(std::int64_t index) const = 0;
    // The frame, upright, at most `maxPixel` on its longer side (0 or less: the full size).
    // With `fromImageIfAbsent` an embedded preview may serve when it is large enough. A null
    // image when the frame cannot be decoded or would exceed the decode cap.
    virtual Image thumbnail(std::int64_t index, std::int64_t maxPixel,
                            bool fromImageIfAbsent) const = 0;
    // A sequential reader of the frames of an animated GIF or WebP; null for other pictures.
    virtual std::unique_ptr<FrameSequence> openFrameSequence() const { return nullptr; }
};

// The largest picture a decode reads, in pixels: a header that claims more is reported with its
// size but never decoded (a hostile header can otherwise make a decoder churn through billions
// of made-up rows).
inline constexpr std::int64_t kMaxSourcePixels = std::int64_t{1} << 30;

// The largest image a decode produces, in pixels (about 1 GiB of premultiplied ARGB32).
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 28;

// How many threads the decodes that the calling thread runs may use while the scope lives: one
// outside any scope, so that background decodes leave the other cores to the interface and to
// the picture being waited for. Scopes nest; each belongs to the thread that made it.
class DecodeThreadsScope {
  public:
    explicit DecodeThreadsScope(int threads);
    ~DecodeThreadsScope();
    DecodeThreadsScope(const DecodeThreadsScope&) = delete;
    DecodeThreadsScope& operator=(const DecodeThreadsScope&) = delete;

    static int current();
    // The cores this process may run on.
    static int available();

  private:
    int _previous;
};

// Lets the decodes the calling thread runs give up while the scope lives: `stop` is asked as each
// strip of a decode's pixels is put in place (libvips decodes only, at least once a decode), and
// once it answers true the decode computes no further strip and returns a null image. It is
// asked on libvips' threads, often: it must be cheap and safe on any thread. Scopes nest; the
// innermost one applies, and each belongs to the thread that made it.
class DecodeStopScope {
  public:
    using Check = std::function<bool()>;
    explicit DecodeStopScope(Check stop);
    ~DecodeStopScope();
    DecodeStopScope(const DecodeStopScope&) = delete;
    DecodeStopScope& operator=(const DecodeStopScope&) = delete;

    // The innermost scope's check on this thread, or null; valid while that scope lives.
    static const Check* current();
    static bool stopRequested();

  private:
    Check _stop;
    const Check* _previous;
};

// Waits until the decoders are ready, once per process: libvips opened (see
// startPictureDecoders) and set to a concurrency of 1 per decode, no operation cache and its
// untrusted loaders blocked. When libvips cannot be opened, says why once on the standard error
// and lets the other decoders work alone. Safe to call from any thread, repeatedly.
void initPictureDecoders();
// Readies the environment for libvips: call it in main while no other thread runs, before
// startPictureDecoders. It sets VIPSHOME, so that libvips starts without its loader modules (they
// are loaded when a picture needs one). The libraries' own start-up code reads the environment on
// the loading thread, so no variable may be added to it afterwards (that may free the array being
// read); Qt is told its platform plugin on its command line.
void preparePictureDecoders();
// Starts opening libvips on a thread of its own (the first decode waits for it). While the
// dynamic loader opens its dozens of libraries, every other thread that starts a thread or opens
// a library waits for it: a launch starts it once the window system is connected.
void startPictureDecoders();

}  // namespace gm::platform
