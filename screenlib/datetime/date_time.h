// Country-dependent date and time formatting and parsing, calendar rules,
// delays and the time of day in seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/country_info.h"

namespace keb {

struct HostServices;
class MessageLibrary;
class ErrorSink;

// Buffers given to FormatDate and FormatTime hold this many bytes; longer
// results (names from the message file are up to 255 characters) are cut.
constexpr std::size_t kDateTextSize = 81;

class DateTime {
 public:
  DateTime(const HostServices& platform, MessageLibrary& messages, ErrorSink& errors)
      : platform_(platform), messages_(messages), errors_(errors) {}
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
  // Parsers: 0 with the fields stored, or -1 when the text is no valid date
  // (time); the fields' values on the way in are the defaults.
  [[nodiscard]] int ParseDate(const char* text, int* year, int* month, int* day, int pivot);
  [[nodiscard]] int ParseDateToday(const char* text, int* year, int* month, int* day);
  [[nodiscard]] int ParseTime(const char* text, int* hour, int* minute, int* second, int flags);
  [[nodiscard]] int ParseTimeNow(const char* text, int* hour, int* minute, int* second);
  // 28 to 31; 0 for a month outside 1 to 12.
  static int DaysInMonth(int month, int year);
  // 365 or 366.
  static int DaysInYear(int year);
  static bool IsLeapYear(int year);
  // 0 (Sunday) to 6.
  static int DayOfWeek(int year, int month, int day);
  // The host's result (negative: no record), or 0 without a host source;
  // *info always holds settings to use (the plain ones when there is none).
  int GetCountryInfo(CountryInfo* info);
  void Delay(int n);
  int32_t SecondsOfDay();

  // Test seam: when not negative, name allocations fail after this many.
  void FailAllocationsAfterForTest(int count) { failAllocationsAfter_ = count; }

  bool DateNamesLoaded() const { return dateLoaded_; }
  bool TimeNamesLoaded() const { return timeLoaded_; }

 private:
  char* CopyName(const char* text, std::size_t* failedSize);
  void EnsureDateNames();
  void EnsureTimeNames();
  int MonthWord(const char* text, char* const* names, int count, int* found);

  const HostServices& platform_;
  MessageLibrary& messages_;
  ErrorSink& errors_;
  char* monthsA_[12] = {};
  char* monthsB_[12] = {};
  char* days_[7] = {};
  char* ampm_[2] = {};
  bool dateLoadNeeded_ = true, dateLoaded_ = true;
  bool timeLoadNeeded_ = true, timeLoaded_ = true;
  int failAllocationsAfter_ = -1;
};

}  // namespace keb
