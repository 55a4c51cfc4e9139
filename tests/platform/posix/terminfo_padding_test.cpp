#include "platform/posix/terminfo_padding.h"

#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace keb {
namespace {

// What terminfo's own output routine sends of a string, collected. vt220's
// entry asks for no pad characters and, with no line speed known (the entry
// is read against /dev/null), tputs neither pauses nor pads.
std::string SentByTputs(const std::string& capability) {
  static std::string* collected = nullptr;
  std::string out;
  collected = &out;
  tputs(capability.c_str(), 1, [](int c) {
    *collected += static_cast<char>(c);
    return c;
  });
  collected = nullptr;
  return out;
}

TEST(TerminfoPadding, DropsTheDelaysExactlyWhereTheOutputRoutineDoes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\x1b(0$<2>", "\x1b(0"},    // vt220's smacs
      {"\x1b(B$<4>", "\x1b(B"},    // and its rmacs
      {"$<2.5>\x1b(B", "\x1b(B"},  // a tenth, in front
      {"a$<5*/>b", "ab"},          // per line and mandatory
      {"$<2/*>g", "g"},
      {"$<.5>f", "f"},
      {"$<1.55>h", "h"},          // only the first decimal counts; the rest is read over
      {"$<123456789012>i", "i"},  // a delay too long for any counter
      {"$<2>$<3>", ""},
      {"$<2x>c", ">c"},  // the delay ends one character after its number
      {"$<2 >l", ">l"},
      // Not delays: text, as the output routine sends it.
      {"$<>d", "$<>d"},
      {"$<x>e", "$<x>e"},
      {"$<-1>m", "$<-1>m"},
      {"$<*>j", "$<*>j"},
      {"$<5", "$<5"},      // no '>' after it
      {"$$<2>", "$$<2>"},  // a '$' and the character after it are text
      {"a$b", "a$b"},
      {"$", "$"},
      {"", ""},
      {"\x1b[%i%p1%d;%p2%dH", "\x1b[%i%p1%d;%p2%dH"},
  };
  int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  ASSERT_EQ(setupterm(const_cast<char*>("vt220"), fd, &error), 0);
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutPadding(c.in), c.out) << c.in;
    EXPECT_EQ(WithoutPadding(c.in), SentByTputs(c.in)) << c.in;
  }
  del_curterm(set_curterm(nullptr));
  ::close(fd);
}

}  // namespace
}  // namespace keb
