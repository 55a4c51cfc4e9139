// kebcolor's command line: --help, --version and the colour mode, read
// before anything else so that none of them touches a file or the terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/character_set.h"
#include "platform/colour_mode.h"

namespace keb {

class Environment;

struct OptionsOutcome {
  // False: write `out` to standard output and `err` to standard error, then
  // end with `status`, without starting anything.
  bool run = true;
  int status = 0;
  std::string out;
  std::string err;
  // The terminal's colour mode and character set, when the program runs.
  ColourMode colours = ColourMode::ANSI_16;
  CharacterSet charset = CharacterSet::UTF8;
};

// What the host says about the terminal, for the choices with no option or
// setting.
struct TerminalFacts {
  // The colours the terminfo entry declares (-1: none); nullopt when the
  // database does not know the terminal.
  std::optional<int> terminfoColours;
  std::string codeset = "UTF-8";  // the locale's
  bool hasAlternateSet = false;   // the entry has acsc and smacs
  // The screen is a Windows console: its own sixteen colours or monochrome,
  // the PC characters as they are, no terminfo, TERM or locale codeset.
  bool console = false;
};

// `args` are the arguments after the program name. With none, no setting
// and the default facts the program runs as it always has.
// `dataDirectories` are the directories the running program takes its data
// files from, in the order it searches them, for the --help text.
OptionsOutcome ReadOptions(const std::vector<std::string>& args, const Environment& env,
                           const TerminalFacts& facts = {},
                           const std::vector<std::string>& dataDirectories = {});

// The --help text of a Windows console, naming the colour mode in use and
// the data directories.
std::string ConsoleUsageText(const ColourModeChoice& choice,
                             const std::vector<std::string>& dataDirectories = {});

// The --help text, naming the colour mode and character set in use and the
// data directories.
std::string UsageText(const ColourModeChoice& choice,
                      const CharacterSetChoice& charset = CharacterSetChoice{},
                      const std::vector<std::string>& dataDirectories = {});

}  // namespace keb
