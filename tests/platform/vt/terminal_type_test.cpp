#include "platform/vt/terminal_type.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace keb {
namespace {

TEST(TerminalType, TerminalsWithoutCursorAddressingAreRefused) {
  struct Case {
    std::optional<std::string> term;
    const char* line;
  } cases[] = {
      {std::nullopt, "kebcolor: needs a terminal with cursor addressing, but TERM is not set.\n"},
      {"", "kebcolor: needs a terminal with cursor addressing, but TERM is empty.\n"},
      {"dumb", "kebcolor: needs a terminal with cursor addressing, but TERM is \"dumb\".\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalTypeRefusal(c.term), c.line);
}

TEST(TerminalType, OtherTerminalsAreAccepted) {
  for (const char* term : {"xterm-256color", "screen", "linux", "tmux-256color", "dumb2", "vt100"})
    EXPECT_EQ(TerminalTypeRefusal(std::string(term)), "") << term;
}

TEST(TerminalType, AnEntryWithoutCursorAddressingIsRefused) {
  EXPECT_EQ(TerminalTypeRefusal(std::string("dumb"), false),
            "kebcolor: needs a terminal with cursor addressing, but TERM is \"dumb\".\n");
  EXPECT_EQ(TerminalTypeRefusal(std::string("xterm"), true), "");
  // The name goes to the terminal escaped as every echoed outside text is:
  // no control byte of it, C0 or C1 however encoded, acts there.
  struct Case {
    const char* term;
    const char* shown;
  } cases[] = {
      {"glass", "glass"},
      {"a\x1b[2Jb", "a\\x1B[2Jb"},
      {"a\x7f\tb", "a\\x7F\\x09b"},
      {"c\xc2\x9bJ", "c\\xC2\\x9BJ"},  // U+009B, the C1 CSI, in UTF-8
      {"c\x9bJ", "c\\x9BJ"},           // the raw C1 byte
      {"c\xc0\x9b", "c\\xC0\\x9B"},    // an overlong sequence
      {"t\xc3\xabrm", "t\xc3\xabrm"},  // a printable character stays itself
  };
  for (const auto& c : cases)
    EXPECT_EQ(TerminalTypeRefusal(std::string(c.term), false),
              std::string("kebcolor: needs a terminal with cursor addressing, but TERM \"") +
                  c.shown + "\" has none in the terminfo database.\n")
        << c.shown;
}

}  // namespace
}  // namespace keb
