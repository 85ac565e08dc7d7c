/*
 * Checks how dates become text, and text becomes dates, under the conventions of a culture looked
 * up from a locale name. Two fixed moments feed the formatting tests, and the formatter's short
 * dates are then handed to the parser, so the two directions are held to one format. Day numbers
 * are checked by differences over month and year ends. The culture is passed into each call, so no
 * test depends on a locale set for the process.
 */
#include <gtest/gtest.h>

#include "platform/services/datetime.h"

namespace fp {
namespace {

// Month, day, hour, minute and second are single digits, so padding shows: 9:05:03 against
// 09:05:03. The evening's hour 21 separates 12-hour from 24-hour clocks.
const LocalDateTime kMorning{2024, 3, 7, 9, 5, 3};
const LocalDateTime kEvening{2023, 11, 23, 21, 45, 0};

TEST(DateFormats, TwoLocalesAndTheirNeighbours) {
  const struct {
    const char* locale;
    LocalDateTime when;
    const char* shortDate;
    const char* longTime;
    // The order stays month, two-digit day, year in each culture; only the month name changes, in
    // the form used beside a day (марта, not Март).
    const char* ticket;
  } cases[] = {
      {"en_US.UTF-8", kMorning, "3/7/2024", "9:05:03 AM", "March 07 2024"},
      {"en_US.UTF-8", kEvening, "11/23/2023", "9:45:00 PM", "November 23 2023"},
      {"en_GB.UTF-8", kMorning, "07/03/2024", "09:05:03", "March 07 2024"},
      {"de_DE.UTF-8", kMorning, "07.03.2024", "09:05:03", "März 07 2024"},
      {"de_AT", kEvening, "23.11.2023", "21:45:00", "November 23 2023"},
      {"ru_RU.UTF-8", kMorning, "07.03.2024", "9:05:03", "марта 07 2024"},
      {"pl_PL", kEvening, "23.11.2023", "21:45:00", "listopada 23 2023"},
      {"fr_FR", kMorning, "07/03/2024", "09:05:03", "mars 07 2024"},
      {"zh_CN.UTF-8", kMorning, "2024/3/7", "9:05:03", "三月 07 2024"},
      {"es_ES", kEvening, "23/11/2023", "21:45:00", "noviembre 23 2023"},
      {"C", kMorning, "3/7/2024", "9:05:03 AM", "March 07 2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const Culture culture = CultureOfLocale(c.locale);
    EXPECT_EQ(ShortDate(c.when, culture), c.shortDate);
    EXPECT_EQ(LongTime(c.when, culture), c.longTime);
    EXPECT_EQ(TicketDate(c.when, culture), c.ticket);
  }
}

TEST(DateFormats, MonthNamesStandAloneAreNominative) {
  const Culture ru = CultureOfLocale("ru_RU");
  EXPECT_EQ(MonthName(3, ru), "Март");
  // The pattern has no day, so the month takes its standalone form.
  EXPECT_EQ(FormatDateTime(kMorning, "MMMM yyyy", ru), "Март 2024");
  EXPECT_EQ(FormatDateTime(kMorning, "'week of' d MMM", CultureOfLocale("en_US")), "week of 7 Mar");
  EXPECT_EQ(MonthName(13, ru), "");
}

TEST(DateFormats, ShortDatesReadBackInTheirCulture) {
  for (const char* locale : {"en_US", "en_GB", "de_DE", "zh_CN", "ru_RU"}) {
    SCOPED_TRACE(locale);
    const Culture c = CultureOfLocale(locale);
    LocalDateTime back;
    ASSERT_TRUE(ParseShortDate(ShortDate(kEvening, c), c, back));
    // A short date carries no time, so 21:45 comes back as midnight.
    EXPECT_EQ(back, (LocalDateTime{2023, 11, 23, 0, 0, 0}));
  }
  // A date written in another culture's format, or no date at all, does not read.
  const Culture us = CultureOfLocale("en_US");
  LocalDateTime out{1999, 1, 1};
  // One has the wrong separator, two have the right shape but name no real day, and one has a
  // valid date followed by a stray character.
  for (const char* bad : {"23.11.2023", "2/30/2024", "13/1/2024", "", "1/2/2024x", "a/b/c"}) {
    EXPECT_FALSE(ParseShortDate(bad, us, out)) << bad;
  }
  EXPECT_EQ(out, (LocalDateTime{1999, 1, 1})) << "a failed read leaves the output alone";
  ASSERT_TRUE(ParseShortDate("2/29/2024", us, out));
}

TEST(DateFormats, DayNumbersCountWholeDaysAcrossMonthsAndLeapYears) {
  EXPECT_EQ((LocalDateTime{1970, 1, 1}).DayNumber(), 0);
  // 2024 is a leap year, so 29 February lies between the two dates.
  EXPECT_EQ((LocalDateTime{2024, 3, 1}).DayNumber() - (LocalDateTime{2024, 2, 28}).DayNumber(), 2);
  EXPECT_EQ((LocalDateTime{2024, 1, 1}).DayNumber() - (LocalDateTime{2023, 12, 31}).DayNumber(), 1);
  // Covers days before 1970 as well; 19789 is 7 March 2024, 66 days after 1 January at 19723.
  for (int64_t d : {-1000, 0, 19789, 60000}) EXPECT_EQ(LocalDateTime::FromDayNumber(d).DayNumber(), d);
}

}  // namespace
}  // namespace fp
