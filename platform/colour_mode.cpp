/*
 * Picks the colour mode from the option, the environment and terminfo, and converts the PC colours
 * to RGB or to xterm indexes. The palette half rests on CubeOrGrey, which computes the RGB value
 * of an xterm index; Nearest searches over it, and a table of the sixteen results is built at
 * compile time. In the choosing half the first source present decides, even when its value names
 * no mode.
 */
#include "platform/colour_mode.h"

#include <array>

#include "platform/environment.h"

namespace keb {

namespace {

// The VGA palette: each of the three guns is off, a third, two thirds or
// full (0, 55h, AAh, FFh); brown's green is lowered to a third.
constexpr Rgb kVga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Expects 16 to 255; a lower index would make n negative and read outside kCubeLevels, so callers
// clamp or start at 16. Index 214 gives n = 198, levels 5, 3 and 0, thus (255, 175, 0).
constexpr Rgb CubeOrGrey(int index) {
  if (index < 232) {
    int n = index - 16;
    return Rgb{kCubeLevels[n / 36], kCubeLevels[n / 6 % 6], kCubeLevels[n % 6]};
  }
  // The ramp runs from 8 at index 232 to 238 at 255, so the cast loses nothing.
  auto level = static_cast<uint8_t>(8 + 10 * (index - 232));
  return Rgb{level, level, level};
}

// The bytes promote to int, so differences may be negative; the largest sum, 3 * 255 * 255 =
// 195075, fits easily.
constexpr int Distance(Rgb a, Rgb b) {
  int dr = a.r - b.r;
  int dg = a.g - b.g;
  int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The strict comparison in the loop keeps the lower index on a tie. PC red (AAh, 0, 0) lands on
// 124, which is (175, 0, 0), at distance 25.
constexpr int Nearest(Rgb rgb) {
  int best = 16;
  for (int i = 17; i < 256; ++i)
    if (Distance(rgb, CubeOrGrey(i)) < Distance(rgb, CubeOrGrey(best))) best = i;
  return best;
}

constexpr std::array<uint8_t, 16> kXtermOfPc = [] {
  std::array<uint8_t, 16> table{};
  for (int pc = 0; pc < 16; ++pc) table[pc] = static_cast<uint8_t>(Nearest(kVga[pc]));
  return table;
}();

}  // namespace

Rgb VgaColour(int pc) { return kVga[pc & 0x0F]; }

// Indexes outside the fixed colours are clamped: 3 gives the black of 16, and 300 the last grey.
Rgb XtermColour(int index) { return CubeOrGrey(index < 16 ? 16 : index > 255 ? 255 : index); }

int NearestXtermColour(Rgb rgb) { return Nearest(rgb); }

int XtermColourOfPc(int pc) { return kXtermOfPc[pc & 0x0F]; }

std::optional<ColourMode> ParseColourMode(std::string_view name) {
  std::string lower;
  for (char ch : name) lower += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
  if (lower == "16") return ColourMode::ANSI_16;
  if (lower == "256") return ColourMode::XTERM_256;
  if (lower == "truecolor" || lower == "24bit") return ColourMode::TRUE_COLOUR;
  if (lower == "monochrome") return ColourMode::MONOCHROME;
  return std::nullopt;
}

const char* ColourModeName(ColourMode mode) {
  switch (mode) {
    case ColourMode::XTERM_256:
      return "256";
    case ColourMode::TRUE_COLOUR:
      return "truecolor";
    case ColourMode::MONOCHROME:
      return "monochrome";
    case ColourMode::ANSI_16:
      break;
  }
  return "16";
}

ColourModeChoice ChooseColourMode(const std::optional<std::string>& option,
                                  const Environment& env, std::optional<int> terminfoColours,
                                  std::string_view optionSpelling) {
  ColourModeChoice choice;
  // Fills in the result for a value the user gave. On a bad name `mode` stays at ANSI_16 and
  // `unknown` holds the text, so callers must look at `unknown` first.
  auto take = [&](const std::string& value, ColourSource source, std::string_view spelling) {
    choice.source = source;
    choice.spelling = std::string(spelling);
    if (auto mode = ParseColourMode(value)) {
      choice.mode = *mode;
    } else {
      choice.unknown = value;
    }
    return choice;
  };
  if (option) return take(*option, ColourSource::OPTION, optionSpelling);
  for (const char* name : {"KEBCOLOR_COLOURS", "KEBCOLOR_COLORS"})
    if (auto setting = env.Get(name); setting && !setting->empty())
      return take(*setting, ColourSource::SETTING, name);
  // The convention of terminals that can show 24-bit colour.
  if (auto colorterm = env.Get("COLORTERM"); colorterm && (*colorterm == "truecolor" ||
                                                            *colorterm == "24bit")) {
    // COLORTERM is matched in exact lower case, unlike the option and the settings; other values
    // fall through to terminfo.
    choice.mode = ColourMode::TRUE_COLOUR;
    choice.source = ColourSource::COLORTERM;
    return choice;
  }
  // A declared count of -1 ends as monochrome, and 88 as ANSI_16. Without a count the defaults
  // stand: ANSI_16 with source DEFAULT.
  if (terminfoColours) {
    const int colours = *terminfoColours;
    choice.source = ColourSource::TERMINFO;
    choice.terminfoColours = colours;
    choice.mode = colours >= 256 ? ColourMode::XTERM_256
                  : colours >= 8 ? ColourMode::ANSI_16
                                 : ColourMode::MONOCHROME;
  }
  return choice;
}

}  // namespace keb
