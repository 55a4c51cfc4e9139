/*
 * Checks colour conversion and the choice of a colour mode. One part holds the RGB values of the
 * PC and xterm colours, and the search for the nearest xterm index, against literals and the
 * tables and rule of the test support code. The other part follows a mode from its name through an
 * option, environment variables and the terminfo colour count to the ColourModeChoice that
 * results. Each row of the choice tests fills a fresh MapEnvironment, so a variable set by one row
 * never reaches the next.
 */
#include "platform/colour_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"
#include "tests/support/terminal_model.h"

namespace keb {
namespace {

// Red goes to bits 16 to 23, green to 8 to 15 and blue to the lowest eight, so a colour compares
// as one number laid out like the 0xRRGGBB literals: {115, 0, 0} gives 0x730000.
int Packed(Rgb c) { return c.r << 16 | c.g << 8 | c.b; }

TEST(ColourMode, VgaValues) {
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(Packed(VgaColour(pc)), test::kVgaRgb[pc]) << pc;
}

// A cube index is 16 + 36r + 6g + b over the levels 0, 95, 135, 175, 215 and 255: 130 is 16 + 36*3
// + 6*1, so 175, 95, 0 or 0xAF5F00. From 232 on the grey is 8 + 10 * (index - 232): 248 gives 168,
// or 0xA8.
TEST(ColourMode, XtermColoursAreTheCubeThenTheGreyRamp) {
  struct Case {
    int index;
    int rgb;
  } cases[] = {
      {16, 0x000000}, {17, 0x00005F}, {22, 0x005F00}, {52, 0x5F0000},  {130, 0xAF5F00},
      {196, 0xFF0000}, {231, 0xFFFFFF}, {232, 0x080808}, {248, 0xA8A8A8}, {255, 0xEEEEEE},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(XtermColour(c.index)), c.rgb) << c.index;
}

TEST(ColourMode, PcColoursTakeTheNearestXtermColourByTheRule) {
  for (int pc = 0; pc < 16; ++pc)
    EXPECT_EQ(XtermColourOfPc(pc), test::NearestXtermByRule(test::kVgaRgb[pc])) << pc;
  // The sixteen stay apart: no two PC colours look the same in this mode.
  for (int a = 0; a < 16; ++a)
    for (int b = a + 1; b < 16; ++b) EXPECT_NE(XtermColourOfPc(a), XtermColourOfPc(b)) << a << b;
}

// The distances in the rows are sums of squared channel differences: {4, 4, 4} is 3 * 16 = 48 from
// black, and {170, 170, 170} is 12 from grey 168 but 75 from cube 175.
TEST(ColourMode, NearestColourPrefersTheLowerIndexOnATie) {
  struct Case {
    Rgb rgb;
    int index;
  } cases[] = {
      {{4, 4, 4}, 16},      // black (16) and grey 8 (232) are both 48 away
      {{115, 0, 0}, 52},    // halfway between cube levels 95 and 135
      {{0, 0, 115}, 17},
      {{170, 170, 170}, 248},  // grey 168 beats cube 175
  };
  for (const auto& c : cases) EXPECT_EQ(NearestXtermColour(c.rgb), c.index) << Packed(c.rgb);
  // Every fixed colour is its own nearest: the 240 are all different.
  for (int i = 16; i < 256; ++i) EXPECT_EQ(NearestXtermColour(XtermColour(i)), i) << i;
}

TEST(ColourMode, NamesReadBack) {
  for (ColourMode m : {ColourMode::ANSI_16, ColourMode::XTERM_256, ColourMode::TRUE_COLOUR,
                       ColourMode::MONOCHROME})
    EXPECT_EQ(ParseColourMode(ColourModeName(m)), m);
  // The whole name has to match: a trailing blank, a shortened name or an added hyphen is refused
  // with an empty optional.
  for (const char* bad : {"", "256 ", "8", "true", "mono", "24-bit"})
    EXPECT_FALSE(ParseColourMode(bad).has_value()) << bad;
}

// The round trip above feeds in only what ColourModeName returns, so a second name for the same
// mode needs rows of its own.
TEST(ColourMode, NamesMatchWhateverTheirCaseAnd24bitIsTruecolor) {
  struct Case {
    const char* name;
    ColourMode mode;
  } cases[] = {
      {"24bit", ColourMode::TRUE_COLOUR},      {"24BIT", ColourMode::TRUE_COLOUR},
      {"TrueColor", ColourMode::TRUE_COLOUR},  {"TRUECOLOR", ColourMode::TRUE_COLOUR},
      {"Monochrome", ColourMode::MONOCHROME},  {"MONOCHROME", ColourMode::MONOCHROME},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseColourMode(c.name), c.mode) << c.name;
}

// An option or setting that is no known name still ends the search: "bad" over a setting of 256
// gives ANSI_16 from OPTION, and the setting is not tried. An unrecognised COLORTERM such as "yes"
// is passed over and not reported.
TEST(ColourMode, ChoiceOptionThenSettingThenColorterm) {
  struct Case {
    std::optional<std::string> option;
    const char* setting;    // KEBCOLOR_COLOURS, null: unset
    const char* colorterm;  // null: unset
    ColourMode mode;
    ColourSource source;
    // The rejected text to be reported, or null where choice.unknown must be empty.
    const char* unknown;
  } cases[] = {
      {{}, nullptr, nullptr, ColourMode::ANSI_16, ColourSource::DEFAULT, nullptr},
      {{}, nullptr, "truecolor", ColourMode::TRUE_COLOUR, ColourSource::COLORTERM, nullptr},
      {{}, nullptr, "24bit", ColourMode::TRUE_COLOUR, ColourSource::COLORTERM, nullptr},
      {{}, nullptr, "yes", ColourMode::ANSI_16, ColourSource::DEFAULT, nullptr},
      {{}, "256", "truecolor", ColourMode::XTERM_256, ColourSource::SETTING, nullptr},
      {{}, "16", "truecolor", ColourMode::ANSI_16, ColourSource::SETTING, nullptr},
      {{}, "", "truecolor", ColourMode::TRUE_COLOUR, ColourSource::COLORTERM, nullptr},
      {{}, "many", "truecolor", ColourMode::ANSI_16, ColourSource::SETTING, "many"},
      {"16", "256", "truecolor", ColourMode::ANSI_16, ColourSource::OPTION, nullptr},
      {"truecolor", "16", nullptr, ColourMode::TRUE_COLOUR, ColourSource::OPTION, nullptr},
      {"bad", "256", nullptr, ColourMode::ANSI_16, ColourSource::OPTION, "bad"},
  };
  for (const auto& c : cases) {
    MapEnvironment env;
    if (c.setting) env.vars["KEBCOLOR_COLOURS"] = c.setting;
    if (c.colorterm) env.vars["COLORTERM"] = c.colorterm;
    ColourModeChoice choice = ChooseColourMode(c.option, env);
    std::string trace = c.option.value_or("-") + " " + (c.setting ? c.setting : "-") + " " +
                        (c.colorterm ? c.colorterm : "-");
    EXPECT_EQ(choice.mode, c.mode) << trace;
    EXPECT_EQ(choice.source, c.source) << trace;
    // A null has to become nullopt first, since a std::string must not be built from a null
    // pointer.
    EXPECT_EQ(choice.unknown, c.unknown ? std::optional<std::string>(c.unknown) : std::nullopt)
        << trace;
  }
}

// The rows stand on both sides of the limits: 8 still gives ANSI_16 while 7 gives MONOCHROME, and
// 88 is not enough for XTERM_256. A recognised COLORTERM outranks the count.
TEST(ColourMode, WithNothingChosenTheTerminfoEntryDecides) {
  struct Case {
    std::optional<int> colours;  // nullopt: TERM unknown to the database
    const char* colorterm;
    ColourMode mode;
    ColourSource source;
  } cases[] = {
      {std::nullopt, nullptr, ColourMode::ANSI_16, ColourSource::DEFAULT},
      {256, nullptr, ColourMode::XTERM_256, ColourSource::TERMINFO},
      {88, nullptr, ColourMode::ANSI_16, ColourSource::TERMINFO},
      {16, nullptr, ColourMode::ANSI_16, ColourSource::TERMINFO},
      {8, nullptr, ColourMode::ANSI_16, ColourSource::TERMINFO},
      {7, nullptr, ColourMode::MONOCHROME, ColourSource::TERMINFO},
      {-1, nullptr, ColourMode::MONOCHROME, ColourSource::TERMINFO},
      {-1, "truecolor", ColourMode::TRUE_COLOUR, ColourSource::COLORTERM},
      {256, "24bit", ColourMode::TRUE_COLOUR, ColourSource::COLORTERM},
  };
  for (const auto& c : cases) {
    MapEnvironment env;
    if (c.colorterm) env.vars["COLORTERM"] = c.colorterm;
    ColourModeChoice choice = ChooseColourMode(std::nullopt, env, c.colours);
    // An unknown TERM prints as -99, because -1 is itself a count in the table.
    EXPECT_EQ(choice.mode, c.mode) << c.colours.value_or(-99);
    EXPECT_EQ(choice.source, c.source) << c.colours.value_or(-99);
  }
}

TEST(ColourMode, BothSpellingsOfTheSettingAreRead) {
  struct Case {
    const char* colours;  // KEBCOLOR_COLOURS, null: unset
    const char* colors;   // KEBCOLOR_COLORS
    ColourMode mode;
    const char* spelling;
  } cases[] = {
      {nullptr, "256", ColourMode::XTERM_256, "KEBCOLOR_COLORS"},
      {nullptr, "Monochrome", ColourMode::MONOCHROME, "KEBCOLOR_COLORS"},
      {"16", "256", ColourMode::ANSI_16, "KEBCOLOR_COLOURS"},
      {"", "24bit", ColourMode::TRUE_COLOUR, "KEBCOLOR_COLORS"},
  };
  for (const auto& c : cases) {
    MapEnvironment env;
    if (c.colours) env.vars["KEBCOLOR_COLOURS"] = c.colours;
    if (c.colors) env.vars["KEBCOLOR_COLORS"] = c.colors;
    // With a count of 8, terminfo alone would also lead to ANSI_16, so for the row that expects
    // that mode only the source and spelling show that the setting was read.
    ColourModeChoice choice = ChooseColourMode(std::nullopt, env, 8);
    EXPECT_EQ(choice.mode, c.mode) << c.spelling;
    EXPECT_EQ(choice.source, ColourSource::SETTING);
    EXPECT_EQ(choice.spelling, c.spelling);
  }
}

}  // namespace
}  // namespace keb
