/*
 * Turns the argument list into one command in a single pass: help and version return at once,
 * while the first bad argument is remembered until the list ends.
 */
#include "kebkeys/command_line.h"

#include "platform/escape_bytes.h"

namespace keb {

KeyViewerCommand ParseKeyViewerArgs(const std::vector<std::string>& args) {
  KeyViewerCommand c;
  bool optionsEnd = false;
  std::string wrong;
  for (const std::string& arg : args) {
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
      c.action = KeyViewerCommand::Action::Help;
      return c;
    } else if (!optionsEnd && arg == "--version") {
      c.action = KeyViewerCommand::Action::Version;
      return c;
    } else if (wrong.empty()) {
      // Reported only if no --help or --version follows.
      const bool option = !optionsEnd && arg.size() > 1 && arg[0] == '-';
      // A lone "-" has size 1 and so counts as an unexpected argument, as does "--help" once "--"
      // has ended the options.
      wrong = std::string(option ? "unknown option '" : "unexpected argument '") +
              EscapeBytes(arg) + "'";
    }
  }
  if (!wrong.empty()) {
    c.action = KeyViewerCommand::Action::UsageError;
    c.error = "kebkeys: " + wrong + "\nTry 'kebkeys --help'.\n";
  }
  return c;
}

}  // namespace keb
