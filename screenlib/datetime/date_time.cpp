#include "screenlib/datetime/date_time.h"

#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <new>
#include <string_view>

#include "screenlib/core/library.h"

namespace keb {

namespace {

constexpr MessageNumber kMonthNamesA[12] = {
    Msg(32814), Msg(32815), Msg(32816), Msg(32817), Msg(32818), Msg(32819),
    Msg(32820), Msg(32821), Msg(32822), Msg(32823), Msg(32824), Msg(32825)};
constexpr MessageNumber kMonthNamesB[12] = {
    Msg(33175), Msg(33176), Msg(33177), Msg(33178), Msg(33179), Msg(33180),
    Msg(33181), Msg(33182), Msg(33183), Msg(33184), Msg(33185), Msg(33186)};
constexpr MessageNumber kDayNames[7] = {Msg(32826), Msg(32827), Msg(32828), Msg(32829),
                                        Msg(32830), Msg(32831), Msg(32832)};
constexpr MessageNumber kAmPmNames[2] = {Msg(33031), Msg(33032)};

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int kFlagMonthA = 1, kFlagDayName = 2, kFlagMonthB = 4, kFlagShort = 8;
constexpr int kFlagSeconds = 1;

// A missing part of a parsed date or time.
constexpr int kMissing = -1;
// A default that makes its part required.
constexpr int kRequired = -2;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A separator from the country settings, or the fallback when it is not a
// plain printable character (it ends up on the screen).
char SeparatorOr(const char* sep, char fallback) {
  const unsigned char c = static_cast<unsigned char>(sep[0]);
  return c > 0x20 && c < 0x7F && !IsLetter(char(c)) && !IsDigit(char(c)) ? char(c) : fallback;
}

// Skips non-digits; -1 at the end of the text, else the value of up to
// maxDigits digits, with the cursor moved past them.
int ReadNumber(const char** cursor, int maxDigits) {
  const char* p = *cursor;
  while (*p && !IsDigit(*p)) ++p;
  if (!*p) {
    *cursor = p;
    return kMissing;
  }
  int value = 0;
  for (int n = 0; n < maxDigits && IsDigit(*p); ++n) value = value * 10 + (*p++ - '0');
  *cursor = p;
  return value;
}

// A part of a parsed value: the value when valid, else the default when it
// is valid, else the current value; false when the default is "required".
bool Resolve(int* part, int low, int high, int fallback, int current) {
  if (*part >= low && *part <= high) return true;
  if (fallback == kRequired) return false;
  *part = fallback >= low && fallback <= high ? fallback : current;
  return true;
}

}  // namespace

// ---- Country settings from the locale ----

namespace {

// One field of a strftime format: its conversion letter and where it sits.
struct FormatField {
  char conversion = 0;
  const char* start = nullptr;  // the '%'
  const char* end = nullptr;    // one past the conversion letter
};

// Finds the next conversion, skipping glibc's flags, widths and E/O modifiers.
bool NextField(const char* p, FormatField* f) {
  while (*p) {
    if (*p != '%') {
      ++p;
      continue;
    }
    const char* start = p++;
    while (*p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#') ++p;
    while (IsDigit(*p)) ++p;
    if (*p == 'E' || *p == 'O') ++p;
    if (!*p) return false;
    if (*p == '%') {
      ++p;
      continue;
    }
    f->conversion = *p;
    f->start = start;
    f->end = p + 1;
    return true;
  }
  return false;
}

// Expands the composite conversions that stand for whole dates and times.
std::string ExpandComposites(const char* format) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1]) {
      switch (p[1]) {
        case 'D': out += "%m/%d/%y"; ++p; continue;
        case 'F': out += "%Y-%m-%d"; ++p; continue;
        case 'T': out += "%H:%M:%S"; ++p; continue;
        case 'R': out += "%H:%M"; ++p; continue;
        case 'r': out += "%I:%M:%S %p"; ++p; continue;
        default: out += p[0]; out += p[1]; ++p; continue;
      }
    }
    out += *p;
  }
  return out;
}

// The literal text between two fields, when it starts with a usable separator.
char SeparatorBetween(const char* from, const char* to, char fallback) {
  if (from >= to) return fallback;
  char sep[2] = {*from, 0};
  return SeparatorOr(sep, fallback);
}

bool IsCLocale(const std::string& name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

}  // namespace

void LocaleCountrySource::FromFormats(const char* dateFormat, const char* timeFormat,
                                      CountryInfo* info) {
  if (dateFormat) {
    const std::string d = ExpandComposites(dateFormat);
    FormatField fields[3];
    int kinds[3];  // 0 day, 1 month, 2 year
    int n = 0;
    const char* p = d.c_str();
    FormatField f;
    while (n < 3 && NextField(p, &f)) {
      p = f.end;
      int kind = -1;
      switch (f.conversion) {
        case 'd': case 'e': kind = 0; break;
        case 'm': case 'b': case 'B': case 'h': kind = 1; break;
        case 'y': case 'Y': case 'C': case 'G': case 'g': kind = 2; break;
        default: break;
      }
      if (kind < 0) continue;
      bool seen = false;
      for (int i = 0; i < n; ++i) seen = seen || kinds[i] == kind;
      if (seen) continue;
      fields[n] = f;
      kinds[n++] = kind;
    }
    if (n >= 2) {
      const char sep = SeparatorBetween(fields[0].end, fields[1].start,
                                        kinds[0] == 2 ? '-' : '/');
      if (kinds[0] == 2) {
        info->dateFormat = 2;
      } else if (kinds[0] == 0) {
        info->dateFormat = 1;
      } else {
        info->dateFormat = 0;
      }
      info->dateSep[0] = sep;
      info->dateSep[1] = 0;
    }
  }
  if (timeFormat) {
    const std::string t = ExpandComposites(timeFormat);
    bool hour24 = false, hour12 = false, ampm = false;
    FormatField hourField, minuteField;
    bool haveHour = false, haveMinute = false;
    const char* p = t.c_str();
    FormatField f;
    while (NextField(p, &f)) {
      p = f.end;
      switch (f.conversion) {
        case 'H': case 'k': hour24 = true; break;
        case 'I': case 'l': hour12 = true; break;
        case 'p': case 'P': ampm = true; break;
        default: break;
      }
      if ((f.conversion == 'H' || f.conversion == 'k' || f.conversion == 'I' ||
           f.conversion == 'l') && !haveHour) {
        hourField = f;
        haveHour = true;
      } else if (f.conversion == 'M' && haveHour && !haveMinute) {
        minuteField = f;
        haveMinute = true;
      }
    }
    if (hour24 || hour12) info->timeFormat = hour24 && !ampm ? 1 : 0;
    if (haveHour && haveMinute) {
      info->timeSep[0] = SeparatorBetween(hourField.end, minuteField.start, ':');
      info->timeSep[1] = 0;
    }
  }
}

std::string LocaleCountrySource::LocaleName(const HostFiles* files) {
  if (!files) return "C";
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    std::optional<std::string> v = files->GetEnv(var);
    if (v && !v->empty()) return *v;
  }
  return "C";
}

int LocaleCountrySource::Get(CountryInfo* info) {
  *info = CountryInfo{};
  const std::string name = LocaleName(files);
  if (IsCLocale(name) || name.size() > 255) return 0;
  locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  // A locale the host does not have gives the plain settings.
  if (loc == static_cast<locale_t>(nullptr)) return 0;
  FromFormats(nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc), info);
  freelocale(loc);
  return 0;
}

// ---- Calendar ----

bool DateTime::IsLeapYear(int year) {
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int DateTime::DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2) return IsLeapYear(year) ? 29 : 28;
  return kMonthLengths[month - 1];
}

int DateTime::DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

int DateTime::DayOfWeek(int year, int month, int day) {
  long long n = static_cast<long long>((year - 1) / 4) * 1461 + ((year - 1) % 4) * 365 + day;
  for (int m = 1; m < month && m <= 12; ++m) n += DaysInMonth(m, year);
  // Dates outside the calendar's range still give an index into the day names.
  const long long r = (n - 1) % 7;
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
  if (failAllocationsAfter != 0) {
    copy = new (std::nothrow) char[size]();
    if (failAllocationsAfter > 0) --failAllocationsAfter;
  }
  if (!copy) {
    *failedSize = size;
    return nullptr;
  }
  std::memcpy(copy, text, size);
  return copy;
}

void DateTime::LoadDateNames() {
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
    for (int i = 0; i < t.count && dateLoaded_; ++i) {
      // The old name goes only once the new one is there: the lookup may end
      // the program, and the slot must never hold a freed name.
      char* name = CopyName(lib_.GetMessage(t.numbers[i]), &failedSize);
      delete[] t.entries[i];
      t.entries[i] = name;
      if (!name) dateLoaded_ = false;
    }
  }
  if (!dateLoaded_)
    lib_.errors.ReportError(Err(32777), 0, KIND_ERROR, {static_cast<long>(failedSize)});
}

void DateTime::FreeDateNames() {
  for (char** table : {monthsA_, monthsB_}) {
    for (int i = 0; i < 12; ++i) {
      delete[] table[i];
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

void DateTime::LoadTimeNames() {
  timeLoadNeeded_ = false;
  timeLoaded_ = true;
  std::size_t failedSize = 0;
  for (int i = 0; i < 2 && timeLoaded_; ++i) {
    char* name = CopyName(lib_.GetMessage(kAmPmNames[i]), &failedSize);
    delete[] ampm_[i];
    ampm_[i] = name;
    if (!name) timeLoaded_ = false;
  }
  if (!timeLoaded_)
    lib_.errors.ReportError(Err(32777), 0, KIND_ERROR, {static_cast<long>(failedSize)});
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
  locale_.files = lib_.platform.files;
  CountrySource& source = country ? *country : static_cast<CountrySource&>(locale_);
  const int r = source.Get(info);
  // Without a record the plain month-day-year settings are used.
  if (r < 0) *info = CountryInfo{};
  return r;
}

// ---- Formatting ----

void DateTime::FormatDate(char* out, int year, int month, int day, int flags) {
  FormatDate(out, kDateTextSize, year, month, day, flags);
}

void DateTime::FormatTime(char* out, int hour, int minute, int second, int flags) {
  FormatTime(out, kDateTextSize, hour, minute, second, flags);
}

void DateTime::FormatDate(char* out, std::size_t capacity, int year, int month, int day,
                          int flags) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  EnsureDateNames();
  CountryInfo info;
  GetCountryInfo(&info);
  const char sep = SeparatorOr(info.dateSep, '/');
  if (!dateLoaded_) flags = 0;

  const DosDate today = lib_.clock().Today();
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
    const int a[3][3] = {{month, day, yy}, {day, month, yy}, {yy, month, day}};
    std::snprintf(out, capacity, "%02d/%02d/%02d", a[f][0], a[f][1], a[f][2]);
  } else if (flags & (kFlagMonthA | kFlagMonthB)) {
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

  const DosTime now = lib_.clock().Now();
  if (hour < 0 || hour > 23) hour = now.hour;
  if (minute < 0 || minute > 59) minute = now.minute;
  if (second < 0 || second > 59) second = now.second;

  std::string suffix;
  if (!clock24) {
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
  while (*p && !IsLetter(*p)) ++p;
  if (!*p) return 0;
  const char* start = p;
  while (IsLetter(*p)) ++p;
  const std::string word(start, p);
  for (const char* q = p; *q; ++q)
    if (IsLetter(*q)) return -1;
  for (int i = 0; i < count; ++i) {
    const char* name = names[i];
    if (!name || std::strlen(name) < word.size()) continue;
    if (CollateCompare(word.c_str(), name, static_cast<int>(word.size())) == 0) {
      *found = i;
      return 1;
    }
  }
  return -1;
}

int DateTime::ParseDate(const char* text, int* year, int* month, int* day, int pivot) {
  if (!text || !year || !month || !day) return -1;
  const DosDate today = lib_.clock().Today();
  EnsureDateNames();

  int monthIndex = -1;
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
      if (!haveWord && m == kMissing) {
        d = y;
        y = kMissing;
      }
      break;
    default:
      break;
  }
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
  int y = -1, m = -1, d = -1;
  if (ParseDate(text, &y, &m, &d, 80) != 0) return -1;
  *year = y;
  *month = m;
  *day = d;
  return 0;
}

int DateTime::ParseTime(const char* text, int* hour, int* minute, int* second, int flags) {
  if (!text || !hour || !minute || ((flags & kFlagSeconds) && !second)) return -1;
  const DosTime now = lib_.clock().Now();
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
  const int flags = second ? kFlagSeconds : 0;
  if (ParseTime(text, &h, &m, &s, flags) != 0) return -1;
  *hour = h;
  *minute = m;
  if (second) *second = s;
  return 0;
}

// ---- Clock ----

void DateTime::Delay(int n) {
  const int16_t count = static_cast<int16_t>(n);
  long target = 0;
  if (count > 0) {
    target = (count % 256) * 100L;
  } else if (count < 0) {
    target = -static_cast<long>(count);
  }
  if (target == 0) return;
  int previous = lib_.clock().Now().hundredths;
  long total = 0;
  while (total < target) {
    lib_.clock().Pause(10);
    const int h = lib_.clock().Now().hundredths;
    int step = h - previous;
    if (step < 0) step += 100;
    total += step;
    previous = h;
  }
}

int32_t DateTime::SecondsOfDay() {
  const DosTime t = lib_.clock().Now();
  return (static_cast<int32_t>(t.hour) * 60 + t.minute) * 60 + t.second;
}

}  // namespace keb
