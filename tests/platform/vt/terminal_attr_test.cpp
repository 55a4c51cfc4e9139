#include "platform/vt/terminal_attr.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/terminal_model.h"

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

// The parameters naming PC colour `pc` in a mode, built from the VGA table
// and the nearest-colour rule of the test model.
std::string ColourParams(int pc, int base, ColourMode mode) {
  int rgb = test::kVgaRgb[pc];
  switch (mode) {
    case ColourMode::TRUE_COLOUR:
      return std::to_string(base + 8) + ";2;" + std::to_string(rgb >> 16) + ";" +
             std::to_string(rgb >> 8 & 0xFF) + ";" + std::to_string(rgb & 0xFF);
    case ColourMode::XTERM_256:
      return std::to_string(base + 8) + ";5;" + std::to_string(test::NearestXtermByRule(rgb));
    case ColourMode::MONOCHROME:  // no colour is ever named (see the tests below)
    case ColourMode::ANSI_16:
      break;
  }
  return std::to_string((pc & 8 ? base + 60 : base) + PcToAnsiColour(pc & 7));
}

TEST(TerminalAttr, EveryPcColourInEveryMode) {
  for (ColourMode mode : {ColourMode::ANSI_16, ColourMode::XTERM_256, ColourMode::TRUE_COLOUR}) {
    SCOPED_TRACE(ColourModeName(mode));
    for (int fg = 0; fg < 16; ++fg) {
      // Every foreground on black, and (for 0-7) the same colour as the
      // background under a white foreground.
      EXPECT_EQ(SgrFor(static_cast<uint8_t>(fg), mode),
                "\x1b[0;" + ColourParams(fg, 30, mode) + ";" + ColourParams(0, 40, mode) + "m")
          << fg;
      if (fg < 8) {
        EXPECT_EQ(SgrFor(static_cast<uint8_t>(fg << 4 | 0x0F), mode),
                  "\x1b[0;" + ColourParams(15, 30, mode) + ";" + ColourParams(fg, 40, mode) + "m")
            << fg;
      }
    }
  }
}

TEST(TerminalAttr, WideModesBySequence) {
  struct Case {
    ColourMode mode;
    uint8_t attr;
    const char* sgr;
  } cases[] = {
      {ColourMode::TRUE_COLOUR, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},   // brown
      {ColourMode::TRUE_COLOUR, 0x9E, "\x1b[0;38;2;255;255;85;48;2;0;0;170;5m"},
      {ColourMode::XTERM_256, 0x06, "\x1b[0;38;5;130;48;5;16m"},  // brown: 175, 95, 0
      {ColourMode::XTERM_256, 0x87, "\x1b[0;38;5;248;48;5;16;5m"},  // light grey: grey 168
      {ColourMode::XTERM_256, 0x78, "\x1b[0;38;5;240;48;5;248m"},   // dark grey: grey 88
  };
  for (const auto& c : cases) EXPECT_EQ(SgrFor(c.attr, c.mode), c.sgr) << int(c.attr);
}

TEST(TerminalAttr, WideModesChangeOnlyWhatDiffers) {
  struct Case {
    ColourMode mode;
    int from;
    uint8_t to;
    const char* sgr;
  } cases[] = {
      {ColourMode::TRUE_COLOUR, 0x1E, 0x1E, ""},
      {ColourMode::TRUE_COLOUR, 0x1E, 0x1F, "\x1b[38;2;255;255;255m"},
      {ColourMode::TRUE_COLOUR, 0x1E, 0x4E, "\x1b[48;2;170;0;0m"},
      {ColourMode::TRUE_COLOUR, 0x17, 0x97, "\x1b[5m"},
      {ColourMode::TRUE_COLOUR, 0x97, 0x17, "\x1b[0;38;2;170;170;170;48;2;0;0;170m"},
      {ColourMode::XTERM_256, 0x17, 0x70, "\x1b[38;5;16;48;5;248m"},
      {ColourMode::XTERM_256, 0x17, 0x1F, "\x1b[38;5;231m"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendSgrChange(out, c.from, c.to, c.mode);
    EXPECT_EQ(out, c.sgr) << c.from << " -> " << int(c.to);
  }
}

// Monochrome: for every attribute the reset and then only bold (1),
// underline (4), blink (5) and reverse video (7), never a colour.
TEST(TerminalAttr, MonochromeSendsNoColourForAnyAttribute) {
  for (int a = 0; a < 256; ++a) {
    const auto attr = static_cast<uint8_t>(a);
    const test::ModelLook look = test::MonoLookOf(attr);
    std::string want = "\x1b[0";
    if (look.bold) want += ";1";
    if (look.underline) want += ";4";
    if (a & 0x80) want += ";5";
    if (look.reverse) want += ";7";
    EXPECT_EQ(SgrFor(attr, ColourMode::MONOCHROME), want + "m") << a;
  }
}

TEST(TerminalAttr, MonochromeChangesOnlyWhatItShows) {
  struct Case {
    int from;
    uint8_t to;
    const char* sgr;
  } cases[] = {
      {0x07, 0x07, ""},
      {0x07, 0x1F, "\x1b[1m"},       // blue background: not shown; bright: bold
      {0x17, 0x27, ""},              // both plain
      {0x07, 0x70, "\x1b[7m"},       // light grey background: reverse video
      {0x07, 0x01, "\x1b[4m"},       // 1 on 0: underline
      {0x07, 0x09, "\x1b[1;4m"},
      {0x0F, 0x07, "\x1b[0m"},       // bold off needs a reset
      {0x70, 0xF0, "\x1b[5m"},
      {0xF0, 0x8F, "\x1b[0;1;5m"},
      {-1, 0x07, "\x1b[0m"},
      {-1, 0x78, "\x1b[0;1;7m"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendSgrChange(out, c.from, c.to, ColourMode::MONOCHROME);
    EXPECT_EQ(out, c.sgr) << c.from << " -> " << int(c.to);
  }
}

}  // namespace
}  // namespace keb
