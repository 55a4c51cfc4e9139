/*
 * Turns Windows date and time pictures such as "dd.MM.yyyy" into strftime formats, then feeds such
 * formats to the country settings and checks the order, separators and clock read from them.
 */
#include "platform/windows/locale_pictures.h"

#include <gtest/gtest.h>

#include "platform/country_info.h"

namespace keb {
namespace {

TEST(LocalePictures, PicturesBecomeStrftimeFormats) {
  const struct {
    const char* picture;
    const char* format;
  } cases[] = {
      {"M/d/yyyy", "%m/%d/%Y"},       {"dd.MM.yyyy", "%d.%m.%Y"},
      {"yyyy-MM-dd", "%Y-%m-%d"},     {"dd/MM/yy", "%d/%m/%y"},
      {"d MMM yyyy", "%d %b %Y"},     {"dddd, d. MMMM yyyy", ", %d. %b %Y"},
      {"h:mm:ss tt", "%I:%M:%S %p"},  {"HH:mm:ss", "%H:%M:%S"},
      {"H.mm' Uhr'", "%H.%M Uhr"},    {"'100%' H", "100%% %H"},
      {"gg yyyy/MM/dd", " %Y/%m/%d"},
  };
  // Quoted text is copied without its quotes, with a percent sign doubled. "dddd" and "gg" vanish
  // but their neighbours stay, hence the leading ", " and " ". "MMMM" gives the short month name,
  // as "MMM" does.
  for (const auto& c : cases) EXPECT_EQ(StrftimeOfPicture(c.picture), c.format) << c.picture;
}

TEST(LocalePictures, TheCountrySettingsReadTheConvertedPictures) {
  const struct {
    const char* date;
    const char* time;
    uint16_t order;
    char dateSep, timeSep;
    uint8_t clock24;
  } cases[] = {
      {"M/d/yyyy", "h:mm:ss tt", 0, '/', ':', 0},
      {"dd.MM.yyyy", "HH:mm:ss", 1, '.', ':', 1},
      {"yyyy-MM-dd", "H.mm.ss", 2, '-', '.', 1},
  };
  for (const auto& c : cases) {
    CountryInfo info;
    LocaleCountrySource::FromFormats(StrftimeOfPicture(c.date).c_str(),
                                     StrftimeOfPicture(c.time).c_str(), &info);
    EXPECT_EQ(info.dateFormat, c.order) << c.date;
    EXPECT_EQ(info.dateSep[0], c.dateSep) << c.date;
    EXPECT_EQ(info.timeSep[0], c.timeSep) << c.time;
    // Only the lowest bit tells the 24-hour clock, so the other bits are masked off.
    EXPECT_EQ(info.timeFormat & 1, c.clock24) << c.time;
  }
}

}  // namespace
}  // namespace keb
