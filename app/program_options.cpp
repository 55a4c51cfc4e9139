/*
 * Turns the command line, the environment and the facts about the terminal into one outcome:
 * either the colour mode and character set to run with, or a text and an exit status with which
 * the program ends at once. ReadOptions first goes through the arguments, then picks the modes,
 * and only then decides between help, version, error and run, because the help text names the
 * modes in use. A Windows console has its own branch, with a simpler mode rule, its own help text
 * and no character set. The helpers build the messages and help texts from these choices.
 */
#include "app/program_options.h"

#include <optional>
#include <string_view>

#include "platform/data_directories.h"
#include "platform/escape_bytes.h"
#include "platform/environment.h"
#include "platform/version_text.h"

namespace keb {

namespace {

constexpr std::string_view kColoursOption = "--colours";
// Neither spelling is a prefix of the other, so starts_with can tell them apart.
constexpr std::string_view kColorsOption = "--colors";
constexpr std::string_view kCharsetOption = "--charset";
constexpr const char* kCharsetList = "utf-8, acs, ascii or cp437";
constexpr const char* kTryHelp = "Try 'kebcolor --help'.\n";
// Shown for an unknown mode and for an option without its value; ParseColourMode does the judging,
// so the two have to agree.
constexpr const char* kModeList = "16, 256, truecolor or monochrome";

// Ends the run with status 2. For the option -x, the first line says unknown option '-x' after the
// program name, and the second points to --help.
OptionsOutcome UsageError(const std::string& line) {
  OptionsOutcome outcome;
  outcome.run = false;
  outcome.status = 2;
  outcome.err = "kebcolor: " + line + "\n" + kTryHelp;
  return outcome;
}

// Sets neither err nor status, so the outcome keeps the status it was made with, and main writes
// the text to standard output.
OptionsOutcome Show(std::string text) {
  OptionsOutcome outcome;
  outcome.run = false;
  outcome.out = std::move(text);
  return outcome;
}

// The source is the option or the variable that held the value, so one wording serves both. The
// value goes through EscapeBytes because it may hold any bytes.
std::string UnknownMode(const std::string& value, const std::string& source) {
  return "unknown colour mode '" + EscapeBytes(value) + "' in " + source + " (use " + kModeList +
         ")";
}

std::string UnknownCharset(const std::string& value, const std::string& source) {
  return "unknown character set '" + EscapeBytes(value) + "' in " + source + " (use " +
         kCharsetList + ")";
}

// Says in the help which mode applies and where it came from. An unknown value is described as
// none instead of being refused, so --help still works with a bad setting. For an option or a
// variable, the name after the equals sign is that of the parsed mode, not the text that was
// typed.
std::string ModeInUse(const ColourModeChoice& choice) {
  if (choice.unknown)
    return "none: " + choice.spelling + "=" + EscapeBytes(*choice.unknown) +
           " names no colour mode";
  std::string line = ColourModeName(choice.mode);
  switch (choice.source) {
    case ColourSource::OPTION:
    case ColourSource::SETTING:
      return line + " (from " + choice.spelling + "=" + line + ")";
    case ColourSource::COLORTERM:
      return line + " (from COLORTERM)";
    case ColourSource::TERMINFO:
      return line + " (from the terminfo entry of TERM: " +
             (choice.terminfoColours > 0 ? std::to_string(choice.terminfoColours) : "no") +
             " colours)";
    case ColourSource::DEFAULT:
      break;
  }
  return line + " (the default)";
}

std::string CharsetInUse(const CharacterSetChoice& choice) {
  // Null means that the locale decided. An unknown value may come only from an option or a
  // setting, as a null pointer must not be added to a string.
  const char* from = choice.source == CharacterSetSource::OPTION    ? "--charset"
                     : choice.source == CharacterSetSource::SETTING ? "KEBCOLOR_CHARSET"
                                                                    : nullptr;
  if (choice.unknown)
    return std::string("none: ") + from + "=" + EscapeBytes(*choice.unknown) +
           " names no character set";
  std::string line = CharacterSetName(choice.set);
  std::string why = from ? std::string("from ") + from
                         : "from the locale's codeset " + EscapeBytes(choice.codeset);
  // The source gets no equals sign and value here, because line holds the replacement and not acs.
  // The result reads: ascii (from --charset: acs, but the terminal has no alternate character
  // set).
  if (choice.noAlternateSet)
    return line + " (" + why + ": acs, but the terminal has no alternate character set)";
  if (from) why += "=" + line;
  return line + " (" + why + ")";
}

// The one line of a refusal on a Windows console (status 2).
OptionsOutcome ConsoleRefusal(const std::string& line) {
  // Differs from UsageError in leaving out the pointer to --help, so the refusal stays one line.
  OptionsOutcome outcome;
  outcome.run = false;
  outcome.status = 2;
  outcome.err = "kebcolor: " + line + "\n";
  return outcome;
}

bool ConsoleShows(ColourMode mode) {
  return mode == ColourMode::ANSI_16 || mode == ColourMode::MONOCHROME;
}

// On a console: the option, else a setting that names a mode the console
// shows, else the sixteen colours; a setting that does not apply is ignored.
ColourModeChoice ChooseConsoleColourMode(const std::optional<std::string>& option,
                                         const Environment& env, std::string_view spelling) {
  ColourModeChoice choice;
  if (option) {
    choice.source = ColourSource::OPTION;
    choice.spelling = std::string(spelling);
    // An option is final even when it names no mode: its value is kept as unknown for the help
    // text, and the environment is not looked at.
    if (auto mode = ParseColourMode(*option))
      choice.mode = *mode;
    else
      choice.unknown = *option;
    return choice;
  }
  // The first of the two variables that is set and not empty decides alone. With
  // KEBCOLOR_COLOURS=256 and KEBCOLOR_COLORS=monochrome, the first does not apply, the break still
  // ends the search, and the default stays.
  for (const char* name : {"KEBCOLOR_COLOURS", "KEBCOLOR_COLORS"}) {
    const std::optional<std::string> setting = env.Get(name);
    if (!setting || setting->empty()) continue;
    const std::optional<ColourMode> mode = ParseColourMode(*setting);
    if (mode && ConsoleShows(*mode)) {
      choice.mode = *mode;
      choice.source = ColourSource::SETTING;
      choice.spelling = name;
    }
    break;
  }
  return choice;
}

// The files the program reads and writes, and where it looks for them: the
// same on every host.
std::string FilesSection(const std::vector<std::string>& dataDirectories) {
  // This text only describes the search, so a change in the search order needs a change here too.
  std::string text =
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
      "               ";
  text += DataDirectoriesText("\n               ");
  text += ". For this kebcolor:\n";
  // One directory to a line, in the order given. For an empty list the next statement adds a line
  // that says so, so the heading does not stand without an entry.
  for (const std::string& dir : dataDirectories) text += "                 " + EscapeBytes(dir) + "\n";
  if (dataDirectories.empty()) text += "                 none (its own place is unknown)\n";
  return text;
}

}  // namespace

// Builds the console's help in pieces, since the mode in use and the data directories are known
// only at run time. The passage on how the mode is chosen must agree with ChooseConsoleColourMode,
// and the exit statuses with what the program returns.
std::string ConsoleUsageText(const ColourModeChoice& choice,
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
      "directory, in a console window of at least 80 columns and 24 rows.\n"
      "\n"
      "Options:\n"
      "  --colours=MODE  how the console shows the colours: 16 (its sixteen\n"
      "                  colours) or monochrome (no colour: light grey on\n"
      "                  black, black on light grey for reverse, intensity and\n"
      "                  underline, as a monochrome screen); also spelt\n"
      "                  --colors, in any case. 256 and truecolor are not the\n"
      "                  console's and are refused, and so is --charset: the\n"
      "                  console shows the PC characters as they are.\n"
      "  -h, --help      show this text and exit\n"
      "  --version       show the version and exit\n"
      "\n"
      "Colour mode in use: ";
  // The text so far ends without a line break, so the mode follows on the same line and the next
  // piece begins with the break.
  text += ModeInUse(choice);
  text +=
      "\n"
      "  Chosen by --colours=MODE, else by KEBCOLOR_COLOURS=MODE when it names\n"
      "  16 or monochrome, else 16. A setting in the environment that does not\n"
      "  apply to the console (another colour mode, a character set) is ignored.\n"
      "\n";
  text += FilesSection(dataDirectories);
  text +=
      "  Names match whatever their case.\n"
      "\n"
      "Keys:\n"
      "  Up, Down, Home, End, PgUp, PgDn  move the highlight\n"
      "  Enter      choose\n"
      "  Esc        leave the menu (in the main menu: leave the program); at the\n"
      "             save question Esc saves, as Yes does: only No does not\n"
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
      "  GLMOUSE           NO keeps the mouse off, so the console's own text\n"
      "                    selection works\n"
      "  KEBCOLOR_COLOURS  the colour mode: 16 or monochrome (also spelt\n"
      "                    KEBCOLOR_COLORS)\n"
      "  PATH              where $KEB.OVL and the two .DAT files are looked for\n"
      "\n"
      "Exit status:\n"
      "  0  a normal end, the exit key, --help or --version\n"
      "  1  no CONFIG.KEB, or one that cannot be read; a start-up failure (a\n"
      "     missing or damaged file, no console); a failed save; a fatal error\n"
      "  2  a usage error: an unknown option, argument or colour mode, or one\n"
      "     the console does not have\n"
      "  Ctrl-C, Ctrl-Break and closing the window end kebcolor at once, with\n"
      "  the console handed back and no file saved.\n";
  return text;
}

// The terminal's counterpart of ConsoleUsageText, with the character set as a second choice. The
// key list is written out in both texts, so a new key has to be added twice.
std::string UsageText(const ColourModeChoice& choice, const CharacterSetChoice& charset,
                      const std::vector<std::string>& dataDirectories) {
  std::string text =
      "Usage: kebcolor [--colours=MODE] [--charset=SET]\n"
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
      "                  them), 256 (the nearest of the xterm 256 colours),\n"
      "                  truecolor or 24bit (the VGA colours the mail reader\n"
      "                  shows) or monochrome (no colour: reverse video, bold,\n"
      "                  underline and blink, as a monochrome screen); also\n"
      "                  spelt --colors, in any case\n"
      "  --charset=SET   how the PC characters are sent: utf-8, acs (lines and\n"
      "                  shades in the terminal's alternate character set, the\n"
      "                  rest as ASCII), ascii (frames as + - |, shades as #)\n"
      "                  or cp437 (the PC bytes themselves)\n"
      "  -h, --help      show this text and exit\n"
      "  --version       show the version and exit\n"
      "\n"
      "Colour mode in use: ";
  text += ModeInUse(choice);
  text +=
      "\n"
      "  Chosen by --colours=MODE, else by KEBCOLOR_COLOURS=MODE, else truecolor\n"
      "  when COLORTERM is truecolor or 24bit, else by the colours the terminfo\n"
      "  entry of TERM declares: 256 from 256 on, 16 from 8 on, else monochrome;\n"
      "  16 when the terminfo database does not know TERM.\n"
      "Character set in use: ";
  text += CharsetInUse(charset);
  text +=
      "\n"
      "  Chosen by --charset=SET, else by KEBCOLOR_CHARSET=SET, else utf-8 when\n"
      "  the locale's codeset is UTF-8, else acs; acs on a terminal without an\n"
      "  alternate character set is ascii.\n"
      "\n";
  text += FilesSection(dataDirectories);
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
      "  KEBCOLOR_COLOURS  the colour mode: 16, 256, truecolor or monochrome\n"
      "                    (also spelt KEBCOLOR_COLORS)\n"
      "  KEBCOLOR_CHARSET  the character set: utf-8, acs, ascii or cp437\n"
      "  COLORTERM         truecolor or 24bit: truecolor when no mode is set\n"
      "  LC_ALL, LC_CTYPE, LANG  the locale, whose codeset picks the character set\n"
      "  TERM              the terminal's type, looked up in the terminfo\n"
      "                    database; unset, empty, dumb or a type without cursor\n"
      "                    addressing is refused\n"
      "  PATH              where $KEB.OVL and the two .DAT files are looked for\n"
      "\n"
      "Exit status:\n"
      "  0  a normal end, the exit key, --help or --version\n"
      "  1  no CONFIG.KEB, or one that cannot be read; a start-up failure (a\n"
      "     missing or damaged file, a terminal that cannot be drawn on or is\n"
      "     too small); a failed save; a fatal error\n"
      "  2  a usage error: an unknown option, argument, colour mode or character set\n"
      "  Ctrl-C, a hang-up or another ending signal ends kebcolor by that signal,\n"
      "  with the terminal handed back and no file touched.\n";
  return text;
}

// Reads on after an error, because a later --help still has to be found. The order of the checks
// after the loop then sets the rank: help or version, wrong arguments, modes that are unknown or
// do not fit, and last a normal run.
OptionsOutcome ReadOptions(const std::vector<std::string>& args, const Environment& env,
                           const TerminalFacts& facts,
                           const std::vector<std::string>& dataDirectories) {
  // --help and --version anywhere before "--" win over every other argument
  // (the first of the two counts): whoever adds --help to a command line
  // wants to know how to write it. Otherwise the first wrong argument is
  // reported.
  enum { RUN, HELP, VERSION } action = RUN;
  std::optional<std::string> error;
  // Keeps the first error and drops later ones, so --foo --bar reports --foo.
  auto wrong = [&](std::string line) {
    if (!error) error = std::move(line);
  };
  std::optional<std::string> colours;
  // Remembers which spelling was typed, so that messages name the option as the user wrote it.
  std::string coloursSpelling(kColoursOption);
  std::optional<std::string> charset;
  // --NAME=VALUE or --NAME VALUE: the value, or nothing when `a` is not NAME.
  // Sets `missing` when the value would be the next argument and there is none.
  std::size_t i = 0;
  // Tells an option at the end of the line from one with an empty value: both give an empty
  // string, but only the first sets this.
  bool missing = false;
  // Moves i on when the value is a separate argument, so the loop does not read that value as an
  // argument of its own. Both --colours=16 and --colours 16 give 16, the second using up two
  // arguments; --coloursX gives nothing and ends as an unknown option.
  auto valueOf = [&](std::string_view a, std::string_view name) -> std::optional<std::string> {
    missing = false;
    if (a.starts_with(name) && a.size() > name.size() && a[name.size()] == '=')
      return std::string(a.substr(name.size() + 1));
    if (a != name) return std::nullopt;
    // The value may also be the next argument, as long options usually allow.
    if (i + 1 >= args.size()) {
      missing = true;
      return std::string();
    }
    return args[++i];
  };
  bool optionsEnd = false;
  for (; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (optionsEnd) {
      // kebcolor takes no operands; after "--" every argument is one.
      wrong("unexpected argument '" + EscapeBytes(a) + "'");
    } else if (a == "--") {
      // From the next argument on, even --help counts as an operand and so as an error.
      optionsEnd = true;
    } else if (a == "--help" || a == "-h") {
      if (action == RUN) action = HELP;
    } else if (a == "--version") {
      if (action == RUN) action = VERSION;
    } else if (auto mode = a.starts_with(kColorsOption) ? valueOf(a, kColorsOption)
                                                        : valueOf(a, kColoursOption)) {
      // An optional that holds an empty string still counts as a match, so a missing or empty
      // value gets here and not to the unknown options.
      std::string spelling(a.starts_with(kColorsOption) ? kColorsOption : kColoursOption);
      if (missing) {
        wrong("option '" + spelling + "' needs a mode: " + spelling + "=" + kModeList);
      } else {
        // A bad value is recorded as an error but stored as well, so that --help can show it as
        // naming no mode. When the option is given twice the later value is stored, yet an error
        // from the earlier one stands.
        if (!ParseColourMode(*mode)) wrong(UnknownMode(*mode, spelling));
        colours = *mode;
        coloursSpelling = spelling;
      }
    } else if (auto set = valueOf(a, kCharsetOption)) {
      if (missing) {
        wrong(std::string("option '--charset' needs a set: --charset=") + kCharsetList);
      } else {
        if (!ParseCharacterSet(*set)) wrong(UnknownCharset(*set, "--charset"));
        charset = *set;
      }
    } else if (a.starts_with("-")) {
      // A lone dash lands here too.
      wrong("unknown option '" + EscapeBytes(a) + "'");
    } else {
      wrong("unexpected argument '" + EscapeBytes(a) + "'");
    }
  }
  // This branch returns on every path, so the terminfo and locale rules below it do not apply to a
  // console.
  if (facts.console) {
    const ColourModeChoice choice = ChooseConsoleColourMode(colours, env, coloursSpelling);
    if (action == HELP) return Show(ConsoleUsageText(choice, dataDirectories));
    if (action == VERSION) return Show(VersionText("kebcolor"));
    if (error) return UsageError(*error);
    // Only an option can lead here, as --colours=256 does: settings the console cannot show were
    // passed over, and the default is a mode it shows. That is why colours holds a value to print.
    if (!ConsoleShows(choice.mode))
      return ConsoleRefusal(coloursSpelling + "=" + EscapeBytes(*colours) +
                            ": the Windows console shows only its sixteen colours or "
                            "monochrome");
    // A known set is refused as well: --charset=utf-8 ends here, while --charset=foo was already
    // reported above as unknown.
    if (charset)
      return ConsoleRefusal("--charset=" + EscapeBytes(*charset) +
                            ": the Windows console shows the PC characters as they are; "
                            "there is no character set to choose");
    OptionsOutcome outcome;
    outcome.colours = choice.mode;
    return outcome;
  }
  // Both choices are made even when an error is waiting, since --help prints them.
  ColourModeChoice choice = ChooseColourMode(colours, env, facts.terminfoColours, coloursSpelling);
  CharacterSetChoice charsetChoice =
      ChooseCharacterSet(charset, env, facts.codeset, facts.hasAlternateSet);
  if (action == HELP) return Show(UsageText(choice, charsetChoice, dataDirectories));
  if (action == VERSION) return Show(VersionText("kebcolor"));
  if (error) return UsageError(*error);
  // A bad option value has returned above, so what is unknown here came from the environment.
  // Unlike on a console, a setting that names no mode stops the program.
  if (choice.unknown) return UsageError(UnknownMode(*choice.unknown, choice.spelling));
  // For the same reason the message can name the variable outright.
  if (charsetChoice.unknown)
    return UsageError(UnknownCharset(*charsetChoice.unknown, "KEBCOLOR_CHARSET"));
  OptionsOutcome outcome;
  outcome.colours = choice.mode;
  outcome.charset = charsetChoice.set;
  return outcome;
}

}  // namespace keb
