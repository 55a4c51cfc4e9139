#include "tools/kebres/source_text.h"

#include <cstdio>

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

// Decodes the quoted text starting after the opening quote at *pos; leaves
// *pos after the closing quote.
std::string DecodeQuoted(const std::string& line, std::size_t* pos, const std::string& file,
                         int number) {
  std::string out;
  std::size_t i = *pos;
  for (;;) {
    if (i >= line.size())
      throw ResourceError(Where(file, number) + "text without its closing quote");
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
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<Token> tokens;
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
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' &&
               line[i] != '#')
          t.text += line[i++];
      }
      tokens.push_back(std::move(t));
    }
    if (tokens.empty()) continue;
    if (tokens[0].quoted)
      throw ResourceError(Where(file, number) + "a line must begin with a directive word");
    lines.emplace_back(file, number, std::move(tokens));
  }
  return lines;
}

std::string QuoteText(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char b : bytes) {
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

std::string Hex2(unsigned byte) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", byte & 0xFF);
  return buf;
}

std::string HexNumber(unsigned long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%lX", v);
  return buf;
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
