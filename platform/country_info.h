// The host's country settings for dates and times, and where they come from:
// on POSIX the time locale of the C library, on Windows the user's locale.
#pragma once

#include <cstdint>
#include <string>

namespace keb {

class HostFiles;

struct CountryInfo {
  uint16_t dateFormat = 0;  // 0 MDY, 1 DMY, 2 YMD
  char currency[5] = {'$', 0, 0, 0, 0};
  char thousands[2] = {',', 0};
  char decimal[2] = {'.', 0};
  char dateSep[2] = {'/', 0};
  char timeSep[2] = {':', 0};
  uint8_t currencyFormat = 0;
  uint8_t digits = 2;
  uint8_t timeFormat = 0;  // bit 0: 24-hour clock
  uint8_t rest[16] = {};
};

// A separator of the settings, or the fallback when it is not a plain
// printable character (separators end up on the screen).
char SeparatorOr(const char* sep, char fallback);

// Where the library gets the country settings from.
class CountrySource {
 public:
  virtual ~CountrySource() = default;
  virtual int Get(CountryInfo* info) = 0;  // 0, or -1 on failure
};

// On POSIX reads the time locale named by LC_ALL, LC_TIME or LANG (the first
// one set and not empty); "C" and "POSIX" (and their charset forms such as
// C.UTF-8) are month-day-year with '/' and ':' on a 12-hour clock. On
// Windows reads the user's default locale, its short date and time pictures
// taken as the formats below.
class LocaleCountrySource : public CountrySource {
 public:
  explicit LocaleCountrySource(const HostFiles* environment = nullptr) : files(environment) {}

  int Get(CountryInfo* info) override;

  // Derives the date order, the separators and the clock from strftime
  // formats such as "%d.%m.%Y" and "%H:%M:%S"; fields not found keep the
  // values already in *info.
  static void FromFormats(const char* dateFormat, const char* timeFormat, CountryInfo* info);
  // The locale name that decides: on POSIX from the environment ("C" when
  // none is set), on Windows the user's default locale.
  static std::string LocaleName(const HostFiles* files);

  // The environment is read through these file services (null: "C").
  const HostFiles* files = nullptr;
};

}  // namespace keb
