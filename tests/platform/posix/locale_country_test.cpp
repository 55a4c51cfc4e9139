// The C library's time locale as the country settings: which locale decides.
#include "platform/country_info.h"

#include <gtest/gtest.h>

#include "platform/host_files.h"
#include "tests/support/fake_country.h"

namespace keb {
namespace {

using test::Country;

// Variables are added from the weakest to the strongest, LANG, LC_TIME, LC_ALL, and earlier ones
// stay set, so each step shows one overruling another. An empty LC_ALL counts as unset.
TEST(LocaleCountryTest, TheLocaleNameComesFromTheFirstVariableSet) {
  MapEnvironment env;
  HostFiles files(&env);
  EXPECT_EQ(LocaleCountrySource::LocaleName(&files), "C");
  env.vars["LANG"] = "de_DE.UTF-8";
  EXPECT_EQ(LocaleCountrySource::LocaleName(&files), "de_DE.UTF-8");
  env.vars["LC_TIME"] = "fr_FR.UTF-8";
  EXPECT_EQ(LocaleCountrySource::LocaleName(&files), "fr_FR.UTF-8");
  env.vars["LC_ALL"] = "";
  EXPECT_EQ(LocaleCountrySource::LocaleName(&files), "fr_FR.UTF-8");
  env.vars["LC_ALL"] = "POSIX";
  EXPECT_EQ(LocaleCountrySource::LocaleName(&files), "POSIX");
}

TEST(LocaleCountryTest, PlainLocalesAndUnknownOnesGiveMonthDayYearOnTwelveHours) {
  // A name that looks like a path is handled as an unknown locale.
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8", "../../etc/passwd"}) {
    MapEnvironment env;
    env.vars["LC_ALL"] = name;
    HostFiles files(&env);
    LocaleCountrySource source;
    source.files = &files;
    // Starts from settings unlike the expected ones, so a Get that returned 0 without filling info
    // would fail.
    CountryInfo info = Country(2, '-', true, '.');
    ASSERT_EQ(source.Get(&info), 0) << name;
    EXPECT_EQ(info.dateFormat, 0) << name;
    EXPECT_EQ(info.dateSep[0], '/') << name;
    EXPECT_EQ(info.timeSep[0], ':') << name;
    // Bit 0 clear means the twelve-hour clock.
    EXPECT_EQ(info.timeFormat & 1, 0) << name;
  }
}

}  // namespace
}  // namespace keb
