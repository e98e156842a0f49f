// SPDX-License-Identifier: MIT
#include "platform/text/name_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace gm::platform {
namespace {

// Ill-formed bytes stand for private-use characters U+F780 to U+F7FF, in the order of the
// bytes; a name that really holds such a character is told apart by the byte fallback.
constexpr char16_t kIllFormedBase = 0xF700;

bool isTrail(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at `i` (the table of well-formed byte
// sequences of the Unicode standard), or 0 when the bytes there are ill-formed.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) -> unsigned char {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
    };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return isTrail(at(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return isTrail(at(1), low, high) && isTrail(at(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return isTrail(at(1), low, high) && isTrail(at(2)) && isTrail(at(3)) ? 4 : 0;
    }
    return 0;
}

char32_t decode(std::string_view s, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    switch (length) {
        case 1:
            return byte(0);
        case 2:
            return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3:
            return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) |
                   (byte(2) & 0x3F);
        default:
            return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                   (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

// The name as UTF-16 for the collation, each ill-formed byte on its own, in `text`.
void collateInto(icu::UnicodeString& text, std::string_view s) {
    text.remove();
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = sequenceLength(s, i);
        if (length == 0) {
            text.append(static_cast<char16_t>(kIllFormedBase + static_cast<unsigned char>(s[i])));
            ++i;
        } else {
            text.append(static_cast<UChar32>(decode(s, i, length)));
            i += length;
        }
    }
}

icu::UnicodeString toCollated(std::string_view s) {
    icu::UnicodeString text;
    collateInto(text, s);
    return text;
}

// The collation key of `text` followed by the bytes of `name`, which it was made from.
std::string keyOf(const icu::Collator& collator, const icu::UnicodeString& text,
                  std::string_view name) {
    std::string key(64 + 4 * static_cast<std::size_t>(text.length()), '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(key.data());
    auto length = collator.getSortKey(text, bytes, static_cast<int32_t>(key.size()));
    if (static_cast<std::size_t>(length) > key.size()) {
        key.resize(static_cast<std::size_t>(length));
        bytes = reinterpret_cast<uint8_t*>(key.data());
        length = collator.getSortKey(text, bytes, length);
    }
    // The collation key ends in its only zero byte, so the name's bytes after it decide
    // only between names whose collation keys are equal.
    key.resize(static_cast<std::size_t>(length));
    key.append(name);
    return key;
}

// "de_DE.UTF-8@euro" gives "de_DE"; "C" and "POSIX" give the root locale.
std::string collationLocale(std::string_view name) {
    const std::string base(name.substr(0, name.find_first_of(".@")));
    return base == "C" || base == "POSIX" ? std::string() : base;
}

const char* userLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

std::unique_ptr<icu::Collator> makeCollator(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !collator) return nullptr;
    // Secondary strength: letters and accents count, case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

int byteCompare(std::string_view a, std::string_view b) {
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

}  // namespace

// Collators are used one per thread at a time: the first one made, and clones of it lent out
// from a free list, so no caller depends on the collation being safe for concurrent use.
struct NameOrder::Collators {
    std::unique_ptr<icu::Collator> prototype;
    std::mutex mutex;
    std::vector<std::unique_ptr<icu::Collator>> idle;

    std::unique_ptr<icu::Collator> take() {
        {
            std::lock_guard lock(mutex);
            if (!idle.empty()) {
                auto collator = std::move(idle.back());
                idle.pop_back();
                return collator;
            }
        }
        return prototype ? std::unique_ptr<icu::Collator>(prototype->clone()) : nullptr;
    }
    void give(std::unique_ptr<icu::Collator> collator) {
        if (!collator) return;
        std::lock_guard lock(mutex);
        idle.push_back(std::move(collator));
    }

    // A collator lent for one call.
    class Lease {
      public:
        explicit Lease(Collators& from) : _from(from), _collator(from.take()) {}
        ~Lease() { _from.give(std::move(_collator)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        icu::Collator* operator->() const { return _collator.get(); }
        icu::Collator* get() const { return _collator.get(); }
        explicit operator bool() const { return _collator != nullptr; }

      private:
        Collators& _from;
        std::unique_ptr<icu::Collator> _collator;
    };
};

NameOrder::NameOrder(std::string_view locale) : _collators(std::make_unique<Collators>()) {
    _collators->prototype = makeCollator(collationLocale(locale));
}

NameOrder::~NameOrder() = default;

const NameOrder& NameOrder::user() {
    static const auto* instance = new NameOrder(userLocaleName());
    return *instance;
}

int NameOrder::compare(std::string_view a, std::string_view b) const {
    if (a == b) return 0;
    if (Collators::Lease collator{*_collators}) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator->compare(toCollated(a), toCollated(b), status);
        if (U_SUCCESS(status) && result != UCOL_EQUAL) return result == UCOL_LESS ? -1 : 1;
    }
    return byteCompare(a, b);
}

std::string NameOrder::sortKey(std::string_view name) const {
    if (Collators::Lease collator{*_collators})
        return keyOf(*collator.get(), toCollated(name), name);
    return std::string(name);
}

std::vector<std::string> NameOrder::sortKeys(const std::vector<std::string_view>& names) const {
    std::vector<std::string> keys;
    keys.reserve(names.size());
    Collators::Lease collator{*_collators};
    if (!collator) {
        for (std::string_view name : names) keys.emplace_back(name);
        return keys;
    }
    // One collator and one text buffer for all the names.
    icu::UnicodeString text;
    for (std::string_view name : names) {
        collateInto(text, name);
        keys.push_back(keyOf(*collator.get(), text, name));
    }
    return keys;
}

bool NameOrder::sharedFolderIsNeutral() const {
    Collators::Lease collator{*_collators};
    if (!collator) return true;
    UErrorCode status = U_ZERO_ERROR;
    const UColAttributeValue backwards = collator->getAttribute(UCOL_FRENCH_COLLATION, status);
    return U_SUCCESS(status) && backwards != UCOL_ON;
}

}  // namespace gm::platform
