// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as a settings file; whatever reads as a suite must save and read back
// to the same bytes.

#include <cstdint>
#include <cstdlib>

#include "platform/settings/settings_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gm::platform::settings_codec;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto suite = decodeSuite(bytes);
    if (!suite) return 0;
    const QByteArray saved = encodeSuite(suite->values, suite->unreadable);
    const auto again = decodeSuite(saved);
    if (!again || encodeSuite(again->values, again->unreadable) != saved) std::abort();
    return 0;
}
