#include "kebkeys/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keb {
namespace {

using Action = KeyViewerCommand::Action;

// As for kebcolor and kebres: --help and --version win over any other
// argument before "--", and a usage error names the argument that is wrong.
TEST(KeyViewerArgs, HelpAndVersionWinAndErrorsNameTheWrongArgument) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    const char* error;
  } cases[] = {
      {{}, Action::Run, ""},
      {{"--"}, Action::Run, ""},
      {{"--help"}, Action::Help, ""},
      {{"-h"}, Action::Help, ""},
      {{"--version"}, Action::Version, ""},
      {{"--help", "extra"}, Action::Help, ""},
      {{"--bogus", "--version"}, Action::Version, ""},
      {{"--", "--help"}, Action::UsageError,
       "kebkeys: unexpected argument '--help'\nTry 'kebkeys --help'.\n"},
      {{"--bogus"}, Action::UsageError,
       "kebkeys: unknown option '--bogus'\nTry 'kebkeys --help'.\n"},
      {{"extra", "--more"}, Action::UsageError,
       "kebkeys: unexpected argument 'extra'\nTry 'kebkeys --help'.\n"},
      {{"-\x1b[2J"}, Action::UsageError,
       "kebkeys: unknown option '-\\x1B[2J'\nTry 'kebkeys --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    KeyViewerCommand got = ParseKeyViewerArgs(c.args);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.error, c.error);
  }
}

}  // namespace
}  // namespace keb
