// kebres's arguments: the two commands, --help and --version, and the
// usage errors, decided before any file is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace keb::res {

enum class Action { Compile, Dump, Header, Help, Version, UsageError };

struct CommandLine {
  Action action = Action::UsageError;
  std::string input;   // compile, header: the source; dump: the data file
  std::optional<std::string> output;  // none: a dump to standard output
  std::string error;   // for a usage error: what was wrong, one line
};

// Reads the arguments after the program name. --help (or -h) and --version
// are seen anywhere before "--" and win over everything else; any other
// argument beginning with '-' (except "-" alone) is an unknown option.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help, ending in a line end (--version's is the project's
// VersionText).
std::string UsageText();

}  // namespace keb::res
