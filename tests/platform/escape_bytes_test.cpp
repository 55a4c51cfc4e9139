#include "platform/escape_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace keb {
namespace {

TEST(EscapeBytes, ShowsEveryByteOutsidePrintableTextInHex) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"CONFIG.KEB --colours=256 ~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./",
       "CONFIG.KEB --colours=256 ~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./"},
      // C0 controls, DEL.
      {std::string("\x00\x01\x07\x09\x0A\x0D\x1B[2J\x1F", 11),
       "\\x00\\x01\\x07\\x09\\x0A\\x0D\\x1B[2J\\x1F"},
      {"a\x7F" "b", "a\\x7Fb"},
      // Printable UTF-8 passes: Latin, the box drawing of the screens, CJK,
      // a character beyond the BMP, and the last code point of all.
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},  // U+00A0, the first after the C1 range
      {"\xE2\x94\x80\xE2\x96\x91", "\xE2\x94\x80\xE2\x96\x91"},
      {"\xE6\x97\xA5", "\xE6\x97\xA5"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      // C1 controls, encoded (U+0080, U+009B, U+009F) and as raw bytes.
      {"\xC2\x80", "\\xC2\\x80"},
      {"x\xC2\x9B" "31m", "x\\xC2\\x9B31m"},
      {"\xC2\x9F", "\\xC2\\x9F"},
      {"\x80\x9B\x9F", "\\x80\\x9B\\x9F"},
      // Raw Latin-1 and other bytes that begin no sequence.
      {"caf\xE9", "caf\\xE9"},
      {"\xC0\xC1\xF5\xFF", "\\xC0\\xC1\\xF5\\xFF"},
      // Overlong forms (a slash; U+009B in three bytes), surrogates, beyond U+10FFFF.
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xE0\x82\x9B", "\\xE0\\x82\\x9B"},
      {"\xF0\x80\x80\xAF", "\\xF0\\x80\\x80\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      // Cut-off sequences, at the end and before ASCII or a good character.
      {"ab\xE2\x94", "ab\\xE2\\x94"},
      {"\xC3(", "\\xC3("},
      {"\xE2\x94\xC3\xA9", "\\xE2\\x94\xC3\xA9"},
      {"\xF0\x9F\x98", "\\xF0\\x9F\\x98"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeBytes(c.bytes), c.shown) << c.shown;
}

TEST(EscapeBytes, WhatItShowsIsPrintableTextOnly) {
  // Every pair of bytes: the result holds no control byte and no encoded C1
  // control, and echoing it again changes nothing (all it holds is
  // printable text).
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string in{static_cast<char>(a), static_cast<char>(b)};
      std::string shown = EscapeBytes(in);
      for (unsigned char ch : shown) EXPECT_FALSE(ch < 0x20 || ch == 0x7F) << a << " " << b;
      EXPECT_EQ(EscapeBytes(shown), shown) << a << " " << b;
      for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_FALSE(static_cast<unsigned char>(shown[i]) == 0xC2 &&
                     static_cast<unsigned char>(shown[i + 1]) <= 0x9F &&
                     static_cast<unsigned char>(shown[i + 1]) >= 0x80)
            << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace keb
