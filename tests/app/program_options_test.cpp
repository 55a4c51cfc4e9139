/*
 * Feeds argument lists and made-up environments to ReadOptions and compares the outcome it
 * returns: whether to run, in which colours, with what status, and the text meant for standard
 * output and standard error. That text comes back as strings, so no process is started and no
 * stream captured. Read stands for a plain terminal with fixed data directories, while the console
 * test has its own reader with the console flag set. The tables of cases use a new environment for
 * each row, so a setting cannot leak into the next one.
 */
#include "app/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data_directories.h"
#include "platform/environment.h"

namespace keb {
namespace {

// Ends a usage error on a terminal. On a console the refusals of a known mode or of a character
// set come without it, so it is added per case there.
const std::string kTry = "Try 'kebcolor --help'.\n";

// Passed in rather than looked up, so the result does not depend on where the tests are installed.
const std::vector<std::string> kDataDirectories = {"/opt/keb/share/kebcolor",
                                                    "/usr/share/kebcolor"};

// The arguments do not include the program's name: an empty list is a plain start. With no
// environment given, an empty map is used, so variables set on the test machine play no part.
OptionsOutcome Read(std::vector<std::string> args, MapEnvironment env = {}) {
  return ReadOptions(args, env, TerminalFacts{}, kDataDirectories);
}

const std::string kVersion =
    "kebcolor 0.50\n"
    "Copyright (C) 2026 the KEBColor developers.\n"
    "MIT License: you are free to use, change and redistribute this software.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

TEST(ProgramOptions, NoArgumentsRunsInTheSixteenColours) {
  OptionsOutcome o = Read({});
  EXPECT_TRUE(o.run);
  EXPECT_EQ(o.colours, ColourMode::ANSI_16);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

// Of --version and --help together, the first one given decides. Wrong arguments do not turn the
// answer into an error, even when they come first: "stray -h" still prints the usage with status
// 0.
TEST(ProgramOptions, HelpAndVersionEndAtOnceOnStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"--help"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
      {{"-h"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
      {{"--version"}, "kebcolor 0.50"},
      {{"--version", "--help"}, "kebcolor 0.50"},
      {{"--colours=256", "-h"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
      // Before "--", --help and --version win over every wrong argument.
      {{"--help", "stray"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
      {{"stray", "-h"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
      {{"--bogus", "--help", "--colours=8"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
      {{"--help", "--colours"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
      {{"--charset=zz", "-h", "--charset"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
      {{"--version", "--nope"}, "kebcolor 0.50"},
      {{"--help", "--", "x"}, "Usage: kebcolor [--colours=MODE] [--charset=SET]"},
  };
  for (const auto& c : cases) {
    OptionsOutcome o = Read(c.args);
    EXPECT_FALSE(o.run);
    EXPECT_EQ(o.status, 0);
    // Cuts the text at its first newline; without one, find gives npos and the whole text is
    // compared.
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')), c.firstLine);
    EXPECT_EQ(o.err, "");
  }
  EXPECT_EQ(Read({"--version"}).out, kVersion);
}

// The first wrong argument is the one reported: "stray --bogus" names stray, and a bad --colours=8
// is not excused by a valid --colours=16 after it. After "--" even --help is a stray argument.
TEST(ProgramOptions, UsageErrorsNameTheArgumentOnStandardError) {
  // Escaping follows UTF-8: C3 A9 is a printable letter and passes unchanged, C2 9B is a control
  // character and is shown as \xC2\x9B, and a lone 9B or FF is not valid UTF-8 and is shown too.
  // The literal is split before "31m" because a hex escape takes in all hex digits that follow it.
  struct Case {
    std::vector<std::string> args;
    // Null leaves KEBCOLOR_COLOURS unset.
    const char* setting;
    std::string line;
  } cases[] = {
      {{"--bogus"}, nullptr, "kebcolor: unknown option '--bogus'\n"},
      {{"-x"}, nullptr, "kebcolor: unknown option '-x'\n"},
      {{"--help=me"}, nullptr, "kebcolor: unknown option '--help=me'\n"},
      {{"CONFIG.KEB"}, nullptr, "kebcolor: unexpected argument 'CONFIG.KEB'\n"},
      {{"stray", "--bogus"}, nullptr, "kebcolor: unexpected argument 'stray'\n"},
      {{"--colours=8", "--colours=16"}, nullptr,
       "kebcolor: unknown colour mode '8' in --colours (use 16, 256, truecolor or monochrome)\n"},
      {{"--colours"}, nullptr,
       "kebcolor: option '--colours' needs a mode: --colours=16, 256, truecolor or monochrome\n"},
      {{"--colours=8"}, nullptr,
       "kebcolor: unknown colour mode '8' in --colours (use 16, 256, truecolor or monochrome)\n"},
      {{"--colours", "8"}, nullptr,
       "kebcolor: unknown colour mode '8' in --colours (use 16, 256, truecolor or monochrome)\n"},
      {{"--", "--help"}, nullptr, "kebcolor: unexpected argument '--help'\n"},
      {{"--", "-h", "--version"}, nullptr, "kebcolor: unexpected argument '-h'\n"},
      {{"--colours="}, nullptr,
       "kebcolor: unknown colour mode '' in --colours (use 16, 256, truecolor or monochrome)\n"},
      {{}, "full",
       "kebcolor: unknown colour mode 'full' in KEBCOLOR_COLOURS (use 16, 256, truecolor or "
       "monochrome)\n"},
      // Control bytes are shown, not sent to the terminal.
      {{"--\x1b[2J"}, nullptr, "kebcolor: unknown option '--\\x1B[2J'\n"},
      {{"x\xc2\x9b" "31m\x9b\xff"}, nullptr,
       "kebcolor: unexpected argument 'x\\xC2\\x9B31m\\x9B\\xFF'\n"},
      {{"caf\xc3\xa9"}, nullptr, "kebcolor: unexpected argument 'caf\xc3\xa9'\n"},
      {{}, "\x1b]0;x\x07",
       "kebcolor: unknown colour mode '\\x1B]0;x\\x07' in KEBCOLOR_COLOURS (use 16, 256, "
       "truecolor or monochrome)\n"},
  };
  for (const auto& c : cases) {
    MapEnvironment env;
    if (c.setting) env.vars["KEBCOLOR_COLOURS"] = c.setting;
    OptionsOutcome o = Read(c.args, env);
    EXPECT_FALSE(o.run);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.line + kTry);
  }
}

// The order is option, then KEBCOLOR_COLOURS, then COLORTERM. One environment serves all the
// steps, so their order matters.
TEST(ProgramOptions, ColourModeOptionWinsOverTheSettingAndColorterm) {
  MapEnvironment env;
  env.vars["KEBCOLOR_COLOURS"] = "16";
  env.vars["COLORTERM"] = "truecolor";
  EXPECT_EQ(Read({"--colours=256"}, env).colours, ColourMode::XTERM_256);
  EXPECT_EQ(Read({}, env).colours, ColourMode::ANSI_16);
  // Until here the setting 16 hid COLORTERM. With it gone the same empty command line gives true
  // colour, and the 16 and 256 expected further down can come only from the options.
  env.vars.erase("KEBCOLOR_COLOURS");
  EXPECT_EQ(Read({}, env).colours, ColourMode::TRUE_COLOUR);
  // The last of several options counts.
  EXPECT_EQ(Read({"--colours=256", "--colours=16"}, env).colours, ColourMode::ANSI_16);
  // The mode may be the next argument; "--" alone ends the options.
  EXPECT_EQ(Read({"--colours", "256"}, env).colours, ColourMode::XTERM_256);
  // A closing "--" with nothing after it is no error.
  EXPECT_TRUE(Read({"--colours", "256", "--"}, env).run);
}

// A mode that cannot be used must not keep the user from the help: the status stays 0 and the line
// says which source is wrong. A bad --colours=8 does not fall back to the valid setting 256; the
// mode is reported as none.
TEST(ProgramOptions, HelpNamesTheModeInUseAndWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* setting;
    const char* colorterm;
    std::string line;
  } cases[] = {
      {{"-h"}, nullptr, nullptr, "Colour mode in use: 16 (the default)\n"},
      {{"-h"}, nullptr, "24bit", "Colour mode in use: truecolor (from COLORTERM)\n"},
      {{"-h"}, "256", "truecolor", "Colour mode in use: 256 (from KEBCOLOR_COLOURS=256)\n"},
      {{"-h", "--colours=16"}, "256", nullptr, "Colour mode in use: 16 (from --colours=16)\n"},
      {{"-h"}, "x\x1b", nullptr,
       "Colour mode in use: none: KEBCOLOR_COLOURS=x\\x1B names no colour mode\n"},
      {{"-h"}, "\xc2\x9b", nullptr,
       "Colour mode in use: none: KEBCOLOR_COLOURS=\\xC2\\x9B names no colour mode\n"},
      {{"--colours=8", "-h"}, "256", nullptr,
       "Colour mode in use: none: --colours=8 names no colour mode\n"},
  };
  for (const auto& c : cases) {
    MapEnvironment env;
    if (c.setting) env.vars["KEBCOLOR_COLOURS"] = c.setting;
    if (c.colorterm) env.vars["COLORTERM"] = c.colorterm;
    OptionsOutcome o = Read(c.args, env);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find(c.line), std::string::npos) << c.line;
  }
}

TEST(ProgramOptions, HelpFitsTheScreenAndSendsNoControlBytes) {
  std::string text = Read({"--help"}).out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Must stop the test: with npos, start would wrap round to 0 below and the loop would never
    // end.
    ASSERT_NE(end, std::string::npos);
    std::string line = text.substr(start, end - start);
    // The compiled-in data directory stands alone on its line, however long.
    bool pathOnly = line.find_first_not_of(' ') != std::string::npos &&
                    line.find(' ', line.find_first_not_of(' ')) == std::string::npos;
    // A line is exempt if it holds one word after its indentation, as a path without spaces does.
    // An empty line has no word, so it is measured and passes with length 0.
    if (!pathOnly) {
      EXPECT_LE(line.size(), 79u) << line;
    }
    start = end + 1;
  }
  // Read as unsigned so that a failing byte above 0x7F is printed as 128 to 255 and not as a
  // negative number. Tab and DEL fail as well.
  for (unsigned char ch : text) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
  for (const char* needle : {"--colours=MODE", "--version", "CONFIG.KEB", "$KEB.OVL",
                             "colour mode or character set\n", "cannot be read",
                             "KEB$MSG.DAT", "KEB$ERR.DAT", "GLMOUSE",
                             "KEBCOLOR_COLOURS", "COLORTERM", "TERM", "PATH", "Exit status"})
    EXPECT_NE(text.find(needle), std::string::npos) << needle;
  // The host's data directories, in the host's words.
  EXPECT_NE(text.find("data directories:\n               " +
                      DataDirectoriesText("\n               ") + ". For this kebcolor:\n"),
            std::string::npos);
  // The search above takes its expected words from this same function and would pass even if they
  // were empty, so the content is checked on its own.
  EXPECT_NE(DataDirectoriesText("\n").find("kebcolor"), std::string::npos);
}

// On a Windows console only its own modes are taken: the others and the
// character set are refused in one line with status 2 when asked for, and
// ignored when only the environment names them; its help names its facts.
TEST(ProgramOptions, OnAConsoleOnlyItsModesAreTaken) {
  TerminalFacts console;
  console.console = true;
  // Differs from Read only in the console flag.
  auto read = [&](std::vector<std::string> args, MapEnvironment env = {}) {
    return ReadOptions(args, env, console, kDataDirectories);
  };
  // A mode the console cannot show, or an unknown one, is dropped without a message when it comes
  // from the environment: both 256 and sepia give 16 colours and an empty error text. Case does
  // not matter, and both spellings, colours and colors, are taken.
  const struct {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    ColourMode mode;
  } runs[] = {
      {{}, {}, ColourMode::ANSI_16},
      {{"--colours=monochrome"}, {}, ColourMode::MONOCHROME},
      {{"--colors=16"}, {{"KEBCOLOR_COLOURS", "monochrome"}}, ColourMode::ANSI_16},
      {{}, {{"KEBCOLOR_COLOURS", "Monochrome"}}, ColourMode::MONOCHROME},
      {{}, {{"KEBCOLOR_COLORS", "monochrome"}}, ColourMode::MONOCHROME},
      {{}, {{"KEBCOLOR_COLOURS", "256"}}, ColourMode::ANSI_16},
      {{}, {{"KEBCOLOR_COLOURS", "sepia"}}, ColourMode::ANSI_16},
      {{}, {{"COLORTERM", "truecolor"}, {"KEBCOLOR_CHARSET", "ascii"}}, ColourMode::ANSI_16},
  };
  for (const auto& r : runs) {
    MapEnvironment env;
    for (const auto& [name, value] : r.env) env.vars[name] = value;
    const OptionsOutcome o = read(r.args, env);
    // Prints the whole list because several rows have no arguments, where args[0] would not exist.
    EXPECT_TRUE(o.run) << testing::PrintToString(r.args);
    EXPECT_EQ(o.colours, r.mode) << testing::PrintToString(r.args);
    EXPECT_EQ(o.err, "");
  }
  // A known mode that the console lacks gets its own message, repeating the option as typed. A
  // word that is no mode anywhere gets the general message with all four modes and the hint.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"--colours=256"},
       "kebcolor: --colours=256: the Windows console shows only its sixteen colours or "
       "monochrome\n"},
      {{"--colors=TrueColor"},
       "kebcolor: --colors=TrueColor: the Windows console shows only its sixteen colours or "
       "monochrome\n"},
      {{"--charset=ascii"},
       "kebcolor: --charset=ascii: the Windows console shows the PC characters as they are; "
       "there is no character set to choose\n"},
      {{"--colours=sepia"},
       "kebcolor: unknown colour mode 'sepia' in --colours (use " + std::string(
           "16, 256, truecolor or monochrome") + ")\n" + kTry},
  };
  for (const auto& r : refused) {
    const OptionsOutcome o = read(r.args);
    EXPECT_FALSE(o.run) << r.args[0];
    EXPECT_EQ(o.status, 2) << r.args[0];
    EXPECT_EQ(o.err, r.err);
    EXPECT_EQ(o.out, "");
  }
  const std::string help = read({"--help"}).out;
  // The searches respect case, so "terminfo" and "TERM" are separate checks.
  for (const char* absent : {"terminfo", "TERM", "COLORTERM", "LANG", "acs", "hang-up", "locale"})
    EXPECT_EQ(help.find(absent), std::string::npos) << absent;
  for (const char* present : {"console window", "16 or monochrome", "Esc saves", "is ignored",
                              "Ctrl-Break", "PATH", "cannot be read"})
    EXPECT_NE(help.find(present), std::string::npos) << present;
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    // Lines indented by 17 spaces or more may be longer. A shorter line brings its newline into
    // the comparison, differs, and is measured.
    if (help.compare(start, 17, std::string(17, ' ')) != 0) {
      EXPECT_LE(end - start, 79u);
    }
    start = end + 1;
  }
  EXPECT_EQ(read({"--version"}).out, kVersion);
}

TEST(ProgramOptions, TheUsageLinesNameEveryOptionTheHelpDescribes) {
  const std::string text = Read({"--help"}).out;
  // The usage part ends at the first blank line.
  const std::string usage = text.substr(0, text.find("\n\n"));
  const std::size_t options = text.find("\nOptions:\n");
  ASSERT_NE(options, std::string::npos);
  const std::string list = text.substr(options, text.find("\n\n", options + 1) - options);
  // Each option's line starts "  -h, --help  ..."; the last spelling before
  // the description is its long form.
  int described = 0;
  std::size_t at = 0;
  // Matches a dash after exactly two spaces, so deeper continuation lines are passed over. The
  // newline of the heading serves the first option.
  while ((at = list.find("\n  -", at)) != std::string::npos) {
    // Skips the newline and both spaces, leaving the position on the dash.
    at += 3;
    const std::string names = list.substr(at, list.find("  ", at) - at);
    // From "-h, --help" the last space is at 3, so "--help" remains; a name without a space is
    // taken whole.
    const std::string longForm = names.substr(names.rfind(' ') == std::string::npos ? 0 : names.rfind(' ') + 1);
    ++described;
    EXPECT_NE(usage.find(longForm), std::string::npos) << longForm << " in\n" << usage;
  }
  // Keeps the test from passing when the loop found no options at all.
  EXPECT_GE(described, 4);
}

TEST(ProgramOptions, HelpNamesTheDataDirectoriesThatTheProgramSearches) {
  // The host's words for its data directories, then the list.
  const std::string intro = DataDirectoriesText("\n               ") + ". For this kebcolor:\n";
  struct Case {
    std::vector<std::string> dirs;
    std::string listed;
  } cases[] = {
      {kDataDirectories,
       "                 /opt/keb/share/kebcolor\n"
       "                 /usr/share/kebcolor\n"},
      {{"/usr/share/kebcolor"}, "                 /usr/share/kebcolor\n"},
      {{}, "                 none (its own place is unknown)\n"},
      {{"/tmp/\x1b]0;t\x07/share/kebcolor"},
       "                 /tmp/\\x1B]0;t\\x07/share/kebcolor\n"},
  };
  for (const auto& c : cases) {
    std::string text = ReadOptions({"--help"}, MapEnvironment{}, TerminalFacts{}, c.dirs).out;
    // The words that follow the list are part of the search, so an extra directory before or after
    // the expected ones makes it fail. An empty list must give the "none" line, and control bytes
    // in a path must appear escaped.
    EXPECT_NE(text.find(intro + c.listed + "  Names match"), std::string::npos) << c.listed;
  }
}

}  // namespace
}  // namespace keb
