/*
 * Formats printf-style texts from typed arguments. Format walks the format once, gathers each
 * conversion's flags, width and precision in a Field, and passes the value to EmitText or
 * EmitInteger, which do the padding. They write through a Sink, which alone enforces the limit of
 * a fixed buffer, so the emitters need no bounds checks of their own. The two FormatMessage forms
 * differ in the sink they set up.
 */
#include "screenlib/core/formatter.h"

#include <cstdint>
#include <cstring>

namespace keb {

namespace {

// Collects output either into a fixed buffer (cut at its end) or a string.
class Sink {
 public:
  // One byte is held back for the terminator that Finish writes.
  Sink(char* buffer, std::size_t capacity) : buf_(buffer), room_(capacity ? capacity - 1 : 0) {}
  explicit Sink(std::string* text) : str_(text) {}

  void Put(char c) {
    if (str_) {
      str_->push_back(c);
    } else if (len_ < room_) {
      buf_[len_++] = c;
    }
  }
  void Repeat(char c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
  void Write(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(s[i]);
  }
  // Once a fixed buffer is full nothing more can change the result.
  bool Full() const { return !str_ && len_ >= room_; }
  // Must run before a fixed buffer is read as a text, since Put adds no terminator. The buffer
  // needs at least one byte; FormatMessage turns a capacity of 0 away beforehand.
  std::size_t Finish() {
    if (str_) return str_->size();
    if (buf_) buf_[len_] = '\0';
    return len_;
  }

 private:
  char* buf_ = nullptr;
  std::size_t room_ = 0;
  std::size_t len_ = 0;
  std::string* str_ = nullptr;
};

struct Field {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool longModifier = false;
  int width = 0;
  int precision = -1;  // none
};

// Applied after every digit read, so the next step is at most 255 * 10 + 9 and a long row of
// digits cannot overflow.
int ClampField(long n) { return n > kMaxFieldWidth ? kMaxFieldWidth : static_cast<int>(n); }

// The precision cuts first and the width pads what is left: "abc" with width 5 and precision 2
// gives three spaces and "ab".
void EmitText(Sink& out, const Field& field, const char* s, std::size_t n) {
  if (field.precision >= 0 && n > static_cast<std::size_t>(field.precision)) n = field.precision;
  int pad = field.width > static_cast<long>(n) ? field.width - static_cast<int>(n) : 0;
  if (!field.left) out.Repeat(' ', pad);
  out.Write(s, n);
  if (field.left) out.Repeat(' ', pad);
}

void EmitInteger(Sink& out, const Field& field, bool isSigned, bool negative, uint64_t magnitude,
                 int base, bool upper) {
  const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // The longest case is a 64-bit value in octal, 22 digits.
  char digits[24];
  int count = 0;
  // A precision of 0 prints no digit for the value 0, as printf does.
  if (magnitude != 0 || field.precision != 0) {
    // Digits come out lowest first and are printed backwards at the end; testing after the step
    // gives the value 0 its one digit.
    do {
      digits[count++] = digitSet[magnitude % base];
      magnitude /= base;
    } while (magnitude != 0);
  }
  int zeros = field.precision > count ? field.precision - count : 0;

  char sign = 0;
  if (isSigned) {
    if (negative) {
      sign = '-';
    } else if (field.plus) {
      sign = '+';
    } else if (field.space) {
      sign = ' ';
    }
  }
  const char* prefix = "";
  bool nonZero = count > 0 && !(count == 1 && digits[0] == '0');
  if (field.alt && base == 16 && nonZero) prefix = upper ? "0X" : "0x";
  // The octal mark is added only where no leading zero stands yet: 8 becomes "010", while 0 stays
  // "0".
  if (field.alt && base == 8 && zeros == 0 && (count == 0 || digits[count - 1] != '0')) {
    prefix = "0";
  }
  int prefixLen = static_cast<int>(std::strlen(prefix));
  int total = (sign ? 1 : 0) + prefixLen + zeros + count;
  int pad = field.width > total ? field.width - total : 0;
  // Zero padding goes between sign and digits, so its count moves from pad to zeros: -42 with
  // "%06d" has a total of 3 and becomes "-00042". A precision or the left flag switches this off.
  if (!field.left && field.zero && field.precision < 0) {
    zeros += pad;
    pad = 0;
  }

  if (!field.left) out.Repeat(' ', pad);
  if (sign) out.Put(sign);
  out.Write(prefix, prefixLen);
  out.Repeat('0', zeros);
  while (count > 0) out.Put(digits[--count]);
  if (field.left) out.Repeat(' ', pad);
}

// The number is first written plainly into a local buffer, so that the precision then cuts
// characters, not digits to be filled up: 12345 with "%.3s" gives "123".
void EmitDecimalAsText(Sink& out, const Field& field, long value) {
  Field asNumber;
  char text[32];
  Sink local(text, sizeof text);
  bool negative = value < 0;
  // Subtracting as unsigned also works for the smallest long, whose negation would overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  EmitInteger(local, asNumber, true, negative, magnitude, 10, false);
  std::size_t n = local.Finish();
  EmitText(out, field, text, n);
}

// The magnitude an unsigned conversion shows for a number argument.
uint64_t UnsignedForm(long value, bool longModifier) {
  if (value >= 0) return static_cast<uint64_t>(value);
  // -32344 becomes 65536 - 32344 = 33192; with 'l' it skips this line and takes the 32-bit form.
  if (!longModifier && value >= INT16_MIN) return static_cast<uint64_t>(value) & 0xFFFFu;
  if (value >= INT32_MIN) return static_cast<uint64_t>(value) & 0xFFFFFFFFu;
  return static_cast<uint64_t>(value);
}

void Format(Sink& out, const char* format, const FormatArgs& args) {
  if (!format) return;
  std::size_t next = 0;
  // Arguments are used strictly in order, those for '*' included; past the last one the answer is
  // null.
  auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };

  const char* p = format;
  while (*p && !out.Full()) {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    // Kept so that an unknown or unfinished conversion can be copied from its '%' on.
    const char* start = p++;
    Field field;
    // Flags may come in any order and repeat. A leading '0' is used up here, so "%08d" reads as
    // the zero flag and width 8.
    for (;; ++p) {
      if (*p == '-') {
        field.left = true;
      } else if (*p == '0') {
        field.zero = true;
      } else if (*p == '+') {
        field.plus = true;
      } else if (*p == ' ') {
        field.space = true;
      } else if (*p == '#') {
        field.alt = true;
      } else {
        break;
      }
    }
    if (*p == '*') {
      ++p;
      const FormatArg* a = take();
      if (a && a->type == FormatArg::Type::Number) {
        long w = a->number;
        if (w < 0) {
          field.left = true;
          // Tested before negating, so the smallest long is never negated. A width of -5 means
          // width 5, aligned left.
          w = w < -kMaxFieldWidth ? kMaxFieldWidth : -w;
        }
        field.width = ClampField(w);
      }
    } else {
      while (*p >= '0' && *p <= '9') field.width = ClampField(field.width * 10L + (*p++ - '0'));
    }
    if (*p == '.') {
      ++p;
      field.precision = 0;
      if (*p == '*') {
        ++p;
        const FormatArg* a = take();
        // Back to none first: a missing, text or negative argument then leaves no precision,
        // whereas a bare '.' means 0.
        field.precision = -1;
        if (a && a->type == FormatArg::Type::Number && a->number >= 0) {
          field.precision = ClampField(a->number);
        }
      } else {
        while (*p >= '0' && *p <= '9') {
          field.precision = ClampField(field.precision * 10L + (*p++ - '0'));
        }
      }
    }
    // strchr also finds the terminator, so without the test of *p the loop would run past the end
    // of the format.
    while (*p && std::strchr("hlLqjzt", *p)) {
      if (*p == 'l') field.longModifier = true;
      ++p;
    }
    char conv = *p;
    if (conv == '\0') {
      // The format ends inside a conversion: show what is there.
      out.Write(start, static_cast<std::size_t>(p - start));
      break;
    }
    ++p;

    switch (conv) {
      case '%':
        out.Put('%');
        break;
      case 'n':
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        const FormatArg* a = take();
        if (!a) break;
        if (a->type == FormatArg::Type::Text) {
          // Measured up to the first NUL, so that none inside the argument reaches the output.
          EmitText(out, field, a->text.c_str(), std::strlen(a->text.c_str()));
          break;
        }
        if (conv == 'd' || conv == 'i') {
          bool negative = a->number < 0;
          uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(a->number)
                                        : static_cast<uint64_t>(a->number);
          EmitInteger(out, field, true, negative, magnitude, 10, false);
        } else {
          int base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
          EmitInteger(out, field, false, false, UnsignedForm(a->number, field.longModifier), base,
                      conv == 'X');
        }
        break;
      }
      case 'c': {
        const FormatArg* a = take();
        if (!a) break;
        char c = a->type == FormatArg::Type::Number ? static_cast<char>(a->number & 0xFF)
                                                     : (a->text.empty() ? '\0' : a->text[0]);
        // Dropped because "%.0c" would otherwise cut the character away. The width still holds, so
        // a NUL with width 3 gives three spaces.
        Field asChar = field;
        asChar.precision = -1;
        EmitText(out, asChar, &c, c == '\0' ? 0 : 1);
        break;
      }
      case 's': {
        const FormatArg* a = take();
        if (!a) break;
        if (a->type == FormatArg::Type::Text) {
          EmitText(out, field, a->text.c_str(), std::strlen(a->text.c_str()));
        } else {
          EmitDecimalAsText(out, field, a->number);
        }
        break;
      }
      default:
        out.Write(start, static_cast<std::size_t>(p - start));
        break;
    }
  }
}

}  // namespace

std::size_t FormatMessage(char* out, std::size_t capacity, const char* format,
                          const FormatArgs& args) {
  if (!out || capacity == 0) return 0;
  Sink sink(out, capacity);
  Format(sink, format, args);
  return sink.Finish();
}

std::string FormatMessage(const char* format, const FormatArgs& args) {
  std::string text;
  Sink sink(&text);
  Format(sink, format, args);
  return text;
}

}  // namespace keb
