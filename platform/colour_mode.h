// How the terminal back end names the sixteen PC colours.
//
//  - ANSI_16: the terminal's own sixteen colours (its theme decides how they
//    look), SGR 30-37/90-97 and 40-47;
//  - XTERM_256: the nearest fixed colour of the xterm 256-colour set, 16-255
//    (SGR 38;5;n / 48;5;n);
//  - TRUE_COLOUR: the VGA colour itself as 24-bit RGB (38;2;r;g;b / 48;2;...).
//
// The mode is chosen once at start-up: the --colours option, else the
// KEBCOLOR_COLOURS setting, else truecolor when COLORTERM says the terminal
// can show it, else the sixteen colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keb {

class Environment;

enum class ColourMode { ANSI_16, XTERM_256, TRUE_COLOUR };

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

// "16", "256", "truecolor"; nothing for any other text.
std::optional<ColourMode> ParseColourMode(std::string_view name);
const char* ColourModeName(ColourMode mode);

// The mode in use and why, or the setting that names no mode.
struct ColourModeChoice {
  ColourMode mode = ColourMode::ANSI_16;
  // Where the mode came from, for the usage text: "--colours",
  // "KEBCOLOR_COLOURS", "COLORTERM" or "" (the default).
  std::string source;
  // Set when the option or the setting names no mode: what it held.
  std::optional<std::string> unknown;
};

// `option` is the value of --colours=MODE when given. An empty
// KEBCOLOR_COLOURS counts as unset.
ColourModeChoice ChooseColourMode(const std::optional<std::string>& option,
                                  const Environment& env);

}  // namespace keb
