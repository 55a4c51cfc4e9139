#include "platform/posix/terminfo_padding.h"

namespace keb {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string WithoutPadding(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '$') {
      out += s[i++];
      continue;
    }
    ++i;
    if (i >= s.size() || s[i] != '<') {
      // A lone '$' and the character after it are text.
      out += '$';
      if (i < s.size()) out += s[i++];
      continue;
    }
    ++i;
    if (i >= s.size() || (!IsDigit(s[i]) && s[i] != '.') ||
        s.find('>', i) == std::string_view::npos) {
      // Not a delay: "$<" is text and what follows is read on.
      out += "$<";
      continue;
    }
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && IsDigit(s[i])) ++i;
    }
    while (i < s.size() && (s[i] == '*' || s[i] == '/')) ++i;
    // The delay ends one character on, whatever that is (normally '>').
    if (i < s.size()) ++i;
  }
  return out;
}

}  // namespace keb
