/*
 * Checks what ReadTerminalCapabilities takes from terminfo for a terminal name: first from the
 * system's entries, then from entries compiled for the test. Strings must come back complete and
 * without padding marks, and a name that has no entry must give defaults instead of failing. The
 * CraftedEntries fixture points TERMINFO at its own directory for the length of a test and puts
 * the former value back afterwards.
 */
#include "platform/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/test_library.h"

namespace keb {
namespace {

// These read the system's terminfo database, whose standard entries
// (ncurses-base) every Debian system has.
TEST(TerminalCapabilities, StandardEntries) {
  struct Case {
    const char* term;
    // -1 where the entry gives no number of colours.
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
    // The alternate set is usable only with both the character map and the string that switches to
    // it.
    EXPECT_EQ(!caps.acsc.empty() && !caps.smacs.empty(), c.acs) << c.term;
  }
  // The line names of the VT100 set, as xterm's entry maps them.
  TerminalCapabilities xterm = ReadTerminalCapabilities(std::string("xterm"));
  // acsc is a list of pairs, the VT100 name and then the character to send. "qq" sends q itself
  // for the horizontal line, between the switches to line drawing and back to ASCII.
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
    // An unknown terminal is assumed to place the cursor, whereas "dumb" is known and says that it
    // cannot.
    EXPECT_TRUE(caps.cursorAddressing);
    EXPECT_TRUE(caps.acsc.empty());
  }
}

TEST(TerminalCapabilities, ReadingTwiceGivesTheSameAndReleasesTheEntry) {
  // Another entry is read between the two equal ones, so state left over from a read would show as
  // a difference.
  TerminalCapabilities a = ReadTerminalCapabilities(std::string("xterm-256color"));
  TerminalCapabilities b = ReadTerminalCapabilities(std::string("vt100"));
  TerminalCapabilities c = ReadTerminalCapabilities(std::string("xterm-256color"));
  EXPECT_EQ(a.colours, c.colours);
  EXPECT_EQ(a.acsc, c.acsc);
  EXPECT_NE(a.smacs, b.smacs);
}

TEST(TerminalCapabilities, StringsComeWithoutPaddingAndBlankingIsRead) {
  // vt220's own entry pads its shifts: smacs=\E(0$<2>, rmacs=\E(B$<4>.
  struct Case {
    const char* term;
    const char* smacs;
    const char* rmacs;
    // Sent once to prepare the alternate set, empty where none is needed. For "linux", 0x0E shifts
    // to G1, which shows line drawing only after "\x1b)0" has put that set there.
    const char* enacs;
    bool bce;
    bool rep;
  } cases[] = {
      {"vt220", "\x1b(0", "\x1b(B", "\x1b)0", false, false},
      {"xterm", "\x1b(0", "\x1b(B", "", true, true},
      {"linux", "\x0e", "\x0f", "\x1b)0", true, false},
      {"screen", "\x0e", "\x0f", "\x1b(B\x1b)0", false, false},
  };
  for (const auto& c : cases) {
    TerminalCapabilities caps = ReadTerminalCapabilities(std::string(c.term));
    EXPECT_EQ(caps.smacs, c.smacs) << c.term;
    EXPECT_EQ(caps.rmacs, c.rmacs) << c.term;
    EXPECT_EQ(caps.enacs, c.enacs) << c.term;
    EXPECT_EQ(caps.backgroundErase, c.bce) << c.term;
    EXPECT_EQ(caps.repeat, c.rep) << c.term;
  }
}

// Entries of our own, compiled with tic into a directory that TERMINFO names.
class CraftedEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    ASSERT_FALSE(dir_.empty());
    const std::filesystem::path source = dir_ / "entries.src";
    // The entries place padding before, after and in proportional form; use= takes the remaining
    // capabilities from the named entry.
    std::ofstream(source) << "kebtest-padded|padding in every string sent,\n"
                             "\tsmacs=\\E(0$<5*/>, rmacs=$<2.5>\\E(B, enacs=\\E)0$<20>, bce,\n"
                             "\trep=%p1%c\\E[%p2%{1}%-%db, use=vt220,\n"
                             "kebtest-otherrep|a repeat in another form,\n"
                             "\trep=%p1%c\\E[%p2%db, use=vt220,\n"
                             "kebtest-longrmacs|a 300-byte rmacs,\n"
                          << "\trmacs=" << [] {
                               std::string s;
                               // Three bytes each once compiled, 300 in all.
                               for (int i = 0; i < 100; ++i) s += "\\E(B";
                               return s;
                             }() << ", use=xterm,\n";
    const std::string command = "tic -x -o '" + (dir_ / "terminfo").string() + "' '" +
                                source.string() + "' 2>/dev/null";
    // Made before tic runs, as the place for its output.
    std::filesystem::create_directory(dir_ / "terminfo");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const char* before = std::getenv("TERMINFO");
    // Stays empty if TERMINFO was unset, so TearDown removes the variable instead of leaving it
    // set to nothing.
    if (before) saved_ = before;
    setenv("TERMINFO", (dir_ / "terminfo").c_str(), 1);
  }
  void TearDown() override {
    if (saved_) setenv("TERMINFO", saved_->c_str(), 1);
    else unsetenv("TERMINFO");
    std::error_code ec;
    // With the error code, a failed removal does not throw out of the teardown.
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> saved_;
};

TEST_F(CraftedEntries, PaddingNeverGoesOutAsText) {
  TerminalCapabilities caps = ReadTerminalCapabilities(std::string("kebtest-padded"));
  ASSERT_TRUE(caps.known);
  EXPECT_EQ(caps.smacs, "\x1b(0");
  EXPECT_EQ(caps.rmacs, "\x1b(B");
  EXPECT_EQ(caps.enacs, "\x1b)0");
  EXPECT_TRUE(caps.backgroundErase);
  EXPECT_TRUE(caps.repeat);
  // A repeat the back end would not write as the entry has it is not used.
  TerminalCapabilities other = ReadTerminalCapabilities(std::string("kebtest-otherrep"));
  ASSERT_TRUE(other.known);
  // The forms differ in the count. For five x, the accepted entry writes x and then "\x1b[4b", one
  // fewer because x is already out; this one would write "\x1b[5b".
  EXPECT_FALSE(other.repeat);
}

TEST_F(CraftedEntries, ALongStringIsReadWhole) {
  TerminalCapabilities caps = ReadTerminalCapabilities(std::string("kebtest-longrmacs"));
  ASSERT_TRUE(caps.known);
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "\x1b(B";
  // Compared in full, so a string cut at a smaller fixed size would fail.
  EXPECT_EQ(caps.rmacs, expected);
}

}  // namespace
}  // namespace keb
