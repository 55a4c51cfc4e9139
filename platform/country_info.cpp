/*
 * Reads date order, separators and clock type out of strftime formats. FromFormats first expands
 * the composite conversions, then walks the fields with NextField, which returns pointers into the
 * expanded string, and takes each separator from the text between two neighbouring fields. What a
 * format does not reveal is left as the caller set it in CountryInfo, so that struct must hold
 * sensible values beforehand.
 */
#include "platform/country_info.h"

#include <string>

#include "platform/ascii.h"

namespace keb {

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
    while (IsAsciiDigit(*p)) ++p;
    if (*p == 'E' || *p == 'O') ++p;
    // The format ended inside a conversion, as in "%d.%-", so there is no field to report.
    if (!*p) return false;
    // "%%" is a literal percent sign, not a field; the scan goes on behind it.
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
        // Both characters are copied together. For "%%D" this keeps the second '%' from being
        // taken as the start of "%D".
        default: out += p[0]; out += p[1]; ++p; continue;
      }
    }
    out += *p;
  }
  return out;
}

// The literal text between two fields, when it starts with a usable separator.
char SeparatorBetween(const char* from, const char* to, char fallback) {
  // Adjacent fields, as in "%d%m", have no text between them.
  if (from >= to) return fallback;
  char sep[2] = {*from, 0};
  // The first character of the gap alone counts: "%d. %m." gives '.', while "%d de %m" starts with
  // a space and gives the fallback.
  return SeparatorOr(sep, fallback);
}

}  // namespace

// Rejects blanks, control characters, letters, digits and bytes from 7Fh up. The unsigned cast
// keeps high bytes from comparing as negative, and an empty string yields the fallback through its
// terminating zero.
char SeparatorOr(const char* sep, char fallback) {
  const unsigned char c = static_cast<unsigned char>(sep[0]);
  return c > 0x20 && c < 0x7F && !IsAsciiLetter(char(c)) && !IsAsciiDigit(char(c)) ? char(c) : fallback;
}

void LocaleCountrySource::FromFormats(const char* dateFormat, const char* timeFormat,
                                      CountryInfo* info) {
  if (dateFormat) {
    // The fields point into this string's buffer, so it must stay alive and unchanged until the
    // separator has been taken.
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
      // Weekdays and other conversions are passed over: "%a %d.%m.%Y" is read as day, month, year
      // with '.'.
      if (kind < 0) continue;
      bool seen = false;
      for (int i = 0; i < n; ++i) seen = seen || kinds[i] == kind;
      // A repeated kind is dropped, so the "%C%y" pair counts as one year field.
      if (seen) continue;
      fields[n] = f;
      kinds[n++] = kind;
    }
    // Two different kinds are enough. The first alone decides the order, so "%d/%m" already means
    // day-month-year.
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
        // Minutes count after an hour field has been seen, which keeps the gap between the two
        // running forwards.
        minuteField = f;
        haveMinute = true;
      }
    }
    // An AM/PM marker overrides a 24-hour field: "%H:%M %p" gives 0, "%H:%M" gives 1. With no hour
    // field the old value stays.
    if (hour24 || hour12) info->timeFormat = hour24 && !ampm ? 1 : 0;
    if (haveHour && haveMinute) {
      info->timeSep[0] = SeparatorBetween(hourField.end, minuteField.start, ':');
      info->timeSep[1] = 0;
    }
  }
}

}  // namespace keb
