// kebcolor's command line: --help, --version and the colour mode, read
// before anything else so that none of them touches a file or the terminal.
#pragma once

#include <string>
#include <vector>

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
  // The terminal's colour mode, when the program runs.
  ColourMode colours = ColourMode::ANSI_16;
};

// `args` are the arguments after the program name. With none and no colour
// setting the program runs as it always has. `dataDirectories` are the
// directories the running program takes its data files from, in the order
// it searches them, for the --help text.
OptionsOutcome ReadOptions(const std::vector<std::string>& args, const Environment& env,
                           const std::vector<std::string>& dataDirectories);

// The --help text, naming the colour mode that `choice` gives and the data
// directories.
std::string UsageText(const ColourModeChoice& choice,
                      const std::vector<std::string>& dataDirectories);

}  // namespace keb
