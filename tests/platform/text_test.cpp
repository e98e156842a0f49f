// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QPalette>

#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"
#include "platform/text/date_parse.h"
#include "platform/text/localized.h"

using namespace gm::platform;

// Covers texts, dates and colours that the platform layer adapts to the desktop. Date patterns are
// turned into Qt's notation, and a pattern with a part that has no counterpart, such as "yyyy
// ZZZ", must give neither a Qt pattern nor a date. Parsed dates are compared with Qt's own reading
// in local time, so the tests hold in any time zone, whereas the limits for times since 1970 are
// in UTC. The colour test changes the application-wide palette and puts it back.
TEST(Localized, UnknownTextsAreTheirOwnFallbackAndOtherDesktopsWordsAreReplaced) {
    EXPECT_EQ(localizedString("No picture found!"), "No picture found!");
    EXPECT_EQ(localizedString(""), "");
    EXPECT_EQ(localizedString("Open in Finder"), "Open in File Manager");
    // The phrase is replaced inside a longer text as well, with the rest left alone.
    EXPECT_EQ(localizedString("Not Open in Finder!"), "Not Open in File Manager!");
    // A stored command name keeps its letters; only its title is spelled right.
    EXPECT_EQ(localizedString("Sort By Pictrue Size"), "Sort By Picture Size");
}

TEST(DateFormat, UnicodePatternsBecomeQtPatterns) {
    struct Case {
        const char* pattern;
        std::optional<std::string> qt;
    };
    // Literal characters come out quoted so that Qt cannot read them as fields: "HH:mm" becomes
    // "HH':'mm". Neighbouring literals merge, so the space after 'o''clock' moves inside its
    // quotes. An empty pattern is a valid translation, unlike the missing value for ZZZ.
    const Case cases[] = {
        {"yyyy:MM:dd HH:mm:ss", "yyyy':'MM':'dd' 'HH':'mm':'ss"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSS", "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'zzz"},
        {"d MMM yy h:mm a", "d' 'MMM' 'yy' 'h':'mm' 'AP"},
        {"EEEE, y", "dddd', 'yyyy"},
        {"'o''clock' H", "'o''clock 'H"},
        {"yyyy ZZZ", std::nullopt},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(qtDateFormat(c.pattern), c.qt) << c.pattern;
}

TEST(DateParse, ReadsExifDatesInLocalTimeAndRejectsMismatches) {
    const auto date = parseDate("2021:03:04 05:06:07", "yyyy:MM:dd HH:mm:ss");
    ASSERT_TRUE(date.has_value());
    const QDateTime expected(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
    EXPECT_EQ(
        std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch()).count(),
        expected.toMSecsSinceEpoch());
    // In turn: wrong separators, month and day zero, month 13, no text, and a date without the
    // time its pattern asks for.
    const char* mismatches[] = {"2021-03-04 05:06:07", "0000:00:00 00:00:00", "2021:13:04 05:06:07",
                                "", "2021:03:04"};
    for (const char* text : mismatches) {
        EXPECT_FALSE(parseDate(text, "yyyy:MM:dd HH:mm:ss").has_value()) << text;
    }
    EXPECT_FALSE(parseDate("2021 +0100", "yyyy ZZZ").has_value());
    EXPECT_TRUE(parseDate("2021-03-04T05:06:07", "yyyy-MM-dd'T'HH:mm:ss").has_value());
}

long long millisecondsOf(const Date& date) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

struct YearCase {
    const char* text;
    int year;  // 0: no date
};

// Years outside 1 to 9999 are no date, and every year inside converts without overflow.
TEST(DateParse, OnlyYearsOneToNineThousandNineHundredNinetyNineAreDates) {
    // The mid-1677 and mid-2262 dates lie just outside what 64-bit nanoseconds since 1970 can
    // hold, about 292 years either way. The year that counts is the one written: one hour ahead of
    // UTC, the first moment of year 1 is still the day before in UTC, yet it must be a date.
    const YearCase cases[] = {
        {"0000:01:01 00:00:00", 0},    {"0001:01:01 00:00:00", 1},
        {"0001:01:01 00:30:00", 1},    {"1677:06:01 12:00:00", 1677},
        {"2262:06:01 12:00:00", 2262}, {"9999:12:31 23:59:59", 9999},
        {"10000:01:01 00:00:00", 0},   {"2070000:01:01 00:00:00", 0},
        {"-0001:01:01 00:00:00", 0},   {"-2070000:01:01 00:00:00", 0},
    };
    for (const YearCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = parseDate(c.text, "yyyy:MM:dd HH:mm:ss");
        ASSERT_EQ(date.has_value(), c.year != 0);
        if (!date) continue;
        const QDateTime expected =
            QDateTime::fromString(QString::fromUtf8(c.text), "yyyy:MM:dd HH:mm:ss");
        // Checks the reference itself, so that a text Qt misread cannot serve as the expected
        // value.
        EXPECT_EQ(expected.date().year(), c.year);
        EXPECT_EQ(millisecondsOf(*date), expected.toMSecsSinceEpoch());
    }
}

TEST(DateParse, TimesSinceNineteenSeventyOutsideTheCalendarAreNoDate) {
    constexpr long long day = 86'400'000;
    // 0001-01-01 and 10000-01-01, 00:00 UTC, in milliseconds since 1970.
    constexpr long long first = -62'135'596'800'000;
    constexpr long long end = 253'402'300'800'000;
    // The range includes its first millisecond and excludes its end, so each limit is tried on
    // both sides.
    EXPECT_EQ(millisecondsOf(*dateFromUnixMilliseconds(first)), first);
    EXPECT_FALSE(dateFromUnixMilliseconds(first - 1));
    EXPECT_EQ(millisecondsOf(*dateFromUnixMilliseconds(end - 1)), end - 1);
    EXPECT_FALSE(dateFromUnixMilliseconds(end));
    // The year 2,070,000 and the ends of the range.
    EXPECT_FALSE(dateFromUnixMilliseconds(2'070'000LL * 365 * day));
    EXPECT_FALSE(dateFromUnixMilliseconds(-2'070'000LL * 365 * day));
    EXPECT_FALSE(dateFromUnixMilliseconds(INT64_MAX));
    EXPECT_FALSE(dateFromUnixMilliseconds(INT64_MIN));
    EXPECT_FALSE(dateFromUnixTime(INT64_MAX, 0));
    EXPECT_FALSE(dateFromUnixTime(INT64_MIN, 999'999'999));
    EXPECT_FALSE(dateFromUnixTime(end / 1000, 0));
    const auto late = dateFromUnixTime(end / 1000 - 1, 999'999'999);
    ASSERT_TRUE(late);
    // Dates count microseconds. The 999,999,999 nanoseconds are cut to 999,999 microseconds;
    // rounding up would land on the excluded end.
    EXPECT_EQ(late->time_since_epoch().count(), (end - 1) * 1000 + 999);
    EXPECT_EQ(millisecondsOf(*dateFromUnixTime(first / 1000, 0)), first);
}

TEST(Appearance, AnswersWithoutADesktopAndGivesAUsableScale) {
    const bool dark = desktopPrefersDark();
    EXPECT_EQ(dark, desktopPrefersDark());
    EXPECT_GE(mainScreenScale(), 1.0);
    EXPECT_EQ(labelColor().alpha, 1.0);
}

// Whichever appearance the application takes, the label text and the palette's backgrounds
// take it too: light text on dark backgrounds, or dark text on light ones.
TEST(Appearance, TheLabelAndControlColoursFollowTheAppearanceTaken) {
    applicationIsDark();
    const QPalette before = QGuiApplication::palette();
    // Weighs the channels by perceived brightness: white gives 1.0 and black 0, with 0.5 as the
    // dividing line.
    const auto light = [](Color c) { return 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue > 0.5; };
    // Going dark, light and dark again tests a change in both directions, whatever the application
    // started with.
    for (const bool dark : {true, false, true}) {
        adoptAppearance(dark);
        // Text is light exactly when the appearance is dark, and the backgrounds below are the
        // reverse.
        EXPECT_EQ(light(labelColor()), dark);
        EXPECT_EQ(light(secondaryLabelColor()), dark);
        EXPECT_EQ(light(windowBackgroundColor()), !dark);
        EXPECT_EQ(light(textBackgroundColor()), !dark);
    }
    // The palette belongs to the whole process, so later tests would otherwise inherit the dark
    // one. The checks above do not end the test on failure, so this line is still reached.
    QGuiApplication::setPalette(before);
}
