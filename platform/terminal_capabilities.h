// What the terminal's terminfo entry declares, read once at start-up.
//
// Only what the back end needs: the number of colours, whether the terminal
// can address the cursor, its alternate character set, and how it can blank
// a large area. The back end keeps writing its own sequences; the entry
// decides which of them to use. The strings that go out are as terminfo's
// output routine sends them: without their padding.
#pragma once

#include <optional>
#include <string>

namespace keb {

struct TerminalCapabilities {
  // False when the database does not know TERM (or cannot be read): the
  // terminal is then taken as an ANSI one with sixteen colours.
  bool known = false;
  int colours = -1;              // tigetnum("colors"); -1: none declared
  bool cursorAddressing = true;  // has "cup"
  // The alternate character set: "acsc" pairs (a VT100 name, the byte that
  // shows it), and the strings that enter, leave and enable it. Empty when
  // the entry has none.
  std::string acsc;
  std::string smacs;
  std::string rmacs;
  std::string enacs;
  // "bce": erasing fills with the current background colour.
  bool backgroundErase = false;
  // "rep", in ECMA-48's form (the character, then CSI count-1 b).
  bool repeat = false;
  // The screen is a Windows console, not a terminal: its own sixteen colours
  // or monochrome, and the PC characters as they are.
  bool console = false;
};

// Looks TERM up in the terminfo database. Writes nothing to any terminal and
// changes none of its modes; the entry is released before returning.
TerminalCapabilities ReadTerminalCapabilities(const std::optional<std::string>& term);

}  // namespace keb
