// SPDX-License-Identifier: MIT
// A walk over a JPEG's marker segments that keeps, for every component and coefficient of the
// frame, the lowest bit its scans have coded so far. A progressive JPEG may end after any scan
// and still decode to a blurred picture, so a file cut between two scans is told only by this
// account: the decoder meets nothing amiss in it.

#include "platform/imageio/jpeg_scans.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace gm::platform::imageio {
namespace {

// A coefficient no scan has coded yet: above any bit position a scan can name (0 to 13).
constexpr int kUncoded = 16;

bool isProgressive(std::uint8_t code) {
    return code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
}

// The frame's components by their identifiers, each with the lowest bit coded of each of its
// 64 coefficients.
class Coverage {
  public:
    bool readFrame(std::uint8_t code, std::span<const std::uint8_t> segment) {
        if (_frame || segment.size() < 6) return false;
        const std::size_t count = segment[5];
        if (count == 0 || segment.size() < 6 + 3 * count) return false;
        for (std::size_t i = 0; i < count; ++i) {
            _ids.push_back(segment[6 + 3 * i]);
            _bits.emplace_back();
            _bits.back().fill(kUncoded);
        }
        _frame = true;
        _progressive = isProgressive(code);
        return true;
    }

    bool readScan(std::span<const std::uint8_t> segment) {
        if (!_frame || segment.empty()) return false;
        const std::size_t count = segment[0];
        if (count == 0 || segment.size() < 1 + 2 * count + 3) return false;
        const std::uint8_t* tail = segment.data() + 1 + 2 * count;
        // A sequential scan codes its components whole; its fields name no coefficients (a
        // lossless scan's first one is its predictor).
        const int first = _progressive ? tail[0] : 0;
        const int last = _progressive ? std::min<int>(tail[1], 63) : 63;
        const int bit = _progressive ? tail[2] & 0x0F : 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto component = indexOf(segment[1 + 2 * i]);
            if (!component) return false;
            for (int k = first; k <= last; ++k)
                _bits[*component][k] = std::min(_bits[*component][k], bit);
        }
        return true;
    }

    bool complete() const {
        return _frame && std::all_of(_bits.begin(), _bits.end(), [](const auto& coefficients) {
                   return std::all_of(coefficients.begin(), coefficients.end(),
                                      [](int bit) { return bit == 0; });
               });
    }

  private:
    std::optional<std::size_t> indexOf(std::uint8_t id) const {
        const auto found = std::find(_ids.begin(), _ids.end(), id);
        if (found == _ids.end()) return std::nullopt;
        return static_cast<std::size_t>(found - _ids.begin());
    }

    bool _frame = false;
    bool _progressive = false;
    std::vector<std::uint8_t> _ids;
    std::vector<std::array<int, 64>> _bits;
};

// The position of the marker that ends the entropy-coded data starting at `at`: stuffed zero
// bytes and restart markers belong to the data. The size of the bytes when the data runs to
// their end.
std::size_t endOfEntropyData(std::span<const std::uint8_t> bytes, std::size_t at) {
    for (; at + 1 < bytes.size(); ++at) {
        if (bytes[at] != 0xFF) continue;
        const std::uint8_t next = bytes[at + 1];
        if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) return at;
    }
    return bytes.size();
}

}  // namespace

bool jpegScansCoverFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != kJpegStartOfImage) return false;
    Coverage coverage;
    std::size_t at = 2;
    while (at < bytes.size()) {
        if (bytes[at] != 0xFF) return false;
        // Any number of fill bytes may come before a marker's code.
        while (at < bytes.size() && bytes[at] == 0xFF) ++at;
        if (at == bytes.size()) break;
        const std::uint8_t code = bytes[at++];
        if (code == kJpegEndOfImage) break;
        if (jpegMarkerStandsAlone(code)) continue;
        if (code == kJpegStartOfImage || code == 0x00 || at + 2 > bytes.size()) return false;
        const std::size_t length = std::size_t{bytes[at]} << 8 | bytes[at + 1];
        if (length < 2 || at + length > bytes.size()) return false;
        const auto segment = bytes.subspan(at + 2, length - 2);
        at += length;
        if (isJpegStartOfFrame(code) && !coverage.readFrame(code, segment)) return false;
        if (code != kJpegStartOfScan) continue;
        if (!coverage.readScan(segment)) return false;
        at = endOfEntropyData(bytes, at);
    }
    return coverage.complete();
}

}  // namespace gm::platform::imageio
