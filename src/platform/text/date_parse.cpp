// SPDX-License-Identifier: MIT
#include "platform/text/date_parse.h"

#include <QDateTime>
#include <QString>
#include <algorithm>

namespace gm::platform {
namespace {

// The calendar the program accepts: 0001-01-01 up to, not including, 10000-01-01 (UTC).
constexpr std::chrono::sys_days kFirstDay{std::chrono::year(1) / 1 / 1};
constexpr std::chrono::sys_days kEndDay{std::chrono::year(10000) / 1 / 1};

// Checks the year as written in local time, while kFirstDay and kEndDay bound instants in UTC.
// Near either end of the calendar the two tests can therefore differ by the zone's offset.
bool isAcceptedYear(int year) {
    return year >= 1 && year <= 9999;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One Unicode field (a letter repeated `count` times) in Qt's terms.
std::optional<std::string> qtField(char letter, std::size_t count) {
    // Clamps the count to the longest form listed, so "MMMMM" reads as "MMMM" and "ddd" as "dd".
    // The count must be at least 1, or the index would wrap around.
    auto pick = [count](std::initializer_list<const char*> byCount) -> std::optional<std::string> {
        const std::size_t index = std::min(count, byCount.size()) - 1;
        return std::string(*(byCount.begin() + index));
    };
    switch (letter) {
        case 'y':
            // Only exactly two letters give the two-digit year; "y" and "yyy" both become "yyyy".
            return count == 2 ? std::string("yy") : std::string("yyyy");
        case 'M':
        case 'L':
            return pick({"M", "MM", "MMM", "MMMM"});
        case 'd':
            return pick({"d", "dd"});
        case 'H':
            return pick({"H", "HH"});
        case 'h':
            return pick({"h", "hh"});
        case 'm':
            return pick({"m", "mm"});
        case 's':
            return pick({"s", "ss"});
        case 'S':
            return count == 3 ? std::string("zzz") : std::string("z");
        case 'E':
            return count == 4 ? std::string("dddd") : std::string("ddd");
        case 'a':
            // With AP in the format, Qt reads h and hh as hours of a 12-hour clock.
            return std::string("AP");
        default:
            return std::nullopt;
    }
}

// Literal text for Qt, always quoted so that no letter in it reads as a field.
std::string quotedLiteral(const std::string& literal) {
    std::string out = "'";
    // A quote inside the literal is doubled, so o'clock becomes 'o''clock'.
    for (char c : literal) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Reads a quoted literal starting after the opening quote; '' inside stands for one quote.
std::size_t readQuoted(std::string_view pattern, std::size_t i, std::string& literal) {
    while (i < pattern.size()) {
        if (pattern[i] == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                literal += '\'';
                i += 2;
                continue;
            }
            return i + 1;
        }
        literal += pattern[i++];
    }
    // A quote that is never closed takes the rest of the pattern as literal text and is not an
    // error.
    return i;
}

}  // namespace

std::optional<std::string> qtDateFormat(std::string_view pattern) {
    // Neighbouring literal pieces, quoted or not, gather in `literal` and are written as one
    // quoted run just before the next field. Quoting them one by one would put two quotes side by
    // side, which Qt reads as a quote character. For example, yyyy'T'-MM becomes yyyy'T-'MM.
    std::string out, literal;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            // A doubled quote outside a quoted run is one literal quote, so it is tested before a
            // single quote is taken as an opening one.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                literal += '\'';
                i += 2;
            } else {
                i = readQuoted(pattern, i + 1, literal);
            }
            continue;
        }
        if (!isLetter(c)) {
            literal += c;
            ++i;
            continue;
        }
        // The character at `i` matches itself, so the count ends at 1 or more, as qtField needs,
        // and the loop always moves on.
        std::size_t count = 0;
        while (i + count < pattern.size() && pattern[i + count] == c) ++count;
        const auto field = qtField(c, count);
        if (!field) return std::nullopt;
        if (!literal.empty()) out += quotedLiteral(literal);
        literal.clear();
        out += *field;
        i += count;
    }
    if (!literal.empty()) out += quotedLiteral(literal);
    return out;
}

std::optional<Date> parseDate(std::string_view text, std::string_view pattern) {
    const auto format = qtDateFormat(pattern);
    if (!format) return std::nullopt;
    const QDateTime parsed =
        QDateTime::fromString(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                              QString::fromStdString(*format));
    // The year as written decides, whatever the local time zone makes of it in UTC.
    if (!parsed.isValid() || !isAcceptedYear(parsed.date().year())) return std::nullopt;
    return Date(std::chrono::milliseconds(parsed.toMSecsSinceEpoch()));
}

std::optional<Date> dateFromUnixMilliseconds(std::int64_t milliseconds) {
    using std::chrono::duration_cast;
    constexpr auto first = duration_cast<std::chrono::milliseconds>(kFirstDay.time_since_epoch());
    constexpr auto end = duration_cast<std::chrono::milliseconds>(kEndDay.time_since_epoch());
    // The range is tested before the conversion to microseconds, because multiplying an extreme
    // 64-bit count by 1000 would overflow. Any count within the range fits.
    if (milliseconds < first.count() || milliseconds >= end.count()) return std::nullopt;
    return Date(std::chrono::milliseconds(milliseconds));
}

std::optional<Date> dateFromUnixTime(std::int64_t seconds, std::int64_t nanoseconds) {
    using std::chrono::duration_cast;
    constexpr auto first = duration_cast<std::chrono::seconds>(kFirstDay.time_since_epoch());
    constexpr auto end = duration_cast<std::chrono::seconds>(kEndDay.time_since_epoch());
    // Nanoseconds outside one second, which file systems never store, are dropped.
    if (seconds < first.count() || seconds >= end.count()) return std::nullopt;
    if (nanoseconds < 0 || nanoseconds >= 1'000'000'000) nanoseconds = 0;
    // Nanoseconds count forward from the second, before 1970 too: -1 s with 500'000'000 ns is half
    // a second before the epoch. The cast drops what is below a microsecond, so 1'234'567 ns adds
    // 1234.
    return Date(std::chrono::seconds(seconds)) +
           std::chrono::duration_cast<Date::duration>(std::chrono::nanoseconds(nanoseconds));
}

}  // namespace gm::platform
