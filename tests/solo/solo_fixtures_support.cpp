// SPDX-License-Identifier: MIT
#include "solo/solo_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "imaging/image_fixtures.h"

namespace gm::solo::testing {
namespace {

// Supplies the test pictures: a shell script makes the still ones, and a small GIF encoder writes
// the animations byte by byte. writeGif lays out the headers and takes each frame's codes from
// pixelData, which has CodeWriter pack them into sub-blocks. damageGifFrame walks that layout by
// fixed sizes, so a change to the bytes of one has to be matched in the other. The script's folder
// and the long GIF are function statics, made on first use and kept for the run.
const std::string& fixtureFolder() {
    static const std::string folder = [] {
        const char* source = std::getenv("GM_SOURCE_DIR");
        const std::string root = source ? source : GM_TEST_SOURCE_DIR;
        std::string out = imaging::testing::scratchFolder();
        const std::string command =
            "'" + root + "/tests/solo/make-solo-fixtures.sh' '" + out + "' >/dev/null 2>&1";
        if (out.empty() || std::system(command.c_str()) != 0) return std::string();
        return out;
    }();
    // Outside the initialiser, so that every test asking for a fixture fails when the script did,
    // not just the first.
    EXPECT_FALSE(folder.empty()) << "tests/solo/make-solo-fixtures.sh failed";
    return folder;
}

// Writes the bits of GIF's LZW codes, least significant bit first, in sub-blocks.
class CodeWriter {
  public:
    void put(unsigned code, int width) {
        // Fewer than 8 bits are left over between calls, and new ones go in above them. Codes 4,
        // 1, 1 at 3 bits make 4 + 8 + 64 = 76: the byte 0x4C goes out and one bit stays.
        _bits |= static_cast<std::uint64_t>(code) << _count;
        _count += width;
        while (_count >= 8) {
            _bytes.push_back(static_cast<char>(_bits & 0xff));
            _bits >>= 8;
            _count -= 8;
        }
    }
    std::string finish() {
        if (_count > 0) _bytes.push_back(static_cast<char>(_bits & 0xff));
        std::string blocks;
        // A sub-block's length has to fit in one byte. A 60 x 60 frame has 5401 codes, or 2026
        // bytes: seven full blocks and one of 241.
        for (std::size_t at = 0; at < _bytes.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, _bytes.size() - at);
            blocks.push_back(static_cast<char>(n));
            blocks.append(_bytes, at, n);
        }
        blocks.push_back('\0');
        return blocks;
    }

  private:
    std::uint64_t _bits = 0;
    int _count = 0;
    std::string _bytes;
};

void put16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

// Image data coded without compression: a clear code before every two pixels keeps the code
// width at 3 bits for a 2-bit palette.
std::string pixelData(const GifFrame& frame) {
    std::string out(1, '\2');
    CodeWriter writer;
    const long pixels = static_cast<long>(frame.width) * frame.height;
    for (long i = 0; i < pixels; ++i) {
        if (i % 2 == 0) writer.put(4, 3);
        writer.put(static_cast<unsigned>(frame.colour), 3);
    }
    writer.put(5, 3);
    return out + writer.finish();
}

}  // namespace

std::string soloFixture(const std::string& name) {
    return fixtureFolder() + "/" + name;
}

void writeGif(const std::string& path, int width, int height, const std::vector<GifFrame>& frames) {
    std::string out = "GIF89a";
    put16(out, width);
    put16(out, height);
    // The lengths are spelled out because these literals contain zero bytes, at which a plain C
    // string would end.
    out += std::string("\x91\0\0", 3);
    out += std::string("\xff\xff\xff\xff\0\0\0\xff\0\0\0\xff", 12);
    out += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (const auto& frame : frames) {
        // Graphic control: disposal "do not dispose", the delay, no transparency.
        out += std::string("\x21\xf9\x04\x04", 4);
        put16(out, frame.delayHundredths);
        out += std::string("\0\0", 2);
        out.push_back('\x2c');
        put16(out, frame.left);
        put16(out, frame.top);
        put16(out, frame.width);
        put16(out, frame.height);
        out.push_back('\0');
        out += pixelData(frame);
    }
    out.push_back('\x3b');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

void damageGifFrame(const std::string& path, int frame, int offset, int count) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // writeGif's layout: header, screen, a 4-colour table and the loop extension, then per frame
    // a graphic control extension, an image descriptor, the code size and the data sub-blocks.
    std::size_t at = 6 + 7 + 12 + 19;
    for (int i = 0;; ++i) {
        // Lands on the length byte of the frame's first sub-block, 44 + 19 = 63 for frame 0.
        at += 8 + 10 + 1;
        if (i == frame) break;
        while (static_cast<unsigned char>(bytes.at(at)) != 0) {
            at += 1 + static_cast<unsigned char>(bytes[at]);
        }
        ++at;
    }
    // Keeps the damage inside the first sub-block, so that no length byte is overwritten and later
    // frames can still be found. A failure returns before the file is rewritten.
    ASSERT_LE(static_cast<std::size_t>(1 + offset + count),
              1 + static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at))));
    bytes.replace(at + 1 + offset, count, count, '\xff');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string& longGif() {
    static const std::string path = [] {
        std::vector<GifFrame> frames{{0, 0, 1500, 1500, 0, 4}};
        for (int i = 1; i < 300; ++i) {
            // A corner is at most 1439, so the square ends by 1499, inside the canvas; the colour
            // is 1 to 3, never the white behind it.
            frames.push_back({(i * 37) % 1440, (i * 53) % 1440, 60, 60, 1 + i % 3, 4});
        }
        const std::string file = imaging::testing::scratchFolder() + "/long-300-frames.gif";
        writeGif(file, 1500, 1500, frames);
        return file;
    }();
    return path;
}

std::uint32_t pixelAt(const platform::Image& image, int x, int y) {
    return image.pixel(x, y);
}

}  // namespace gm::solo::testing
