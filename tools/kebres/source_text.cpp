#include "tools/kebres/source_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/cp437.h"

namespace keb::res {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Where(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

std::string CodePoint(long cp) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "U+%04lX", cp);
  return buf;
}

// Printable ASCII other than the quote and the backslash stands for itself
// in a text, in the source and as a code page 437 byte alike. This is the
// set of all other bytes but the zero byte, to find the end of such a run
// with strcspn (a zero byte ends the run too).
constexpr std::array<char, 163> kNotPlain = [] {
  std::array<char, 163> set{};
  std::size_t n = 0;
  for (int b = 1; b < 256; ++b)
    if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') set[n++] = static_cast<char>(b);
  return set;
}();
static_assert(kNotPlain[161] != 0 && kNotPlain[162] == 0);

// The bytes of a run of plain characters from i, within the line.
std::size_t PlainRun(std::string_view line, std::size_t i) {
  return std::min(std::strcspn(line.data() + i, kNotPlain.data()), line.size() - i);
}

// Decodes the quoted text starting after the opening quote at *pos; leaves
// *pos after the closing quote. The line lies in a string, so a zero byte
// follows its end at the latest.
std::string DecodeQuoted(std::string_view line, std::size_t* pos, const std::string& file,
                         int number) {
  std::string out;
  std::size_t i = *pos;
  for (;;) {
    if (i >= line.size())
      throw ResourceError(Where(file, number) + "text without its closing quote");
    if (std::size_t run = PlainRun(line, i); run > 0) {
      out.append(line.data() + i, run);
      i += run;
      continue;
    }
    char c = line[i];
    if (c == '"') {
      *pos = i + 1;
      return out;
    }
    if (c == '\\') {
      if (i + 1 >= line.size())
        throw ResourceError(Where(file, number) + "text without its closing quote");
      char e = line[i + 1];
      i += 2;
      switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': {
          int hi = i < line.size() ? HexDigit(line[i]) : -1;
          int lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
          if (hi < 0 || lo < 0)
            throw ResourceError(Where(file, number) + "\\x needs two hex digits");
          out += static_cast<char>(hi * 16 + lo);
          i += 2;
          break;
        }
        default:
          throw ResourceError(Where(file, number) + "unknown escape \\" + std::string(1, e));
      }
      continue;
    }
    long cp = DecodeUtf8(line, &i);
    if (cp < 0) throw ResourceError(Where(file, number) + "the source is not valid UTF-8");
    int byte = UnicodeToCp437(static_cast<char32_t>(cp));
    if (byte < 0) {
      if (cp < 0x20 || cp == 0x7F)
        throw ResourceError(Where(file, number) + "control character " + CodePoint(cp) +
                            " in a text: write it as an escape such as \\x" + Hex2(cp));
      throw ResourceError(Where(file, number) + "character " + CodePoint(cp) +
                          " has no code page 437 form");
    }
    out += static_cast<char>(byte);
  }
}

}  // namespace

const Token& SourceLine::at(std::size_t i) const {
  if (i >= tokens_.size()) Fail("'" + Directive() + "' needs more values");
  return tokens_[i];
}

void SourceLine::Fail(const std::string& message) const {
  throw ResourceError(Where(file_, number_) + message);
}

void SourceLine::ExpectCount(std::size_t min, std::size_t max) const {
  if (tokens_.size() < min) Fail("'" + Directive() + "' needs more values");
  if (tokens_.size() > max) Fail("too many values for '" + Directive() + "'");
}

const std::string& SourceLine::Word(std::size_t i) const {
  const Token& t = at(i);
  if (t.quoted) Fail("a word was expected, not a quoted text");
  return t.text;
}

bool SourceLine::IsWord(std::size_t i, const char* word) const {
  return i < tokens_.size() && !tokens_[i].quoted && tokens_[i].text == word;
}

long SourceLine::Number(std::size_t i, long min, long max, const char* what) const {
  const Token& t = at(i);
  if (t.quoted) Fail(std::string(what) + " must be a number");
  const std::string& s = t.text;
  std::size_t p = 0;
  bool negative = false;
  if (p < s.size() && (s[p] == '-' || s[p] == '+')) negative = s[p++] == '-';
  int radix = 10;
  if (p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X')) {
    radix = 16;
    p += 2;
  }
  if (p >= s.size()) Fail(std::string(what) + " must be a number, not '" + s + "'");
  long long value = 0;
  for (; p < s.size(); ++p) {
    int d = HexDigit(s[p]);
    if (d < 0 || d >= radix) Fail(std::string(what) + " must be a number, not '" + s + "'");
    value = value * radix + d;
    if (value > 0xFFFFFFFFLL) Fail(std::string(what) + " " + s + " is out of range");
  }
  if (negative) value = -value;
  if (value < min || value > max)
    Fail(std::string(what) + " " + s + " is outside " + std::to_string(min) + ".." +
         std::to_string(max));
  return static_cast<long>(value);
}

uint8_t SourceLine::HexByte(std::size_t i, const char* what) const {
  const Token& t = at(i);
  int hi = t.text.size() == 2 && !t.quoted ? HexDigit(t.text[0]) : -1;
  int lo = t.text.size() == 2 && !t.quoted ? HexDigit(t.text[1]) : -1;
  if (hi < 0 || lo < 0) Fail(std::string(what) + " must be two hex digits, not '" + t.text + "'");
  return static_cast<uint8_t>(hi * 16 + lo);
}

const std::string& SourceLine::Text(std::size_t i, const char* what) const {
  const Token& t = at(i);
  if (!t.quoted) Fail(std::string(what) + " must be a quoted text");
  return t.text;
}

std::vector<SourceLine> ReadSource(const std::string& source, const std::string& file) {
  std::vector<SourceLine> lines;
  // A byte order mark that an editor may have put first is not text.
  std::size_t start = source.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  int number = 0;
  // Reused from line to line; each line keeps a copy of just its tokens.
  std::vector<Token> tokens;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    // A view into the source, which a zero byte ends, as DecodeQuoted needs.
    std::string_view line(source.data() + start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      if (c == '#') break;
      Token t;
      t.column = static_cast<int>(i) + 1;
      if (c == '"') {
        ++i;
        t.quoted = true;
        t.text = DecodeQuoted(line, &i, file, number);
        if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
          throw ResourceError(Where(file, number) + "a blank must follow a quoted text");
      } else {
        // A bare word runs to a blank, a quote or a comment; a zero byte is
        // part of it. The line feed only keeps the search in the line.
        std::size_t to = i;
        for (;;) {
          to += std::min(std::strcspn(line.data() + to, " \t\"#\n"), line.size() - to);
          if (to >= line.size() || line[to] != '\0') break;
          ++to;
        }
        t.text.assign(line.data() + i, to - i);
        i = to;
      }
      tokens.push_back(std::move(t));
    }
    if (tokens.empty()) continue;
    if (tokens[0].quoted)
      throw ResourceError(Where(file, number) + "a line must begin with a directive word");
    lines.emplace_back(file, number,
                       std::vector<Token>(std::make_move_iterator(tokens.begin()),
                                          std::make_move_iterator(tokens.end())));
  }
  return lines;
}

std::string QuoteText(const std::string& bytes) {
  std::string out = "\"";
  out.reserve(bytes.size() + 2);
  for (std::size_t i = 0; i < bytes.size();) {
    if (std::size_t run = PlainRun(bytes, i); run > 0) {
      out.append(bytes, i, run);
      i += run;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(bytes[i++]);
    switch (b) {
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\\': out += "\\\\"; continue;
      case '"': out += "\\\""; continue;
      default: break;
    }
    // Control bytes, DEL and the no-break blank FFh would be invisible or
    // unsafe in a text editor, so they are written as escapes.
    if (b < 0x20 || b == 0x7F || b == 0xFF) {
      out += "\\x" + Hex2(b);
    } else {
      out += Cp437ToUtf8(b);
    }
  }
  out += '"';
  return out;
}

// Written by hand rather than with snprintf: a dump writes one for each
// byte of a raw patch.
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string Hex2(unsigned byte) {
  return {kHexDigits[(byte >> 4) & 0xF], kHexDigits[byte & 0xF]};
}

std::string HexNumber(unsigned long v) {
  char buf[2 + 2 * sizeof v];
  char* end = buf + sizeof buf;
  char* p = end;
  do {
    *--p = kHexDigits[v & 0xF];
    v >>= 4;
  } while (v != 0);
  return "0x" + std::string(p, end);
}

void NumberNames::Add(const SourceLine& line, std::size_t i) {
  const std::string& name = line.Word(i);
  bool valid = !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
  for (char c : name)
    valid = valid && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
  if (!valid)
    line.Fail("'" + name + "' is not a name: upper-case letters, digits and '_', from a letter");
  for (const auto& [seen, at] : seen_)
    if (seen == name)
      line.Fail("the name " + name + " is already given on line " + std::to_string(at));
  seen_.emplace_back(name, line.number());
}

}  // namespace keb::res
