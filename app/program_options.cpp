#include "app/program_options.h"

#include <optional>
#include <string_view>

#include "platform/echo_text.h"
#include "platform/host_files.h"
#include "platform/version_text.h"

namespace keb {

namespace {

constexpr std::string_view kColoursOption = "--colours";
constexpr const char* kTryHelp = "Try 'kebcolor --help'.\n";
constexpr const char* kModeList = "16, 256 or truecolor";

OptionsOutcome UsageError(const std::string& line) {
  OptionsOutcome outcome;
  outcome.run = false;
  outcome.status = 2;
  outcome.err = "kebcolor: " + line + "\n" + kTryHelp;
  return outcome;
}

OptionsOutcome Show(std::string text) {
  OptionsOutcome outcome;
  outcome.run = false;
  outcome.out = std::move(text);
  return outcome;
}

std::string UnknownMode(const std::string& value, const std::string& source) {
  return "unknown colour mode '" + EchoText(value) + "' in " + source + " (use " + kModeList +
         ")";
}

std::string ModeInUse(const ColourModeChoice& choice) {
  if (choice.unknown)
    return "none: " + choice.source + "=" + EchoText(*choice.unknown) +
           " names no colour mode";
  std::string line = ColourModeName(choice.mode);
  if (choice.source == "--colours") return line + " (from --colours=" + line + ")";
  if (choice.source == "KEBCOLOR_COLOURS") return line + " (from KEBCOLOR_COLOURS=" + line + ")";
  if (choice.source == "COLORTERM") return line + " (from COLORTERM)";
  return line + " (the default)";
}

}  // namespace

std::string UsageText(const ColourModeChoice& choice,
                      const std::vector<std::string>& dataDirectories) {
  std::string text =
      "Usage: kebcolor [--colours=MODE]\n"
      "       kebcolor --help | --version\n"
      "\n"
      "Changes the colours of the offline mail reader: the window palette kept\n"
      "in its overlay file $KEB.OVL and the seven message colours kept in\n"
      "CONFIG.KEB. Pick a palette entry or the message colours, then a setting\n"
      "and a colour; a preview shows every choice at once. On leaving after a\n"
      "change, kebcolor asks whether to save. Start it in the mail reader's\n"
      "directory, in a terminal of at least 80 columns and 24 rows.\n"
      "\n"
      "Options:\n"
      "  --colours=MODE  how colours are sent to the terminal: 16 (the\n"
      "                  terminal's own sixteen colours, as its theme shows\n"
      "                  them), 256 (the nearest of the xterm 256 colours) or\n"
      "                  truecolor (the VGA colours the mail reader shows)\n"
      "  -h, --help      show this text and exit\n"
      "  --version       show the version and exit\n"
      "\n"
      "Colour mode in use: ";
  text += ModeInUse(choice);
  text +=
      "\n"
      "  Chosen by --colours=MODE, else by KEBCOLOR_COLOURS=MODE, else truecolor\n"
      "  when COLORTERM is truecolor or 24bit, else 16.\n"
      "\n"
      "Files:\n"
      "  CONFIG.KEB   the mail reader's configuration: its last colour line is\n"
      "               read, and a new one appended on save. Looked for in the\n"
      "               current directory only, where it must exist.\n"
      "  $KEB.OVL     the mail reader's overlay file, whose palette table is\n"
      "               rewritten on save. Looked for in the current directory,\n"
      "               then in each directory on PATH.\n"
      "  KEB$MSG.DAT  the message library: every text kebcolor shows.\n"
      "  KEB$ERR.DAT  the error file: titles and details of error reports.\n"
      "               Both looked for in the current directory, then in each\n"
      "               directory on PATH, then in the program's data directories:\n"
      "               ../share/kebcolor from the directory kebcolor runs from,\n"
      "               then the one it was built for. For this kebcolor:\n";
  for (const std::string& dir : dataDirectories) text += "                 " + EchoText(dir) + "\n";
  if (dataDirectories.empty()) text += "                 none (its own place is unknown)\n";
  text +=
      "  Names match whatever their case; an exact-case name comes first.\n"
      "\n"
      "Keys:\n"
      "  Up, Down, Home, End, PgUp, PgDn  move the highlight\n"
      "  Enter      choose\n"
      "  Esc        leave the menu (in the main menu: leave the program)\n"
      "  a letter   the item with that hot letter, or whose text begins so\n"
      "  Backspace  drop the last typed letter\n"
      "  Tab        next item\n"
      "  F1         help (kebcolor brings no help file, so it says so)\n"
      "  Alt-X      leave the program without saving, after a yes/no question\n"
      "  Ctrl-L     draw the whole screen again\n"
      "  With a mouse: point with the left button, release to choose; the right\n"
      "  button leaves.\n"
      "\n"
      "Environment:\n"
      "  GLMOUSE           NO keeps the mouse off, so the terminal's own text\n"
      "                    selection works\n"
      "  KEBCOLOR_COLOURS  the colour mode: 16, 256 or truecolor\n"
      "  COLORTERM         truecolor or 24bit: truecolor when no mode is set\n"
      "  TERM              the terminal's type; unset, empty or dumb is refused\n"
      "  PATH              where $KEB.OVL and the two .DAT files are looked for\n"
      "\n"
      "Exit status:\n"
      "  0  a normal end, the exit key, --help or --version\n"
      "  1  no CONFIG.KEB; a start-up failure (a missing or damaged file, a\n"
      "     terminal that cannot be drawn on or is too small); a failed save;\n"
      "     a fatal error\n"
      "  2  a usage error: an unknown option, argument or colour mode\n"
      "  Ctrl-C, a hang-up or another ending signal ends kebcolor by that signal,\n"
      "  with the terminal handed back and no file touched.\n";
  return text;
}

OptionsOutcome ReadOptions(const std::vector<std::string>& args, const Environment& env,
                           const std::vector<std::string>& dataDirectories) {
  // --help and --version anywhere before "--" win over every other argument
  // (the first of the two counts): whoever adds --help to a command line
  // wants to know how to write it. Otherwise the first wrong argument is
  // reported.
  enum { RUN, HELP, VERSION } action = RUN;
  std::optional<std::string> error;
  auto wrong = [&](std::string line) {
    if (!error) error = std::move(line);
  };
  std::optional<std::string> colours;
  auto takeMode = [&](std::string_view value) {
    colours = std::string(value);
    if (!ParseColourMode(value)) wrong(UnknownMode(*colours, "--colours"));
  };
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (optionsEnd) {
      // kebcolor takes no operands; after "--" every argument is one.
      wrong("unexpected argument '" + EchoText(a) + "'");
    } else if (a == "--") {
      optionsEnd = true;
    } else if (a == "--help" || a == "-h") {
      if (action == RUN) action = HELP;
    } else if (a == "--version") {
      if (action == RUN) action = VERSION;
    } else if (a.starts_with(kColoursOption) && a.size() > kColoursOption.size() &&
               a[kColoursOption.size()] == '=') {
      takeMode(a.substr(kColoursOption.size() + 1));
    } else if (a == kColoursOption) {
      // The mode may also be the next argument, as long options usually allow.
      if (i + 1 < args.size())
        takeMode(args[++i]);
      else
        wrong(std::string("option '--colours' needs a mode: --colours=") + kModeList);
    } else if (a.starts_with("-")) {
      wrong("unknown option '" + EchoText(a) + "'");
    } else {
      wrong("unexpected argument '" + EchoText(a) + "'");
    }
  }
  ColourModeChoice choice = ChooseColourMode(colours, env);
  if (action == HELP) return Show(UsageText(choice, dataDirectories));
  if (action == VERSION) return Show(VersionText("kebcolor"));
  if (error) return UsageError(*error);
  if (choice.unknown) return UsageError(UnknownMode(*choice.unknown, choice.source));
  OptionsOutcome outcome;
  outcome.colours = choice.mode;
  return outcome;
}

}  // namespace keb
