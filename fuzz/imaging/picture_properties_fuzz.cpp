// SPDX-License-Identifier: MIT
// Any bytes opened as a picture give a property dictionary (or none) and EXIF values read from
// it, never a crash: the decoders' header readers and the EXIF reader on outside input.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/exif_info.h"
#include "platform/imageio/picture_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::make_shared<const gm::platform::Bytes>(data, data + size);
    auto source = gm::platform::PictureSource::openData(bytes);
    if (!source) return 0;
    for (std::int64_t index = 0; index < source->count() && index < 4; ++index) {
        if (auto properties = source->properties(index)) {
            const gm::imaging::ExifInfo info(*properties);
            (void)gm::imaging::ExifInfo::shootDate(*properties);
            (void)info;
        }
    }
    return 0;
}
