/*
 * Turns dates and times into text and back, and adds calendar arithmetic, a delay and the seconds
 * of the day. Month, day and AM/PM names are copied from the message library when first needed and
 * owned here until freed. Formatting and parsing make sure of the names before they look at the
 * loaded flags. Without names, dates are shown as numbers, times on the 24-hour clock, and parsed
 * text containing letters is refused. Parts that are missing or out of range are filled from the
 * caller's defaults or the clock.
 */
#include "screenlib/datetime/date_time.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "platform/ascii.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/host_services.h"
#include "screenlib/core/collation.h"

namespace keb {

namespace {

constexpr MessageNumber kMonthNamesA[12] = {
    MSG_MONTH_JANUARY,   MSG_MONTH_FEBRUARY, MSG_MONTH_MARCH,    MSG_MONTH_APRIL,
    MSG_MONTH_MAY,       MSG_MONTH_JUNE,     MSG_MONTH_JULY,     MSG_MONTH_AUGUST,
    MSG_MONTH_SEPTEMBER, MSG_MONTH_OCTOBER,  MSG_MONTH_NOVEMBER, MSG_MONTH_DECEMBER};
constexpr MessageNumber kMonthNamesB[12] = {
    MSG_MONTH_SHORT_JAN, MSG_MONTH_SHORT_FEB, MSG_MONTH_SHORT_MAR, MSG_MONTH_SHORT_APR,
    MSG_MONTH_SHORT_MAY, MSG_MONTH_SHORT_JUN, MSG_MONTH_SHORT_JUL, MSG_MONTH_SHORT_AUG,
    MSG_MONTH_SHORT_SEP, MSG_MONTH_SHORT_OCT, MSG_MONTH_SHORT_NOV, MSG_MONTH_SHORT_DEC};
// Sunday comes first because DayOfWeek gives 0 for Sunday and its result indexes the loaded copies
// directly.
constexpr MessageNumber kDayNames[7] = {MSG_DAY_SUNDAY,    MSG_DAY_MONDAY,   MSG_DAY_TUESDAY,
                                        MSG_DAY_WEDNESDAY, MSG_DAY_THURSDAY, MSG_DAY_FRIDAY,
                                        MSG_DAY_SATURDAY};
constexpr MessageNumber kAmPmNames[2] = {MSG_TIME_AM, MSG_TIME_PM};

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int kFlagMonthA = 1, kFlagDayName = 2, kFlagMonthB = 4, kFlagShort = 8;
constexpr int kFlagSeconds = 1;

// A missing part of a parsed date or time.
constexpr int kMissing = -1;
// A default that makes its part required.
constexpr int kRequired = -2;

// Skips non-digits; -1 at the end of the text, else the value of up to
// maxDigits digits, with the cursor moved past them.
int ReadNumber(const char** cursor, int maxDigits) {
  const char* p = *cursor;
  while (*p && !IsAsciiDigit(*p)) ++p;
  if (!*p) {
    *cursor = p;
    return kMissing;
  }
  int value = 0;
  // Digits past the limit stay for the next call, so "070399" read with limits 2, 2 and 4 gives 7,
  // 3 and 99 without separators.
  for (int n = 0; n < maxDigits && IsAsciiDigit(*p); ++n) value = value * 10 + (*p++ - '0');
  *cursor = p;
  return value;
}

// A part of a parsed value: the value when valid, else the default when it
// is valid, else the current value; false when the default is "required".
bool Resolve(int* part, int low, int high, int fallback, int current) {
  // An out-of-range value is treated like a missing one: month 13 with default -1 and current
  // month 6 becomes 6, while default kRequired makes it fail.
  if (*part >= low && *part <= high) return true;
  if (fallback == kRequired) return false;
  *part = fallback >= low && fallback <= high ? fallback : current;
  return true;
}

}  // namespace

// ---- Calendar ----

bool DateTime::IsLeapYear(int year) {
  // The 400-year rule comes first: 2000 is a leap year, 1900 is not.
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int DateTime::DaysInMonth(int month, int year) {
  // Zero days means that no day of such a month passes a range check.
  if (month < 1 || month > 12) return 0;
  if (month == 2) return IsLeapYear(year) ? 29 : 28;
  return kMonthLengths[month - 1];
}

int DateTime::DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

int DateTime::DayOfWeek(int year, int month, int day) {
  // Counts days in four-year groups of 1461, then single years, then months. For 15 March 2024:
  // 505 * 1461 + 3 * 365 + 15 + 31 + 29 = 738975, and 738974 % 7 = 5, a Friday.
  long long n = static_cast<long long>((year - 1) / 4) * 1461 + ((year - 1) % 4) * 365 + day;
  for (int m = 1; m < month && m <= 12; ++m) n += DaysInMonth(m, year);
  // Dates outside the calendar's range still give an index into the day names.
  const long long r = (n - 1) % 7;
  // The remainder takes the sign of the dividend, so a negative one is moved up: -3 becomes 4.
  return static_cast<int>(r < 0 ? r + 7 : r);
}

// ---- Name tables ----

DateTime::~DateTime() {
  FreeDateNames();
  FreeTimeNames();
}

char* DateTime::CopyName(const char* text, std::size_t* failedSize) {
  if (!text) text = "";
  const std::size_t size = std::strlen(text) + 1;
  char* copy = nullptr;
  // A positive counter lets that many allocations through and then fails the rest: 2 allows two
  // copies, reaches 0 and stays there. A negative counter sets no limit.
  if (failAllocationsAfter_ != 0) {
    copy = new (std::nothrow) char[size]();
    if (failAllocationsAfter_ > 0) --failAllocationsAfter_;
  }
  if (!copy) {
    *failedSize = size;
    return nullptr;
  }
  std::memcpy(copy, text, size);
  return copy;
}

void DateTime::LoadDateNames() {
  // Cleared before the lookups, so EnsureDateNames does not start a second load from within this
  // one, nor repeat a failed one.
  dateLoadNeeded_ = false;
  dateLoaded_ = true;
  std::size_t failedSize = 0;
  struct Table {
    char** entries;
    const MessageNumber* numbers;
    int count;
  };
  const Table tables[] = {{monthsA_, kMonthNamesA, 12}, {monthsB_, kMonthNamesB, 12},
                          {days_, kDayNames, 7}};
  for (const Table& t : tables) {
    // The test of dateLoaded_ also stops the tables that follow, so one failed copy ends the whole
    // load and is reported once, after the loops.
    for (int i = 0; i < t.count && dateLoaded_; ++i) {
      // The old name goes only once the new one is there: the lookup may end
      // the program, and the slot must never hold a freed name.
      char* name = CopyName(messages_.GetMessage(t.numbers[i]), &failedSize);
      delete[] t.entries[i];
      t.entries[i] = name;
      if (!name) dateLoaded_ = false;
    }
  }
  if (!dateLoaded_)
    errors_.ReportError(ERR_OUT_OF_MEMORY, 0, KIND_ERROR, {static_cast<long>(failedSize)});
}

void DateTime::FreeDateNames() {
  for (char** table : {monthsA_, monthsB_}) {
    for (int i = 0; i < 12; ++i) {
      delete[] table[i];
      // Nulling each entry lets the destructor run this again after an earlier call without
      // freeing a name twice.
      table[i] = nullptr;
    }
  }
  for (char*& d : days_) {
    delete[] d;
    d = nullptr;
  }
  // Freed names are not loaded again, so formatting falls back to numbers.
  dateLoaded_ = false;
}

// Works like LoadDateNames, with flags of its own, so dates can still use their names when the
// AM/PM names failed to load.
void DateTime::LoadTimeNames() {
  timeLoadNeeded_ = false;
  timeLoaded_ = true;
  std::size_t failedSize = 0;
  for (int i = 0; i < 2 && timeLoaded_; ++i) {
    char* name = CopyName(messages_.GetMessage(kAmPmNames[i]), &failedSize);
    delete[] ampm_[i];
    ampm_[i] = name;
    if (!name) timeLoaded_ = false;
  }
  if (!timeLoaded_)
    errors_.ReportError(ERR_OUT_OF_MEMORY, 0, KIND_ERROR, {static_cast<long>(failedSize)});
}

void DateTime::FreeTimeNames() {
  for (char*& n : ampm_) {
    delete[] n;
    n = nullptr;
  }
  timeLoaded_ = false;
}

void DateTime::EnsureDateNames() {
  if (dateLoadNeeded_) LoadDateNames();
}

void DateTime::EnsureTimeNames() {
  if (timeLoadNeeded_) LoadTimeNames();
}

// ---- Country record ----

int DateTime::GetCountryInfo(CountryInfo* info) {
  // *info is filled in whatever the result: no source gives 0 and the default settings, a negative
  // result from the source gives that result and the same defaults.
  CountrySource* source = platform_.country;
  const int r = source ? source->Get(info) : 0;
  // Without a source or a record the plain month-day-year settings are used.
  if (!source || r < 0) *info = CountryInfo{};
  return r;
}

// ---- Formatting ----

void DateTime::FormatDate(char* out, int year, int month, int day, int flags) {
  // The caller's buffer must hold kDateTextSize bytes, since no size is passed to check against.
  FormatDate(out, kDateTextSize, year, month, day, flags);
}

void DateTime::FormatTime(char* out, int hour, int minute, int second, int flags) {
  FormatTime(out, kDateTextSize, hour, minute, second, flags);
}

void DateTime::FormatDate(char* out, std::size_t capacity, int year, int month, int day,
                          int flags) {
  if (!out || capacity == 0) return;
  // The text is emptied first, so the early return for an unknown date order leaves an empty
  // string.
  out[0] = 0;
  EnsureDateNames();
  CountryInfo info;
  GetCountryInfo(&info);
  const char sep = SeparatorOr(info.dateSep, '/');
  // With the flags cleared, no branch below reaches for a name; the short form is given up as
  // well, and the full numeric form is used.
  if (!dateLoaded_) flags = 0;

  const DosDate today = platform_.clock->Today();
  // Year and month are settled before the day, because the length of the month depends on both:
  // day 29 in February is kept for 2024 but replaced by today's day for 2023.
  if (year < 0) year = today.year;
  if (month < 1 || month > 12) month = today.month;
  if (day < 1 || day > DaysInMonth(month, year)) day = today.day;

  std::string prefix;
  if (flags & kFlagDayName) {
    const char* name = days_[DayOfWeek(year, month, day)];
    prefix = std::string(name ? name : "") + "  ";
  }
  const int yy = year % 100;
  const char* p = prefix.c_str();
  const int f = info.dateFormat;
  if (f > 2) return;

  if (flags & kFlagShort) {
    // Each row is one country order. For 5 March 2024 the rows give 03/05/24, 05/03/24 and
    // 24/03/05; this form uses fixed slashes and leaves out the day name.
    const int a[3][3] = {{month, day, yy}, {day, month, yy}, {yy, month, day}};
    std::snprintf(out, capacity, "%02d/%02d/%02d", a[f][0], a[f][1], a[f][2]);
  } else if (flags & (kFlagMonthA | kFlagMonthB)) {
    // The A names win when both month flags are set.
    char* const* table = (flags & kFlagMonthA) ? monthsA_ : monthsB_;
    const char* name = table[month - 1] ? table[month - 1] : "";
    if (f == 0) {
      std::snprintf(out, capacity, "%s%s %d, %02d", p, name, day, year);
    } else if (f == 1) {
      std::snprintf(out, capacity, "%s%d %s %02d", p, day, name, year);
    } else {
      std::snprintf(out, capacity, "%s%d %s %d", p, year, name, day);
    }
  } else if (f == 0) {
    std::snprintf(out, capacity, "%s%d%c%d%c%02d", p, month, sep, day, sep, year);
  } else if (f == 1) {
    std::snprintf(out, capacity, "%s%d%c%d%c%02d", p, day, sep, month, sep, year);
  } else {
    std::snprintf(out, capacity, "%s%d%c%d%c%d", p, year, sep, month, sep, day);
  }
}

void DateTime::FormatTime(char* out, std::size_t capacity, int hour, int minute, int second,
                          int flags) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  EnsureTimeNames();
  CountryInfo info;
  GetCountryInfo(&info);
  const char sep = SeparatorOr(info.timeSep, ':');
  // Without the AM/PM names a 12-hour time would be ambiguous, so such a
  // time is shown on the 24-hour clock.
  const bool clock24 = (info.timeFormat & 1) || !timeLoaded_;

  const DosTime now = platform_.clock->Now();
  if (hour < 0 || hour > 23) hour = now.hour;
  if (minute < 0 || minute > 59) minute = now.minute;
  if (second < 0 || second > 59) second = now.second;

  std::string suffix;
  if (!clock24) {
    // Hours 0 to 23 become 12 to 11 with a suffix: 0 is 12 AM, 12 is 12 PM and 13 is 1 PM. The
    // hour must already be in range here.
    int which = 0;
    if (hour >= 12) {
      which = 1;
      hour -= 12;
    }
    if (hour == 0) hour = 12;
    suffix = std::string(" ") + (ampm_[which] ? ampm_[which] : "");
  }
  if (flags & kFlagSeconds) {
    std::snprintf(out, capacity, "%d%c%02d%c%02d%s", hour, sep, minute, sep, second,
                  suffix.c_str());
  } else {
    std::snprintf(out, capacity, "%d%c%02d%s", hour, sep, minute, suffix.c_str());
  }
}

// ---- Parsing ----

// Finds the first run of letters; 0 when there is none, 1 when it matches a
// name (the index in *found), -1 when it matches none or another letter
// follows it.
int DateTime::MonthWord(const char* text, char* const* names, int count, int* found) {
  const char* p = text;
  while (*p && !IsAsciiLetter(*p)) ++p;
  if (!*p) return 0;
  const char* start = p;
  while (IsAsciiLetter(*p)) ++p;
  const std::string word(start, p);
  // Only one word is allowed in the text, so a letter anywhere after it refuses the whole input.
  for (const char* q = p; *q; ++q)
    if (IsAsciiLetter(*q)) return -1;
  for (int i = 0; i < count; ++i) {
    const char* name = names[i];
    // The word may be a shortened name, compared over its own length. The first match in table
    // order wins, so with English month names "Ju" means June, not July.
    if (!name || std::strlen(name) < word.size()) continue;
    if (CollateCompare(word.c_str(), name, static_cast<int>(word.size())) == 0) {
      *found = i;
      return 1;
    }
  }
  return -1;
}

// Gives 0, or -1 for refused text. On entry the three values are defaults for missing parts: -1
// takes today's part and -2 makes the part required. They are overwritten only on success. A pivot
// of 0 or more expands years below 100; a negative one leaves them alone.
int DateTime::ParseDate(const char* text, int* year, int* month, int* day, int pivot) {
  if (!text || !year || !month || !day) return -1;
  const DosDate today = platform_.clock->Today();
  EnsureDateNames();

  int monthIndex = -1;
  // A count of 0 when the names are not loaded makes any word fail to match, so only numeric dates
  // are accepted then.
  const int word = MonthWord(text, monthsA_, dateLoaded_ ? 12 : 0, &monthIndex);
  if (word < 0) return -1;
  const bool haveWord = word == 1;

  CountryInfo info;
  GetCountryInfo(&info);
  int y = kMissing, m = haveWord ? monthIndex + 1 : kMissing, d = kMissing;
  const char* cursor = text;
  switch (info.dateFormat) {
    case 0:
      if (!haveWord) m = ReadNumber(&cursor, 2);
      d = ReadNumber(&cursor, 2);
      y = ReadNumber(&cursor, 4);
      // A lone number is the day, not the month: "15" is first read as month 15, then moved,
      // leaving the month to its default.
      if (!haveWord && d == kMissing) {
        d = m;
        m = kMissing;
      }
      break;
    case 1:
      d = ReadNumber(&cursor, 2);
      if (!haveWord) m = ReadNumber(&cursor, 2);
      y = ReadNumber(&cursor, 4);
      break;
    case 2:
      y = ReadNumber(&cursor, 4);
      if (!haveWord) m = ReadNumber(&cursor, 2);
      d = ReadNumber(&cursor, 2);
      // Here a lone number was read as the year and is moved to the day in the same way.
      if (!haveWord && m == kMissing) {
        d = y;
        y = kMissing;
      }
      break;
    // An unknown order reads nothing, so any digits in the text are refused by the check below.
    default:
      break;
  }
  // A number left over means the text did not fit. In month-day-year order "123/4/2024" reads as
  // 12, 3 and 4, and the remaining 2024 refuses it.
  if (ReadNumber(&cursor, 4) != kMissing) return -1;

  if (!Resolve(&y, 0, 2999, *year, today.year)) return -1;
  if (!Resolve(&m, 1, 12, *month, today.month)) return -1;
  // The century first: whether 29 February exists depends on it.
  if (y < 100 && pivot >= 0) y += y < pivot ? 2000 : 1900;
  if (!Resolve(&d, 1, DaysInMonth(m, y), *day, today.day)) return -1;
  *year = y;
  *month = m;
  *day = d;
  return 0;
}

int DateTime::ParseDateToday(const char* text, int* year, int* month, int* day) {
  if (!year || !month || !day) return -1;
  // -1 is no valid part and not kRequired, so missing parts come from today: "15" is the 15th of
  // the current month.
  int y = -1, m = -1, d = -1;
  // With pivot 80, year 79 becomes 2079 and year 80 becomes 1980.
  if (ParseDate(text, &y, &m, &d, 80) != 0) return -1;
  *year = y;
  *month = m;
  *day = d;
  return 0;
}

// Follows the same rules for defaults and refusal as ParseDate, but always reads hour, minute,
// second in that order. Without kFlagSeconds a third number is still accepted and then ignored,
// and second may be null.
int DateTime::ParseTime(const char* text, int* hour, int* minute, int* second, int flags) {
  if (!text || !hour || !minute || ((flags & kFlagSeconds) && !second)) return -1;
  const DosTime now = platform_.clock->Now();
  EnsureTimeNames();

  int which = -1;
  const int word = MonthWord(text, ampm_, timeLoaded_ ? 2 : 0, &which);
  if (word < 0) return -1;

  const char* cursor = text;
  int h = ReadNumber(&cursor, 2);
  int m = ReadNumber(&cursor, 2);
  int s = ReadNumber(&cursor, 2);
  if (ReadNumber(&cursor, 2) != kMissing) return -1;

  if (!Resolve(&h, 0, 23, *hour, now.hour)) return -1;
  if (!Resolve(&m, 0, 59, *minute, now.minute)) return -1;
  if ((flags & kFlagSeconds) && !Resolve(&s, 0, 59, *second, now.second)) return -1;
  // Applied after the hour is settled, so it also shifts a default hour. 12 AM becomes 0, 3 PM
  // becomes 15, and 12 PM and 15 PM stay as they are.
  if (word == 1 && which == 0 && h == 12) h = 0;
  if (word == 1 && which == 1 && h < 12) h += 12;
  *hour = h;
  *minute = m;
  if (flags & kFlagSeconds) *second = s;
  return 0;
}

int DateTime::ParseTimeNow(const char* text, int* hour, int* minute, int* second) {
  if (!hour || !minute) return -1;
  int h = -1, m = -1, s = -1;
  // A null second turns the seconds off; otherwise a missing second is taken from the clock.
  const int flags = second ? kFlagSeconds : 0;
  if (ParseTime(text, &h, &m, &s, flags) != 0) return -1;
  *hour = h;
  *minute = m;
  if (second) *second = s;
  return 0;
}

// ---- Clock ----

void DateTime::Delay(int n) {
  // After the cut to 16 bits, a positive count is seconds modulo 256 and a negative one is
  // hundredths: 3 waits 300 hundredths, 258 waits 200, -50 waits 50, and 256 returns at once.
  const int16_t count = static_cast<int16_t>(n);
  long target = 0;
  if (count > 0) {
    target = (count % 256) * 100L;
  } else if (count < 0) {
    target = -static_cast<long>(count);
  }
  if (target == 0) return;
  int previous = platform_.clock->Now().hundredths;
  long total = 0;
  while (total < target) {
    platform_.clock->Pause(10);
    const int h = platform_.clock->Now().hundredths;
    int step = h - previous;
    // The hundredths wrap at 100: from 95 to 5 is -90, corrected to 10. The sum holds only while
    // two readings are less than a second apart.
    if (step < 0) step += 100;
    total += step;
    previous = h;
  }
}

int32_t DateTime::SecondsOfDay() {
  const DosTime t = platform_.clock->Now();
  // The largest result, for 23:59:59, is 86399, which needs more than 16 bits.
  return (static_cast<int32_t>(t.hour) * 60 + t.minute) * 60 + t.second;
}

}  // namespace keb
