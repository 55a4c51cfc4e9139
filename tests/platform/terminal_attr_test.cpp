#include "platform/terminal_attr.h"

#include <gtest/gtest.h>

#include <string>

namespace keb {
namespace {

TEST(TerminalAttr, PcColoursSwapRedAndBlue) {
  const int ansiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(PcToAnsiColour(pc), ansiOf[pc]) << pc;
}

TEST(TerminalAttr, FullSequenceForAnAttribute) {
  struct Case {
    uint8_t attr;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x01, "\x1b[0;34;40m"},    // blue
      {0x04, "\x1b[0;31;40m"},    // red
      {0x08, "\x1b[0;90;40m"},    // dark grey: bright black
      {0x1E, "\x1b[0;93;44m"},    // yellow on blue
      {0x4F, "\x1b[0;97;41m"},    // white on red
      {0x70, "\x1b[0;30;47m"},    // black on light grey
      {0x9C, "\x1b[0;91;44;5m"},  // blinking light red on blue
      {0xF3, "\x1b[0;36;47;5m"},  // blink, background 7, cyan
  };
  for (const auto& c : cases) EXPECT_EQ(SgrFor(c.attr), c.sgr) << int(c.attr);
}

TEST(TerminalAttr, ChangeNamesOnlyWhatDiffers) {
  struct Case {
    int from;
    uint8_t to;
    const char* sgr;
  } cases[] = {
      {0x1E, 0x1E, ""},
      {0x1E, 0x1F, "\x1b[97m"},
      {0x1E, 0x4E, "\x1b[41m"},
      {0x17, 0x70, "\x1b[30;47m"},
      {0x17, 0x97, "\x1b[5m"},
      {0x97, 0x17, "\x1b[0;37;44m"},  // blink off needs a reset
      {-1, 0x07, "\x1b[0;37;40m"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendSgrChange(out, c.from, c.to);
    EXPECT_EQ(out, c.sgr) << c.from << " -> " << int(c.to);
  }
}

}  // namespace
}  // namespace keb
