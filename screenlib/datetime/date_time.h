// Country-dependent date and time formatting and parsing, calendar rules,
// delays and the time of day in seconds.
#pragma once

#include <cstdint>
#include <string>

namespace keb {

struct Library;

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

// Where the country settings come from: the C library's locale on this host.
class CountrySource {
 public:
  virtual ~CountrySource() = default;
  virtual int Get(CountryInfo* info) = 0;  // 0, or -1 on failure
};

class LocaleCountrySource : public CountrySource {
 public:
  int Get(CountryInfo* info) override;
};

class DateTime {
 public:
  explicit DateTime(Library& lib) : lib_(lib) {}
  ~DateTime();

  void LoadDateNames();
  void FreeDateNames();
  void LoadTimeNames();
  void FreeTimeNames();
  void FormatDate(char* out, int year, int month, int day, int flags);
  void FormatTime(char* out, int hour, int minute, int second, int flags);
  int ParseDate(const char* text, int* year, int* month, int* day, int pivot);
  int ParseDateToday(const char* text, int* year, int* month, int* day);
  int ParseTime(const char* text, int* hour, int* minute, int* second, int flags);
  int ParseTimeNow(const char* text, int* hour, int* minute, int* second);
  static int DaysInMonth(int month, int year);
  static int DaysInYear(int year);
  static int DayOfWeek(int year, int month, int day);
  int GetCountryInfo(CountryInfo* info);
  void Delay(int n);
  int32_t SecondsOfDay();

  // Injectable country settings; null uses the locale.
  CountrySource* country = nullptr;

 private:
  Library& lib_;
  char* monthsA_[12] = {};
  char* monthsB_[12] = {};
  char* days_[7] = {};
  char* ampm_[2] = {};
  bool dateLoadNeeded_ = true, dateLoaded_ = true;
  bool timeLoadNeeded_ = true, timeLoaded_ = true;
  LocaleCountrySource locale_;
};

}  // namespace keb
