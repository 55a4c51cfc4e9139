// How the terminal back end names the sixteen PC colours.
//
//  - ANSI_16: the terminal's own sixteen colours (its theme decides how they
//    look), SGR 30-37/90-97 and 40-47;
//  - XTERM_256: the nearest fixed colour of the xterm 256-colour set, 16-255
//    (SGR 38;5;n / 48;5;n);
//  - TRUE_COLOUR: the VGA colour itself as 24-bit RGB (38;2;r;g;b / 48;2;...);
//  - MONOCHROME: no colour at all, only the attributes a monochrome adapter
//    shows (reverse video, bold, underline, blink); the screen runs as a
//    monochrome one.
//
// The mode is chosen once at start-up: the --colours (or --colors) option,
// else the KEBCOLOR_COLOURS (or KEBCOLOR_COLORS) setting, else truecolor when
// COLORTERM says the terminal can show it, else by the number of colours the
// terminal's terminfo entry declares: 256 from 256 on, 16 from 8 on, else
// monochrome; a terminal the database does not know gets the sixteen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keb {

class Environment;

enum class ColourMode { ANSI_16, XTERM_256, TRUE_COLOUR, MONOCHROME };

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// The standard VGA value of PC colour 0-15.
Rgb VgaColour(int pc);

// The RGB value of xterm colour 16-255: the 6x6x6 cube, then the grey ramp.
Rgb XtermColour(int index);

// The xterm colour 16-255 nearest to `rgb` by squared RGB distance, the lower
// index on a tie.
int NearestXtermColour(Rgb rgb);

// NearestXtermColour of PC colour 0-15's VGA value, from a table built once.
int XtermColourOfPc(int pc);

// "16", "256", "truecolor" (also "24bit"), "monochrome", whatever their
// case; nothing for any other text.
std::optional<ColourMode> ParseColourMode(std::string_view name);
const char* ColourModeName(ColourMode mode);

// Where the colour mode in use came from.
enum class ColourSource { DEFAULT, OPTION, SETTING, COLORTERM, TERMINFO };

// The mode in use and why, or the setting that names no mode.
struct ColourModeChoice {
  ColourMode mode = ColourMode::ANSI_16;
  ColourSource source = ColourSource::DEFAULT;
  // The option or setting as the user spelled it ("--colors",
  // "KEBCOLOR_COLOURS"...), for messages; empty for the other sources.
  std::string spelling;
  // The terminfo entry's number of colours, when it chose.
  int terminfoColours = -1;
  // Set when the option or the setting names no mode: what it held.
  std::optional<std::string> unknown;
};

// `option` is the value of --colours=MODE when given. An empty setting
// counts as unset. `terminfoColours` is the number of colours the terminal's
// terminfo entry declares (-1: it declares none), or nullopt when the
// database does not know the terminal.
ColourModeChoice ChooseColourMode(const std::optional<std::string>& option,
                                  const Environment& env,
                                  std::optional<int> terminfoColours = std::nullopt,
                                  std::string_view optionSpelling = "--colours");

}  // namespace keb
