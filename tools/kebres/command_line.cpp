/*
 * Turns the argument list into one CommandLine value and does no input or output itself. A single
 * pass separates options from operands; the first operand then selects the command, and the number
 * of operands is checked against it. Errors are returned, not thrown, so a caller has to look at
 * the action before it uses the paths.
 */
#include "tools/kebres/command_line.h"

namespace keb::res {

namespace {

// The action is left at its default, which is UsageError.
CommandLine UsageError(std::string what) {
  CommandLine c;
  c.error = std::move(what);
  return c;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  bool optionsEnd = false;
  std::string unknown;
  for (const std::string& arg : args) {
    if (!optionsEnd && arg == "--") {
      // The marker itself is dropped and later arguments are operands whatever they look like, so
      // "dump -- -x.dat" reads the file "-x.dat".
      optionsEnd = true;
    } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
      CommandLine c;
      c.action = Action::Help;
      return c;
    } else if (!optionsEnd && arg == "--version") {
      CommandLine c;
      c.action = Action::Version;
      return c;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      // Reported only if no --help or --version follows.
      if (unknown.empty()) unknown = arg;
    } else {
      operands.push_back(arg);
    }
  }
  // An unknown option is reported ahead of a missing or wrong command, and only the first one is
  // named.
  if (!unknown.empty()) return UsageError("unknown option '" + unknown + "'");
  if (operands.empty()) return UsageError("no command given");

  const std::string& command = operands[0];
  // The action starts as UsageError, so each accepted command must set its own.
  CommandLine c;
  if (command == "compile") {
    if (operands.size() != 3) return UsageError("compile takes a SOURCE and an OUTPUT");
    c.action = Action::Compile;
  } else if (command == "dump") {
    if (operands.size() != 2 && operands.size() != 3)
      return UsageError("dump takes an INPUT and an optional OUTPUT");
    c.action = Action::Dump;
  } else if (command == "header") {
    if (operands.size() != 3) return UsageError("header takes a SOURCE and an OUTPUT");
    c.action = Action::Header;
  } else {
    return UsageError("unknown command '" + command + "'");
  }
  // Each branch that gets here has checked for at least two operands, so this index is valid. Only
  // a dump can arrive with exactly two, which leaves the output unset.
  c.input = operands[1];
  if (operands.size() == 3) c.output = operands[2];
  return c;
}

std::string UsageText() {
  return "Usage: kebres compile SOURCE OUTPUT\n"
         "       kebres dump INPUT [OUTPUT]\n"
         "       kebres header SOURCE OUTPUT\n"
         "       kebres --help | --version\n"
         "Builds the KEBColor screen library's data files (overlay resource file,\n"
         "message library, error file, help file) from readable sources, and\n"
         "prints any such file back as source.\n"
         "\n"
         "Commands:\n"
         "  compile SOURCE OUTPUT  compile the source text SOURCE into the data\n"
         "                         file OUTPUT\n"
         "  dump INPUT [OUTPUT]    write the data file INPUT as source to OUTPUT,\n"
         "                         or to standard output\n"
         "  header SOURCE OUTPUT   write the C++ constants named in a message or\n"
         "                         error source to the header OUTPUT\n"
         "\n"
         "Options:\n"
         "  -h, --help     show this text and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Exit status: 0 done; 1 a file could not be read or written, or a source\n"
         "or data file is wrong (the message says where); 2 wrong arguments.\n";
}

}  // namespace keb::res
