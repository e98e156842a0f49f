// SPDX-License-Identifier: MIT
// Whether a decoder takes a picture from its first bytes alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "imaging/image_fixtures.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {
namespace {

// Hands platform::PictureSource::recognizesHead short shared buffers and checks its yes or no
// against a table. Buffers come from fixtures, a raw file written on the spot, or bytes built in
// memory, and they all pass through headOf, which cuts a buffer to the length asked but leaves a
// shorter one as it is, so no padding zeros are added. Two rows bypass real content: an empty
// buffer and a null pointer, both of which must give false.
std::shared_ptr<const platform::Bytes> headOf(platform::Bytes bytes, std::size_t length) {
    bytes.resize(std::min(bytes.size(), length));
    return std::make_shared<const platform::Bytes>(std::move(bytes));
}

// An empty read is recorded as a failure under the fixture's name and the test goes on, so a bad
// fixture isn't mistaken for a decoder that fails to recognize its format.
std::shared_ptr<const platform::Bytes> fixtureHead(const std::string& name, std::size_t length) {
    auto bytes = testing::readBytes(testing::fixture(name));
    EXPECT_FALSE(bytes.empty()) << name;
    return headOf(std::move(bytes), length);
}

platform::Bytes textBytes(const std::string& text) {
    return platform::Bytes(text.begin(), text.end());
}

TEST(PictureHeads, EveryDecoderTellsItsPicturesFromTheirFirstBytes) {
    struct Case {
        std::string name;
        std::shared_ptr<const platform::Bytes> head;
        bool recognized;
    };
    const std::string dng = testing::scratchFolder() + "/tiny.dng";
    // The file must exist before the table below is built, since its camera raw row reads it back.
    testing::writeTinyDng(dng);
    const Case cases[] = {
        // Each decoder's formats, cut short: far too little to read a header from.
        {"a JPEG's first 64 bytes", fixtureHead("exif-south-west.jpg", 64), true},
        {"a PNG's first 16 bytes", fixtureHead("plain.png", 16), true},
        {"a GIF", fixtureHead("animated.gif", 16 * 1024), true},
        {"a WebP", fixtureHead("plain.webp", 16 * 1024), true},
        {"a HEIF", fixtureHead("plain.heic", 16 * 1024), true},
        {"a TIFF", fixtureHead("plain.tif", 16 * 1024), true},
        {"a camera raw file", headOf(testing::readBytes(dng), 16 * 1024), true},
        {"a BMP (Qt)", fixtureHead("plain.bmp", 64), true},
        {"an icon (Qt)", fixtureHead("plain.icon", 64), true},
        {"zeros", headOf(platform::Bytes(16 * 1024, 0), 16 * 1024), false},
        {"text", headOf(textBytes("just some words, no picture at all"), 64), false},
        {"an SVG, which these decoders never read",
         headOf(textBytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>"),
                64),
         false},
        {"nothing", headOf({}, 0), false},
        {"no buffer", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::PictureSource::recognizesHead(c.head), c.recognized) << c.name;
}

}  // namespace
}  // namespace gm::imaging
