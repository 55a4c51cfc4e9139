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
  EXPECT_EQ(TerminalTypeRefusal(std::string("glass"), false),
            "kebcolor: needs a terminal with cursor addressing, but TERM \"glass\" has none in "
            "the terminfo database.\n");
  // The name goes to the terminal: no control byte of it does.
  EXPECT_EQ(TerminalTypeRefusal(std::string("a\x1b[2Jb"), false),
            "kebcolor: needs a terminal with cursor addressing, but TERM \"a?[2Jb\" has none in "
            "the terminfo database.\n");
  EXPECT_EQ(TerminalTypeRefusal(std::string("dumb"), false),
            "kebcolor: needs a terminal with cursor addressing, but TERM is \"dumb\".\n");
  EXPECT_EQ(TerminalTypeRefusal(std::string("xterm"), true), "");
}

}  // namespace
}  // namespace keb
