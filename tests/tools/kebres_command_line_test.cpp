// kebres's arguments: commands, --help and --version, and usage errors.
#include "tools/kebres/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace keb::res {
namespace {

TEST(KebresCommandLineTest, ArgumentsGiveTheirAction) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string input;
    // An absent output and an empty one are different results: dump with only A.DAT gives nullopt,
    // while a third argument of "" gives an empty string.
    std::optional<std::string> output;
    std::string error;
  } cases[] = {
      {{"compile", "a.txt", "A.DAT"}, Action::Compile, "a.txt", "A.DAT", ""},
      {{"dump", "A.DAT"}, Action::Dump, "A.DAT", std::nullopt, ""},
      {{"dump", "A.DAT", "a.txt"}, Action::Dump, "A.DAT", "a.txt", ""},
      {{"dump", "A.DAT", ""}, Action::Dump, "A.DAT", "", ""},
      {{"header", "m.txt", "m.h"}, Action::Header, "m.txt", "m.h", ""},
      {{"header", "m.txt"}, Action::UsageError, "", std::nullopt,
       "header takes a SOURCE and an OUTPUT"},
      {{"--help"}, Action::Help, "", std::nullopt, ""},
      {{"-h"}, Action::Help, "", std::nullopt, ""},
      {{"--version"}, Action::Version, "", std::nullopt, ""},
      // --help wins wherever it stands, also after an error.
      {{"compile", "a.txt", "--help"}, Action::Help, "", std::nullopt, ""},
      {{"-x", "--version"}, Action::Version, "", std::nullopt, ""},
      {{"bogus", "-h"}, Action::Help, "", std::nullopt, ""},
      // After "--" names that look like options are files.
      {{"dump", "--", "--help"}, Action::Dump, "--help", std::nullopt, ""},
      {{"--", "dump", "-", "-x"}, Action::Dump, "-", "-x", ""},
      {{}, Action::UsageError, "", std::nullopt, "no command given"},
      {{"-x"}, Action::UsageError, "", std::nullopt, "unknown option '-x'"},
      {{"dump", "A.DAT", "--verbose"}, Action::UsageError, "", std::nullopt,
       "unknown option '--verbose'"},
      {{"--help=yes"}, Action::UsageError, "", std::nullopt, "unknown option '--help=yes'"},
      {{"build", "a", "b"}, Action::UsageError, "", std::nullopt, "unknown command 'build'"},
      {{"compile", "a.txt"}, Action::UsageError, "", std::nullopt,
       "compile takes a SOURCE and an OUTPUT"},
      {{"compile", "a", "b", "c"}, Action::UsageError, "", std::nullopt,
       "compile takes a SOURCE and an OUTPUT"},
      {{"dump"}, Action::UsageError, "", std::nullopt,
       "dump takes an INPUT and an optional OUTPUT"},
      {{"dump", "a", "b", "c"}, Action::UsageError, "", std::nullopt,
       "dump takes an INPUT and an optional OUTPUT"},
  };
  // All four fields are compared in every row, so a usage error must also leave input empty and
  // output unset, and a good command must leave no error text.
  for (const Case& c : cases) {
    std::string shown;
    // Brackets make empty arguments and blanks visible in a failure: dump, A.DAT and "" show as
    // [dump][A.DAT][].
    for (const std::string& a : c.args) shown += "[" + a + "]";
    CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.input, c.input) << shown;
    EXPECT_EQ(line.output, c.output) << shown;
    EXPECT_EQ(line.error, c.error) << shown;
  }
}

TEST(KebresCommandLineTest, UsageTextShowsBothCommandsAndEveryOption) {
  std::string usage = UsageText();
  // A backward search from position 0 can match only there, so the result 0 means that the text
  // starts with these two lines.
  EXPECT_EQ(usage.rfind("Usage: kebres compile SOURCE OUTPUT\n       kebres dump INPUT [OUTPUT]\n", 0),
            0u);
  for (const char* s : {"-h, --help", "--version", "Exit status"})
    EXPECT_NE(usage.find(s), std::string::npos) << s;
  // The usage lines name every option too.
  std::string usageLines;
  // Collects the usage block line by line and stops at the first line of another form.
  // Continuation lines start with seven blanks, the width of "Usage: ", so the command names stand
  // in one column.
  for (std::size_t at = 0, end; (end = usage.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = usage.substr(at, end - at);
    if (line.rfind("Usage: ", 0) != 0 && line.rfind("       kebres ", 0) != 0) break;
    usageLines += line + "\n";
  }
  // The search of the whole text above would be satisfied by the option list alone; this one looks
  // only at the collected usage lines.
  for (const char* s : {"--help", "--version"})
    EXPECT_NE(usageLines.find(s), std::string::npos) << s << " in\n" << usageLines;
  // The width loop below measures a line only when it finds its newline, so without this one the
  // last line would go unmeasured.
  EXPECT_EQ(usage.back(), '\n');
  // Within 79 columns, so that an 80-column terminal wraps no line.
  std::size_t start = 0;
  // The difference leaves out the newline itself: a line of 79 characters passes and one of 80
  // fails.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
}

}  // namespace
}  // namespace keb::res
