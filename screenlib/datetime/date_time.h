// Country-dependent date and time formatting and parsing, calendar rules,
// delays and the time of day in seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace keb {

struct Library;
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

// Where the country settings come from: the C library's locale on this host.
class CountrySource {
 public:
  virtual ~CountrySource() = default;
  virtual int Get(CountryInfo* info) = 0;  // 0, or -1 on failure
};

// Reads the time locale named by LC_ALL, LC_TIME or LANG (the first one set
// and not empty). "C" and "POSIX" (and their charset forms such as C.UTF-8)
// are month-day-year with '/' and ':' on a 12-hour clock.
class LocaleCountrySource : public CountrySource {
 public:
  int Get(CountryInfo* info) override;

  // Derives the date order, the separators and the clock from strftime
  // formats such as "%d.%m.%Y" and "%H:%M:%S"; fields not found keep the
  // values already in *info.
  static void FromFormats(const char* dateFormat, const char* timeFormat, CountryInfo* info);
  // The locale name that decides, from the environment; "C" when none is set.
  static std::string LocaleName(const HostFiles* files);

  // The environment is read through these file services (null: "C").
  const HostFiles* files = nullptr;
};

// Buffers given to FormatDate and FormatTime hold this many bytes; longer
// results (names from the message file are up to 255 characters) are cut.
constexpr std::size_t kDateTextSize = 81;

class DateTime {
 public:
  explicit DateTime(Library& lib) : lib_(lib) {}
  ~DateTime();
  DateTime(const DateTime&) = delete;
  DateTime& operator=(const DateTime&) = delete;

  void LoadDateNames();
  void FreeDateNames();
  void LoadTimeNames();
  void FreeTimeNames();
  // out holds kDateTextSize bytes.
  void FormatDate(char* out, int year, int month, int day, int flags);
  void FormatTime(char* out, int hour, int minute, int second, int flags);
  // The same with the buffer's real size.
  void FormatDate(char* out, std::size_t capacity, int year, int month, int day, int flags);
  void FormatTime(char* out, std::size_t capacity, int hour, int minute, int second, int flags);
  int ParseDate(const char* text, int* year, int* month, int* day, int pivot);
  int ParseDateToday(const char* text, int* year, int* month, int* day);
  int ParseTime(const char* text, int* hour, int* minute, int* second, int flags);
  int ParseTimeNow(const char* text, int* hour, int* minute, int* second);
  // 28 to 31; 0 for a month outside 1 to 12.
  static int DaysInMonth(int month, int year);
  static int DaysInYear(int year);
  static bool IsLeapYear(int year);
  // 0 (Sunday) to 6.
  static int DayOfWeek(int year, int month, int day);
  int GetCountryInfo(CountryInfo* info);
  void Delay(int n);
  int32_t SecondsOfDay();

  // Injectable country settings; null uses the locale.
  CountrySource* country = nullptr;
  // Test seam: when not negative, name allocations fail after this many.
  int failAllocationsAfter = -1;

  bool DateNamesLoaded() const { return dateLoaded_; }
  bool TimeNamesLoaded() const { return timeLoaded_; }

 private:
  char* CopyName(const char* text, std::size_t* failedSize);
  void EnsureDateNames();
  void EnsureTimeNames();
  int MonthWord(const char* text, char* const* names, int count, int* found);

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
