// The safe message formatter: a format from the input with typed arguments
// from the input, into a buffer of a size the input chooses.
//
// Input: the buffer size byte, an argument count byte (count % 6), per
// argument a type byte (even: a number of four more bytes, odd: a text of
// as many bytes as the next byte says, up to 15), then the format.
#include <cstring>
#include <memory>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "screenlib/core/formatter.h"

using namespace keb;

namespace {

// What the C library's printf writes for a format whose every conversion is
// one that both treat alike: d i o u x X with a number (o u x X only for
// one that is not negative), s with a text, c with a number whose low byte
// is not zero, and "%%"; flags that printf defines for the conversion,
// digit widths and precisions up to the cap, no length modifiers, no '*',
// and exactly as many arguments as conversions. Nothing for other formats.
std::optional<std::string> AsPrintfWould(const std::string& format, const FormatArgs& args) {
  std::string out;
  std::size_t next = 0;
  const char* p = format.c_str();
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    std::string directive = "%";
    ++p;
    while (*p && std::strchr("-0+ #", *p)) directive += *p++;
    auto digits = [&](std::string& to) {
      int value = 0;
      while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > kMaxFieldWidth) return false;
        to += *p++;
      }
      return true;
    };
    if (!digits(directive)) return std::nullopt;
    if (*p == '.') {
      directive += *p++;
      if (!digits(directive)) return std::nullopt;
    }
    const char conv = *p;
    if (conv == '\0') return std::nullopt;
    ++p;
    if (conv == '%') {
      if (directive != "%") return std::nullopt;
      out += '%';
      continue;
    }
    if (!std::strchr("diouxXsc", conv) || next >= args.size()) return std::nullopt;
    const FormatArg& a = args[next++];
    const std::string flags = directive.substr(1, directive.find_first_not_of("-0+ #", 1) - 1);
    char piece[1024];
    if (conv == 's') {
      if (a.type != FormatArg::Type::Text || flags.find_first_of("0+ #") != std::string::npos)
        return std::nullopt;
      std::snprintf(piece, sizeof piece, (directive + "s").c_str(), a.text.c_str());
    } else if (conv == 'c') {
      if (a.type != FormatArg::Type::Number || (a.number & 0xFF) == 0 ||
          flags.find_first_of("0+ #") != std::string::npos || directive.find('.') != std::string::npos)
        return std::nullopt;
      std::snprintf(piece, sizeof piece, (directive + "c").c_str(), static_cast<int>(a.number & 0xFF));
    } else {
      const bool isSigned = conv == 'd' || conv == 'i';
      if (a.type != FormatArg::Type::Number || (!isSigned && a.number < 0) ||
          (isSigned && flags.find('#') != std::string::npos))
        return std::nullopt;
      std::snprintf(piece, sizeof piece, (directive + "l" + conv).c_str(), a.number);
    }
    out += piece;
  }
  if (next != args.size()) return std::nullopt;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::size_t capacity = in.Byte();
  FormatArgs args;
  for (int n = in.Byte() % 6; n > 0; --n) {
    if (in.Byte() % 2 == 0) {
      uint32_t v = in.Word();
      v |= static_cast<uint32_t>(in.Word()) << 16;
      args.emplace_back(static_cast<long>(static_cast<int32_t>(v)));
    } else {
      std::string text;
      for (int length = in.Byte() % 16; length > 0; --length)
        text += static_cast<char>(in.Byte());
      args.emplace_back(text);
    }
  }
  const std::string format = in.Rest();

  const std::string unbounded = FormatMessage(format.c_str(), args);
  FUZZ_CHECK(std::strlen(unbounded.c_str()) == unbounded.size());
  if (const std::optional<std::string> expected = AsPrintfWould(format.c_str(), args))
    FUZZ_CHECK(unbounded == *expected);

  // A buffer of exactly the size given, so a write past it is caught.
  std::unique_ptr<char[]> buffer(new char[capacity ? capacity : 1]);
  buffer[0] = '#';
  const std::size_t length = FormatMessage(buffer.get(), capacity, format.c_str(), args);
  if (capacity == 0) {
    FUZZ_CHECK(length == 0 && buffer[0] == '#');
    return 0;
  }
  FUZZ_CHECK(length < capacity);
  FUZZ_CHECK(buffer[length] == '\0' && std::strlen(buffer.get()) == length);
  // The buffer holds the start of what an unbounded buffer would hold.
  FUZZ_CHECK(length == std::min(unbounded.size(), capacity - 1));
  FUZZ_CHECK(std::memcmp(buffer.get(), unbounded.data(), length) == 0);
  return 0;
}
