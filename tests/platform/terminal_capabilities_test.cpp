/*
 * Checks what is read from terminfo for known terminals, for names that give no entry, and for
 * several reads in a row. Each read returns its own TerminalCapabilities, so results can be
 * compared after later reads.
 */
#include "platform/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace keb {
namespace {

// These read the system's terminfo database, whose standard entries
// (ncurses-base) every Debian system has.
TEST(TerminalCapabilities, StandardEntries) {
  struct Case {
    const char* term;
    int colours;
    bool cup;
    bool acs;
  } cases[] = {
      {"xterm", 8, true, true},
      {"xterm-256color", 256, true, true},
      {"vt100", -1, true, true},
      {"dumb", -1, false, false},
  };
  for (const auto& c : cases) {
    TerminalCapabilities caps = ReadTerminalCapabilities(std::string(c.term));
    EXPECT_TRUE(caps.known) << c.term;
    EXPECT_EQ(caps.colours, c.colours) << c.term;
    EXPECT_EQ(caps.cursorAddressing, c.cup) << c.term;
    // Line drawing needs both strings: acsc maps the glyph names, smacs switches to the set that
    // holds them.
    EXPECT_EQ(!caps.acsc.empty() && !caps.smacs.empty(), c.acs) << c.term;
  }
  // The line names of the VT100 set, as xterm's entry maps them.
  TerminalCapabilities xterm = ReadTerminalCapabilities(std::string("xterm"));
  EXPECT_NE(xterm.acsc.find("qq"), std::string::npos);
  EXPECT_EQ(xterm.smacs, "\x1b(0");
  EXPECT_EQ(xterm.rmacs, "\x1b(B");
}

TEST(TerminalCapabilities, UnknownOrMissingTermIsNotKnown) {
  for (std::optional<std::string> term :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("no-such-terminal-kebcolor"),
        std::optional<std::string>("../../etc/passwd")}) {
    TerminalCapabilities caps = ReadTerminalCapabilities(term);
    EXPECT_FALSE(caps.known) << term.value_or("(unset)");
    EXPECT_EQ(caps.colours, -1);
    // The fallback still assumes cursor addressing, unlike "dumb" above, which is known and lacks
    // it. Callers must therefore check known to tell a default from a real entry.
    EXPECT_TRUE(caps.cursorAddressing);
    EXPECT_TRUE(caps.acsc.empty());
  }
}

TEST(TerminalCapabilities, ReadingTwiceGivesTheSameAndReleasesTheEntry) {
  TerminalCapabilities a = ReadTerminalCapabilities(std::string("xterm-256color"));
  // A different entry is read in between, so a value left over from it would show up in c.
  TerminalCapabilities b = ReadTerminalCapabilities(std::string("vt100"));
  TerminalCapabilities c = ReadTerminalCapabilities(std::string("xterm-256color"));
  EXPECT_EQ(a.colours, c.colours);
  EXPECT_EQ(a.acsc, c.acsc);
  EXPECT_NE(a.smacs, b.smacs);
}

}  // namespace
}  // namespace keb
