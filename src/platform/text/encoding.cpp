// SPDX-License-Identifier: MIT
#include "platform/text/encoding.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <cerrno>
#include <cstdint>
#include <memory>

namespace gm::platform {
namespace {

// Length of the UTF-8 sequence that starts at `bytes[i]`, or 0 when it is malformed.
size_t utf8SequenceLength(std::string_view bytes, size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t min = 0, value = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, min = 0x80, value = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, min = 0x800, value = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, min = 0x10000, value = lead & 0x07;
    else
        return 0;
    if (bytes.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < min || value > 0x10FFFF || surrogate ? 0 : length;
}

bool isUtf8Name(const std::string& encoding) {
    return encoding == "UTF-8" || encoding == "utf-8" || encoding == "ASCII";
}

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = utf8SequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::optional<std::string> detectStringEncoding(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) {
        return std::nullopt;
    }
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    if (name == nullptr || *name == '\0') return std::nullopt;
    return std::string(name);
}

std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string& encoding) {
    if (isUtf8Name(encoding)) {
        return isValidUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    }
    const iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::unique_ptr<void, IconvCloser> closer(cd);
    // Room for twice the bytes, which Latin-1 or UTF-16 never outgrow; the loop below grows it
    // for the rest.
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t used = 0;
    // Grows the output while iconv asks for room; any other failure means the bytes do not decode.
    for (;;) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = static_cast<size_t>(outPtr - out.data());
        if (result != static_cast<size_t>(-1)) break;
        if (errno != E2BIG) return std::nullopt;
        out.resize(out.size() * 2);
    }
    // Stateful encodings may still owe a shift back to the initial state.
    out.resize(used + 16);
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return out;
}

}  // namespace gm::platform
