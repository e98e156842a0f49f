// SPDX-License-Identifier: MIT
#include "platform/imageio/picture_size_probe.h"

#include <algorithm>

#include "platform/imageio/jpeg_frame_walk.h"
#include "platform/imageio/tiff_directory_walk.h"

namespace gm::platform {

using imageio::WalkState;

namespace {

// Enough of the start to tell the format: a classic TIFF's whole header.
constexpr std::uint32_t kSignatureBytes = 8;

}  // namespace

PictureSizeProbe::PictureSizeProbe() = default;
PictureSizeProbe::~PictureSizeProbe() = default;

std::uint64_t PictureSizeProbe::askedAt() const {
    return _walk ? _walk->ask().at : 0;
}

std::uint32_t PictureSizeProbe::askedCount() const {
    return _walk ? _walk->ask().count : kSignatureBytes;
}

std::uint64_t PictureSizeProbe::wanted() const {
    return askedAt() + _run.size();
}

bool PictureSizeProbe::finished() const {
    return _gap || (_walk && _walk->state() != WalkState::reading);
}

void PictureSizeProbe::feed(std::uint64_t at, std::span<const std::uint8_t> bytes) {
    while (!finished() && !bytes.empty()) {
        const std::uint64_t next = wanted();
        if (at > next) {
            _gap = true;
            return;
        }
        if (next - at >= bytes.size()) return;
        bytes = bytes.subspan(next - at);
        at = next;
        const std::size_t count = std::min<std::size_t>(bytes.size(), askedCount() - _run.size());
        _run.insert(_run.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        bytes = bytes.subspan(count);
        at += count;
        if (_run.size() == askedCount()) takeRun();
    }
}

void PictureSizeProbe::takeRun() {
    std::vector<std::uint8_t> run;
    run.swap(_run);
    if (_walk) return _walk->take(run);
    if (run[0] == 0xFF && run[1] == 0xD8) {
        _jpeg = std::make_unique<imageio::JpegFrameWalk>();
        _walk = _jpeg.get();
    } else {
        // The walk itself tells a TIFF's header from anything else.
        _tiff = std::make_unique<imageio::TiffDirectoryWalk>();
        _walk = _tiff.get();
    }
    // What the walk asks of the signature's bytes it reads from them; an ask that starts among
    // them and runs on keeps their part.
    imageio::walkInMemory(*_walk, run);
    const std::uint64_t at = _walk->ask().at;
    if (_walk->state() == WalkState::reading && at < run.size())
        _run.assign(run.begin() + static_cast<std::ptrdiff_t>(at), run.end());
}

std::optional<HeaderSize> PictureSizeProbe::size() const {
    if (_jpeg && _jpeg->state() == WalkState::found)
        return HeaderSize{_jpeg->width(), _jpeg->height(), _jpeg->orientation()};
    if (!_tiff || _tiff->state() != WalkState::found) return std::nullopt;
    const imageio::TiffSizeFields& fields = _tiff->fields();
    if (fields.mayNotBeShown || fields.width <= 0 || fields.height <= 0) return std::nullopt;
    return HeaderSize{fields.width, fields.height, fields.orientation};
}

}  // namespace gm::platform
