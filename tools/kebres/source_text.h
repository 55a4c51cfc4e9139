// The line-oriented source form shared by every data file kind: lines of
// blank-separated tokens, '#' comments, quoted texts with escapes, and the
// conversion between UTF-8 source text and code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/kebres/resource_compiler.h"

namespace keb::res {

struct Token {
  bool quoted = false;
  std::string text;   // bare token as written, or the decoded CP437 bytes
  int column = 0;     // 1-based, for messages
};

class SourceLine {
 public:
  SourceLine(std::string file, int number, std::vector<Token> tokens)
      : file_(std::move(file)), number_(number), tokens_(std::move(tokens)) {}

  int number() const { return number_; }
  std::size_t size() const { return tokens_.size(); }
  const Token& at(std::size_t i) const;

  // The directive word (first token), lower case as written.
  const std::string& Directive() const { return tokens_[0].text; }

  // Throws a ResourceError "file:line: message".
  [[noreturn]] void Fail(const std::string& message) const;

  // Checks the token count is within [min, max].
  void ExpectCount(std::size_t min, std::size_t max) const;
  // A bare word at i (throws if quoted or missing).
  const std::string& Word(std::size_t i) const;
  bool IsWord(std::size_t i, const char* word) const;
  // A number at i: decimal with optional sign, or 0x hex; checked against
  // [min, max] with "what" naming it in the message.
  long Number(std::size_t i, long min, long max, const char* what) const;
  // A two-digit hex byte such as 1B or FF.
  uint8_t HexByte(std::size_t i, const char* what) const;
  // A quoted text at i, as CP437 bytes.
  const std::string& Text(std::size_t i, const char* what) const;

 private:
  std::string file_;
  int number_;
  std::vector<Token> tokens_;
};

// The names that message and error lines give their numbers ('name NAME'),
// for the generated header of constants. A name is upper-case letters,
// digits and '_', beginning with a letter, and is used once per file.
class NumberNames {
 public:
  // Checks and records the name at token i of the line.
  void Add(const SourceLine& line, std::size_t i);

 private:
  std::vector<std::pair<std::string, int>> seen_;  // name, line
};

// Splits a source into its non-empty lines. Throws on a malformed line
// (unterminated text, bad escape, a character code page 437 cannot hold).
std::vector<SourceLine> ReadSource(const std::string& source, const std::string& file);

// Writes CP437 bytes as a quoted source text: printable characters as their
// glyphs, \n \r \t \\ \" and \xNN for everything else that is not plain.
std::string QuoteText(const std::string& bytes);

// Formats helpers for dumps.
std::string Hex2(unsigned byte);          // "1B"
std::string HexNumber(unsigned long v);   // "0x1B4"

}  // namespace keb::res
