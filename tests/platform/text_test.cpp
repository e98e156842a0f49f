// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/graphics/appearance.h"
#include "platform/text/date_parse.h"
#include "platform/text/localized.h"

using namespace gm::platform;

TEST(Localized, UnknownTextsAreTheirOwnFallbackAndOtherDesktopsWordsAreReplaced) {
    EXPECT_EQ(localizedString("No picture found!"), "No picture found!");
    EXPECT_EQ(localizedString(""), "");
    EXPECT_EQ(localizedString("Open in Finder"), "Open in File Manager");
    EXPECT_EQ(localizedString("Not Open in Finder!"), "Not Open in File Manager!");
}

TEST(DateFormat, UnicodePatternsBecomeQtPatterns) {
    struct Case {
        const char* pattern;
        std::optional<std::string> qt;
    };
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
    const char* mismatches[] = {"2021-03-04 05:06:07", "0000:00:00 00:00:00", "2021:13:04 05:06:07",
                                "", "2021:03:04"};
    for (const char* text : mismatches) {
        EXPECT_FALSE(parseDate(text, "yyyy:MM:dd HH:mm:ss").has_value()) << text;
    }
    EXPECT_FALSE(parseDate("2021 +0100", "yyyy ZZZ").has_value());
    EXPECT_TRUE(parseDate("2021-03-04T05:06:07", "yyyy-MM-dd'T'HH:mm:ss").has_value());
}

TEST(Appearance, AnswersWithoutADesktopAndGivesAUsableScale) {
    const bool dark = desktopPrefersDark();
    EXPECT_EQ(dark, desktopPrefersDark());
    EXPECT_GE(mainScreenScale(), 1.0);
    EXPECT_EQ(labelColor().alpha, 1.0);
}
