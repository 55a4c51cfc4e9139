// How the PC glyphs of the screen's cells are sent to the terminal.
//
//  - UTF8: every glyph as its Unicode character in UTF-8;
//  - ACS: no byte above 7Fh: frame, line and shade glyphs through the
//    terminal's alternate character set (as its terminfo "acsc" maps them;
//    double lines as the single ones, the shades as its checkerboard, the
//    light one as its board where it has one), every other glyph as the
//    nearest ASCII character;
//  - ASCII: the same with frames drawn in + - | and shades as #;
//  - CP437: the cell bytes themselves from 20h up, for terminals that show
//    the PC character set; the glyphs below 20h and 7Fh would be control
//    characters there, so they go as the nearest PC glyph from 80h up or as
//    ASCII.
//
// The set is chosen once at start-up: the --charset option, else the
// KEBCOLOR_CHARSET setting, else the codeset of the locale: UTF8 for UTF-8,
// ACS otherwise. ACS on a terminal without an alternate character set
// becomes ASCII.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keb {

class Environment;

enum class CharacterSet { UTF8, ACS, ASCII, CP437 };

// "utf-8" (also "utf8"), "acs", "ascii", "cp437", whatever their case;
// nothing for any other text.
std::optional<CharacterSet> ParseCharacterSet(std::string_view name);
const char* CharacterSetName(CharacterSet set);

// Whether a codeset name (as nl_langinfo(CODESET) gives it) is UTF-8.
bool IsUtf8Codeset(std::string_view codeset);

enum class CharacterSetSource { OPTION, SETTING, LOCALE };

struct CharacterSetChoice {
  CharacterSet set = CharacterSet::UTF8;
  CharacterSetSource source = CharacterSetSource::LOCALE;
  // The locale's codeset, for the usage text.
  std::string codeset;
  // ACS was chosen but the terminal has no alternate character set: ASCII
  // is used instead.
  bool noAlternateSet = false;
  // Set when the option or the setting names no set: what it held.
  std::optional<std::string> unknown;
};

// `option` is the value of --charset when given; an empty KEBCOLOR_CHARSET
// counts as unset. `terminalHasAcs`: the terminal declares an alternate
// character set it can enter.
CharacterSetChoice ChooseCharacterSet(const std::optional<std::string>& option,
                                      const Environment& env, std::string_view codeset,
                                      bool terminalHasAcs);

// The codeset of the environment's locale (LC_ALL, LC_CTYPE, LANG), without
// changing the program's own locale. When the locale is not installed, the
// codeset its name gives ("de_DE.UTF-8": "UTF-8"), else "ANSI_X3.4-1968".
std::string LocaleCodeset(const Environment& env);

}  // namespace keb
