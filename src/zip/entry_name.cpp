// SPDX-License-Identifier: MIT
#include <string_view>

#include "platform/text/encoding.h"
#include "zip/archive_entry.h"

namespace gm::zip {

std::string decodeEntryName(const ArchiveDirectoryInfo& record) {
    constexpr uint16_t kUtf8NameFlag = 0x0800;
    const std::string_view bytes(reinterpret_cast<const char*>(record.fileNameData.data()),
                                 record.fileNameData.size());
    if ((record.generalPurposeBitFlag & kUtf8NameFlag) != 0 || platform::isValidUtf8(bytes)) {
        return platform::isValidUtf8(bytes) ? std::string(bytes) : std::string();
    }
    // Names written without the flag come from the writer's local code page.
    const auto encoding = platform::detectStringEncoding(bytes);
    return platform::convertToUtf8(bytes, encoding.value_or("UTF-8")).value_or(std::string());
}

}  // namespace gm::zip
