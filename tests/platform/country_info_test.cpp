/*
 * Checks how strftime-style formats become the date order, separators and clock of a CountryInfo.
 * FromFormats writes into the struct it is given, so one test starts from defaults and the other
 * from chosen settings that must survive.
 */
#include "platform/country_info.h"

#include <gtest/gtest.h>

#include "platform/host_files.h"
#include "tests/support/fake_country.h"

namespace keb {
namespace {

using test::Country;

TEST(LocaleCountryTest, ReadsOrderSeparatorsAndClockFromFormats) {
  struct Case {
    const char* date;
    const char* time;
    // 0 puts the month first, 1 the day, 2 the year.
    int order;
    char dateSep;
    // An AM/PM field decides for the 12-hour clock even beside %H, as the last row shows.
    bool clock24;
    char timeSep;
  } cases[] = {
      {"%m/%d/%y", "%r", 0, '/', false, ':'},
      {"%m/%d/%Y", "%I:%M:%S %p", 0, '/', false, ':'},
      {"%d.%m.%Y", "%T", 1, '.', true, ':'},
      {"%d/%m/%y", "%H:%M:%S", 1, '/', true, ':'},
      {"%F", "%R", 2, '-', true, ':'},
      {"%Y-%m-%d", "%H.%M.%S", 2, '-', true, '.'},
      {"%e/%-m/%Y", "%l:%M %P", 1, '/', false, ':'},
      {"%D", "%k:%M", 0, '/', true, ':'},
      {"%Od.%Om.%Ey", "%OH:%OM", 1, '.', true, ':'},
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "%H\xE6\x99\x82%M\xE5\x88\x86", 2, '-', true,
       ':'},
      {"%b %d %Y", "%H:%M %p", 0, '/', false, ':'},
  };
  for (const Case& c : cases) {
    CountryInfo info;
    LocaleCountrySource::FromFormats(c.date, c.time, &info);
    EXPECT_EQ(info.dateFormat, c.order) << c.date;
    EXPECT_EQ(info.dateSep[0], c.dateSep) << c.date;
    // Bit 0 alone holds the clock, so the other bits are masked off.
    EXPECT_EQ(info.timeFormat & 1, c.clock24 ? 1 : 0) << c.time;
    EXPECT_EQ(info.timeSep[0], c.timeSep) << c.time;
  }
}

TEST(LocaleCountryTest, FormatsWithoutFieldsKeepTheSettings) {
  CountryInfo info = Country(1, '.', true, '.');
  LocaleCountrySource::FromFormats("%A", "", &info);
  EXPECT_EQ(info.dateFormat, 1);
  EXPECT_EQ(info.dateSep[0], '.');
  EXPECT_EQ(info.timeFormat, 1);
  EXPECT_EQ(info.timeSep[0], '.');
  // A format ending in its % has no conversion letter and so names no field.
  LocaleCountrySource::FromFormats("%", "%", &info);
  EXPECT_EQ(info.dateFormat, 1);
}

}  // namespace
}  // namespace keb
