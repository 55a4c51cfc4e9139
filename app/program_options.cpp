#include "app/program_options.h"

#include <optional>
#include <string_view>

#include "app/version.h"
#include "platform/data_directories.h"
#include "platform/environment.h"

namespace keb {

namespace {

constexpr std::string_view kColoursOption = "--colours";
constexpr const char* kTryHelp = "Try 'kebcolor --help'.\n";
constexpr const char* kModeList = "16, 256 or truecolor";

// Arguments and settings are echoed to a terminal: control bytes in them go
// out as \xNN so they cannot act on it.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7F) {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 0x0F];
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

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
  return "unknown colour mode '" + Printable(value) + "' in " + source + " (use " + kModeList +
         ")";
}

std::string ModeInUse(const ColourModeChoice& choice) {
  if (choice.unknown)
    return "none: " + choice.source + "=" + Printable(*choice.unknown) +
           " names no colour mode";
  std::string line = ColourModeName(choice.mode);
  if (choice.source == "--colours") return line + " (from --colours=" + line + ")";
  if (choice.source == "KEBCOLOR_COLOURS") return line + " (from KEBCOLOR_COLOURS=" + line + ")";
  if (choice.source == "COLORTERM") return line + " (from COLORTERM)";
  return line + " (the default)";
}

}  // namespace

std::string VersionText() {
  return "kebcolor " KEB_VERSION "\n"
         "Copyright (c) the KEBColor developers. MIT licence.\n";
}

std::string UsageText(const ColourModeChoice& choice) {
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
      "               directory on PATH, then in ../share/kebcolor relative to\n"
      "               the directory of the kebcolor program, then in\n"
      "               ";
  text += ConfiguredDataDirectory();
  text +=
      ".\n"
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

OptionsOutcome ReadOptions(const std::vector<std::string>& args, const Environment& env) {
  enum { RUN, HELP, VERSION } action = RUN;
  std::optional<std::string> colours;
  auto takeMode = [&](std::string_view value) -> bool {
    if (!ParseColourMode(value)) return false;
    colours = std::string(value);
    return true;
  };
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (optionsEnd) {
      // kebcolor takes no operands; after "--" every argument is one.
      return UsageError("unexpected argument '" + Printable(a) + "'");
    } else if (a == "--") {
      optionsEnd = true;
    } else if (a == "--help" || a == "-h") {
      if (action == RUN) action = HELP;
    } else if (a == "--version") {
      if (action == RUN) action = VERSION;
    } else if (a.starts_with(kColoursOption) && a.size() > kColoursOption.size() &&
               a[kColoursOption.size()] == '=') {
      std::string_view value = a.substr(kColoursOption.size() + 1);
      if (!takeMode(value)) return UsageError(UnknownMode(std::string(value), "--colours"));
    } else if (a == kColoursOption) {
      // The mode may also be the next argument, as long options usually allow.
      if (i + 1 >= args.size())
        return UsageError(std::string("option '--colours' needs a mode: --colours=") + kModeList);
      if (!takeMode(args[++i])) return UsageError(UnknownMode(args[i], "--colours"));
    } else if (a.starts_with("-")) {
      return UsageError("unknown option '" + Printable(a) + "'");
    } else {
      return UsageError("unexpected argument '" + Printable(a) + "'");
    }
  }
  ColourModeChoice choice = ChooseColourMode(colours, env);
  if (action == HELP) return Show(UsageText(choice));
  if (action == VERSION) return Show(VersionText());
  if (choice.unknown) return UsageError(UnknownMode(*choice.unknown, choice.source));
  OptionsOutcome outcome;
  outcome.colours = choice.mode;
  return outcome;
}

}  // namespace keb
