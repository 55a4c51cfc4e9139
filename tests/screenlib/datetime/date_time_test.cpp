/*
 * Checks the calendar arithmetic, the formatting and parsing of dates and times, and the delay.
 * Formatting and parsing take the field order from a fake country source, names from a message
 * file written in SetUp, and missing or invalid parts from a fake clock set to 22 December 2026.
 * Names are loaded when first needed, and if that fails or they have been freed, output falls back
 * to numbers. Parsing treats its output arguments as defaults on the way in and leaves them alone
 * on failure.
 */
#include "screenlib/datetime/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "screenlib/core/file_header.h"
#include "screenlib/library/library.h"
#include "tests/support/data_file_bytes.h"
#include "tests/support/fake_country.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

using test::FakeCountry;
using test::Country;

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first because DayOfWeek counts from 0 for Sunday and the names are stored in that
// order.
const char* const kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                              "Thursday", "Friday", "Saturday"};

// A library whose message file holds just the date and time names.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::map<MessageNumber, std::string> texts;
    for (int i = 0; i < 12; ++i) {
      texts[Msg(32814 + i)] = kMonths[i];
      texts[Msg(33175 + i)] = kShortMonths[i];
    }
    for (int i = 0; i < 7; ++i) texts[Msg(32826 + i)] = kDays[i];
    texts[Msg(33031)] = "AM";
    texts[Msg(33032)] = "PM";
    const auto dir = t.UseTempDir();
    WriteFileBytes(dir / "KEB$MSG.DAT", test::MessageFile(texts));
    ASSERT_EQ(lib().messages.OpenMessageLibrary(), 0);
    // The library keeps a pointer to the fixture's object, so a test can change country.info
    // between calls and the next call sees it.
    lib().platform.country = &country;
    country.info = Country(0, '/');
    // Month 12 and day 22 show up in the expected results wherever a part is taken from today.
    t.clock.date = DosDate{2026, 12, 22};
  }

  Library& lib() { return t.lib(); }
  DateTime& dt() { return t.lib().dateTime; }

  std::string Date(int y, int m, int d, int flags) {
    char out[kDateTextSize];
    dt().FormatDate(out, y, m, d, flags);
    return out;
  }
  std::string Time(int h, int m, int s, int flags) {
    char out[kDateTextSize];
    dt().FormatTime(out, h, m, s, flags);
    return out;
  }

  TestLibrary t;
  FakeCountry country;
};

TEST(CalendarTest, MonthLengthsFollowTheLeapYearRule) {
  struct Case {
    // 1900 divides by 100 but not by 400 and so has no leap day, while 2000 has one. Months
    // outside 1 to 12 give 0 days.
    int month, year, days;
  } cases[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 2024, 29}, {2, 2023, 28}, {1, 2023, 31},
               {4, 2023, 30}, {12, 1999, 31}, {0, 2000, 0},  {13, 2000, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(DateTime::DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
  EXPECT_EQ(DateTime::DaysInYear(1900), 365);
  EXPECT_EQ(DateTime::DaysInYear(2000), 366);
  EXPECT_EQ(DateTime::DaysInYear(1996), 366);
}

TEST(CalendarTest, DayOfWeekIsTheTrueWeekdayFrom1901To2100) {
  using namespace std::chrono;
  // A fixed point that does not depend on the chrono library: this date was a Sunday.
  EXPECT_EQ(DateTime::DayOfWeek(1989, 1, 1), 0);
  for (int y = 1901; y <= 2100; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= DateTime::DaysInMonth(m, y); ++d) {
        const weekday w{sys_days{year{y} / month{unsigned(m)} / day{unsigned(d)}}};
        // ASSERT stops at the first wrong day; a systematic error would otherwise print up to some
        // 73,000 failures.
        ASSERT_EQ(DateTime::DayOfWeek(y, m, d), int(w.c_encoding())) << y << "-" << m << "-" << d;
      }
    }
  }
}

// A result outside 0 to 6 would point beyond the seven weekday names, so even nonsense dates must
// stay in range.
TEST(CalendarTest, DayOfWeekStaysAnIndexForDatesOutsideTheCalendar) {
  for (int y : {0, -5, 30000})
    for (int m : {-3, 1, 40}) {
      const int w = DateTime::DayOfWeek(y, m, 1);
      EXPECT_TRUE(w >= 0 && w <= 6) << y << " " << m;
    }
}

TEST_F(DateTimeTest, FormatsInTheThreeOrders) {
  struct Case {
    int order;
    char sep;
    int flags;
    const char* expected;
  } cases[] = {
      {0, '/', 0, "1/5/1989"},         {1, '.', 0, "5.1.1989"},         {2, '-', 0, "1989-1-5"},
      {0, '/', 8, "01/05/89"},         {1, '.', 8, "05/01/89"},         {2, '-', 8, "89/01/05"},
      {0, '/', 1, "January 5, 1989"},  {1, '.', 1, "5 January 1989"},   {2, '-', 1, "1989 January 5"},
      {0, '/', 4, "Jan 5, 1989"},      {1, '.', 4, "5 Jan 1989"},       {2, '-', 4, "1989 Jan 5"},
      {0, '/', 3, "Thursday  January 5, 1989"}, {1, '.', 2, "Thursday  5.1.1989"},
      {0, '/', 5, "January 5, 1989"},  {0, '/', 9, "01/05/89"},         {2, '-', 10, "89/01/05"},
  };
  for (const Case& c : cases) {
    country.info = Country(c.order, c.sep);
    EXPECT_EQ(Date(1989, 1, 5, c.flags), c.expected) << c.order << " flags " << c.flags;
  }
}

TEST_F(DateTimeTest, PadsOnlyYearsBelowTen) {
  EXPECT_EQ(Date(5, 3, 1, 1), "March 1, 05");
  EXPECT_EQ(Date(5, 3, 1, 0), "3/1/05");
  EXPECT_EQ(Date(5, 3, 1, 8), "03/01/05");
  country.info = Country(2, '-');
  // When the year leads, it is not padded, unlike in the orders where it comes last.
  EXPECT_EQ(Date(5, 3, 1, 0), "5-3-1");
}

TEST_F(DateTimeTest, InvalidPartsBecomeToday) {
  EXPECT_EQ(Date(-1, 13, 40, 0), "12/22/2026");
  // Each part is replaced on its own. February 2000 has 29 days, so only the 30 gives way to
  // today's 22, and the year and month stay.
  EXPECT_EQ(Date(2000, 2, 30, 0), "2/22/2000");
  EXPECT_EQ(Date(1999, 0, 5, 0), "12/5/1999");
}

TEST_F(DateTimeTest, UnknownOrderWritesNothing) {
  country.info = Country(7, '/');
  EXPECT_EQ(Date(1989, 1, 5, 0), "");
}

TEST_F(DateTimeTest, CountryFailureGivesMonthDayYear) {
  country.info = Country(1, '.');
  // The source has day-first settings filled in but reports failure, so they must be ignored.
  country.result = -1;
  EXPECT_EQ(Date(1989, 1, 5, 0), "1/5/1989");
}

TEST_F(DateTimeTest, UnprintableSeparatorIsReplaced) {
  country.info = Country(1, '\x1B');
  // Only the separator is replaced; the day-first order from the same record still applies.
  EXPECT_EQ(Date(1989, 1, 5, 0), "5/1/1989");
}

TEST_F(DateTimeTest, FailedNameLoadFallsBackToNumbers) {
  dt().FailAllocationsAfterForTest(3);
  // Flags 3 ask for weekday and month name. When the names can't be loaded both are dropped, so no
  // half-named date appears.
  EXPECT_EQ(Date(1989, 1, 5, 3), "1/5/1989");
  EXPECT_FALSE(dt().DateNamesLoaded());
  // Not retried.
  dt().FailAllocationsAfterForTest(-1);
  EXPECT_EQ(Date(1989, 1, 5, 1), "1/5/1989");
}

TEST_F(DateTimeTest, FreedNamesAreNotUsedAgain) {
  EXPECT_EQ(Date(1989, 1, 5, 1), "January 5, 1989");
  dt().FreeDateNames();
  // Freeing is final: the names are not fetched from the message file again.
  EXPECT_EQ(Date(1989, 1, 5, 1), "1/5/1989");
}

TEST_F(DateTimeTest, LongNamesAreCutToTheBuffer) {
  char out[12];
  dt().FormatDate(out, sizeof out, 1989, 1, 5, 3);
  // Twelve bytes hold 11 characters and the closing zero: 8 for the weekday, 2 spaces and the
  // first letter of the month.
  EXPECT_EQ(std::string(out), "Thursday  J");
}

TEST_F(DateTimeTest, FormatsTimesOnBothClocks) {
  struct Case {
    bool clock24;
    char sep;
    int h, m, s, flags;
    // On the 12-hour clock, hour 0 shows as 12 AM and hour 12 as 12 PM. Flag 1 adds the seconds.
    // The hour is not padded on either clock.
    const char* expected;
  } cases[] = {
      {false, ':', 0, 5, 0, 0, "12:05 AM"},   {false, ':', 13, 5, 9, 1, "1:05:09 PM"},
      {false, ':', 12, 0, 0, 0, "12:00 PM"},  {false, ':', 11, 59, 0, 0, "11:59 AM"},
      {true, ':', 0, 5, 0, 0, "0:05"},        {true, '.', 13, 5, 9, 1, "13.05.09"},
      {true, ':', 23, 59, 59, 0, "23:59"},
  };
  for (const Case& c : cases) {
    country.info = Country(0, '/', c.clock24, c.sep);
    EXPECT_EQ(Time(c.h, c.m, c.s, c.flags), c.expected) << c.h << ":" << c.m;
  }
}

TEST_F(DateTimeTest, InvalidTimePartsBecomeNow) {
  t.clock.Set(14, 7, 33);
  country.info = Country(0, '/', true);
  EXPECT_EQ(Time(24, 60, 60, 1), "14:07:33");
  // Only the hour is invalid here, so it comes from the clock while the given minute 5 stays.
  EXPECT_EQ(Time(-1, 5, 0, 0), "14:05");
}

TEST_F(DateTimeTest, TwelveHourClockWithoutNamesShowsTheDayHour) {
  dt().FailAllocationsAfterForTest(1);
  // Without AM and PM, "1:05" could mean either half of the day, so the hour is shown as 13.
  EXPECT_EQ(Time(13, 5, 0, 0), "13:05");
  EXPECT_FALSE(dt().TimeNamesLoaded());
}

struct ParsedDate {
  int result, year, month, day;
};

TEST_F(DateTimeTest, ParsesDatesInMonthDayYearOrder) {
  struct Case {
    const char* text;
    // A lone number is the day, so "12" replaces today's 22. Six digits are split in pairs, so
    // "010589" is 1/5/89. A short name takes the first month that matches, which makes "Ma" March
    // and "ju" June. A name longer than the month's, a fourth part or trailing text fails.
    ParsedDate expected;
  } cases[] = {
      {"12", {0, 2026, 12, 12}},        {"3/4", {0, 2026, 3, 4}},
      {"3/4/05", {0, 2005, 3, 4}},      {"3/4/85", {0, 1985, 3, 4}},
      {"3/4/1985", {0, 1985, 3, 4}},    {"010589", {0, 1989, 1, 5}},
      {"Ma 4", {0, 2026, 3, 4}},        {"ju 4", {0, 2026, 6, 4}},
      {"4 September 1999", {0, 1999, 9, 4}}, {"Jul", {0, 2026, 7, 22}},
      {"2/30/2000", {0, 2000, 2, 22}},  {"2/29/2000", {0, 2000, 2, 29}},
      {"2/29/1900", {0, 1900, 2, 22}},  {"13/1/2000", {0, 2000, 12, 1}},
      {"", {0, 2026, 12, 22}},
      {"3/4/5/6", {-1, 7, 7, 7}},       {"Xyz 4", {-1, 7, 7, 7}},
      {"Mar 4 x", {-1, 7, 7, 7}},       {"Januaryy 4", {-1, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    // The 7s are unlike today's date, so a failed parse that wrote something would be noticed.
    int y = 7, m = 7, d = 7;
    const int r = dt().ParseDateToday(c.text, &y, &m, &d);
    EXPECT_EQ(r, c.expected.result) << c.text;
    EXPECT_EQ(y, c.expected.year) << c.text;
    EXPECT_EQ(m, c.expected.month) << c.text;
    EXPECT_EQ(d, c.expected.day) << c.text;
  }
}

TEST_F(DateTimeTest, ParsesDatesInTheOtherOrders) {
  struct Case {
    int order;
    const char* text;
    int year, month, day;
  } cases[] = {
      {1, "5.1.1989", 1989, 1, 5}, {1, "5 mar 89", 1989, 3, 5}, {1, "12", 2026, 12, 12},
      {2, "1989-1-5", 1989, 1, 5}, {2, "12", 2026, 12, 12},     {2, "1989 feb 3", 1989, 2, 3},
  };
  for (const Case& c : cases) {
    country.info = Country(c.order, '/');
    int y = -1, m = -1, d = -1;
    ASSERT_EQ(dt().ParseDateToday(c.text, &y, &m, &d), 0) << c.text;
    EXPECT_EQ(y, c.year) << c.text;
    EXPECT_EQ(m, c.month) << c.text;
    EXPECT_EQ(d, c.day) << c.text;
  }
}

TEST_F(DateTimeTest, ParseDateDefaultsAndRequiredParts) {
  // An incoming value of 0 or more is the default for a missing part, -1 stands for today's value,
  // and -2 marks the part as required.
  int y = 1999, m = -1, d = -1;
  ASSERT_EQ(dt().ParseDate("3/4", &y, &m, &d, 80), 0);
  EXPECT_EQ(y, 1999);

  y = -2, m = -1, d = -1;
  EXPECT_EQ(dt().ParseDate("3/4", &y, &m, &d, 80), -1);
  // The text did supply a month, but as the year is missing nothing is written, not even that
  // month.
  EXPECT_EQ(y, -2);
  EXPECT_EQ(m, -1);

  y = -1, m = -2, d = 9;
  EXPECT_EQ(dt().ParseDate("12", &y, &m, &d, 80), -1);

  y = -1, m = -1, d = 9;
  ASSERT_EQ(dt().ParseDate("2/31", &y, &m, &d, 80), 0);
  // February has no 31st, and the default that steps in is the caller's 9 and not today's day.
  EXPECT_EQ(d, 9);

  // A negative pivot keeps two-digit years as they are.
  y = -1, m = -1, d = -1;
  ASSERT_EQ(dt().ParseDate("3/4/05", &y, &m, &d, -1), 0);
  EXPECT_EQ(y, 5);
}

TEST_F(DateTimeTest, TheDayIsCheckedAgainstTheYearWithItsCentury) {
  // 29 February exists in 2000 and 2004 but not in 1900 or 2100; an
  // impossible day takes the default, as for a four-digit year.
  struct Case {
    const char* text;
    int pivot;
    // A two-digit year below the pivot belongs to the 2000s, the rest to the 1900s: with pivot 10,
    // 04 becomes 2004, and with pivot 0 it becomes 1904. So 2/29/00 is valid with pivot 80 but
    // falls back to day 22 with pivot 0. The century must therefore be settled before the day is
    // checked.
    int year, day;
  } cases[] = {
      {"2/29/00", 0, 1900, 22},  {"2/29/00", 80, 2000, 29}, {"2/29/04", 0, 1904, 29},
      {"2/29/04", 10, 2004, 29}, {"2/29/00", -1, 0, 29},    {"2/29/01", 80, 2001, 22},
  };
  for (const Case& c : cases) {
    int y = -1, m = -1, d = -1;
    ASSERT_EQ(dt().ParseDate(c.text, &y, &m, &d, c.pivot), 0) << c.text << " " << c.pivot;
    EXPECT_EQ(y, c.year) << c.text << " " << c.pivot;
    EXPECT_EQ(m, 2) << c.text << " " << c.pivot;
    EXPECT_EQ(d, c.day) << c.text << " " << c.pivot;
  }
}

TEST_F(DateTimeTest, ParsesTimes) {
  t.clock.Set(12, 41, 17);
  struct Case {
    const char* text;
    int result, hour, minute;
  } cases[] = {
      {"2:30 PM", 0, 14, 30}, {"12:10 am", 0, 0, 10}, {"1230", 0, 12, 30},
      {"25:00", 0, 12, 0},    {"9", 0, 9, 41},        {"11:15 p", 0, 23, 15},
      {"1:2:3:4", -1, 5, 5},  {"2:30 XM", -1, 5, 5},  {"2:30 PM x", -1, 5, 5},
  };
  for (const Case& c : cases) {
    int h = 5, m = 5;
    const int r = dt().ParseTimeNow(c.text, &h, &m, nullptr);
    EXPECT_EQ(r, c.result) << c.text;
    EXPECT_EQ(h, c.hour) << c.text;
    EXPECT_EQ(m, c.minute) << c.text;
  }
}

TEST_F(DateTimeTest, ParsesSecondsOnlyWhenAsked) {
  t.clock.Set(10, 0, 44);
  int h = -1, m = -1, s = -1;
  ASSERT_EQ(dt().ParseTimeNow("1:02:03", &h, &m, &s), 0);
  EXPECT_EQ(s, 3);
  ASSERT_EQ(dt().ParseTimeNow("1:02", &h, &m, &s), 0);
  // The 3 from the previous call is not used as a default; ParseTimeNow takes the clock's seconds
  // instead.
  EXPECT_EQ(s, 44);

  h = 3, m = 4, s = -2;
  // The last argument tells whether seconds are handled. With 1 the -2 makes them required and the
  // text lacks them; with 0 they are neither demanded nor written.
  EXPECT_EQ(dt().ParseTime("1:02", &h, &m, &s, 1), -1);
  EXPECT_EQ(dt().ParseTime("1:02", &h, &m, &s, 0), 0);
  EXPECT_EQ(s, -2);
}

TEST_F(DateTimeTest, DelayWaitsItsHundredths) {
  struct Case {
    int n;
    // Negative values count hundredths and positive ones whole seconds. Only the low 8 bits of the
    // seconds count: 258 waits 2 seconds and 256 none.
    long hundredths;
  } cases[] = {{0, 0}, {-50, 50}, {2, 200}, {258, 200}, {256, 0}};
  for (const Case& c : cases) {
    const long before = t.clock.total();
    dt().Delay(c.n);
    const long waited = t.clock.total() - before;
    EXPECT_GE(waited, c.hundredths) << c.n;
    // Each clock reading moves the fake clock on, so allow a few of them.
    EXPECT_LE(waited, c.hundredths + 4) << c.n;
  }
}

TEST_F(DateTimeTest, DelayCountsAcrossTheFullSecond) {
  // Starting at hundredth 97, a wait of 10 ends at hundredth 7 of the next second, so comparing
  // the hundredths alone would go wrong.
  t.clock.Set(9, 0, 0, 97);
  const long before = t.clock.total();
  dt().Delay(-10);
  EXPECT_GE(t.clock.total() - before, 10);
  EXPECT_LE(t.clock.total() - before, 14);
}

TEST_F(DateTimeTest, SecondsOfDay) {
  t.clock.Set(0, 0, 0);
  EXPECT_EQ(dt().SecondsOfDay(), 0);
  t.clock.Set(23, 59, 59, 99);
  // The 99 hundredths are dropped and not rounded up, so the result stays below 86400.
  EXPECT_EQ(dt().SecondsOfDay(), 86399);
  t.clock.Set(1, 2, 3);
  EXPECT_EQ(dt().SecondsOfDay(), 3723);
}

TEST_F(DateTimeTest, WithoutACountrySourceThePlainSettingsHold) {
  country.info = Country(1, '.', true, '.');
  EXPECT_EQ(Date(1989, 1, 5, 0), "5.1.1989");
  // With no source at all, the order falls back to month, day, year and the time to the 12-hour
  // clock, and nothing of the earlier settings is remembered.
  lib().platform.country = nullptr;
  EXPECT_EQ(Date(1989, 1, 5, 0), "1/5/1989");
  EXPECT_EQ(Time(13, 5, 0, 0), "1:05 PM");
}

}  // namespace
}  // namespace keb
