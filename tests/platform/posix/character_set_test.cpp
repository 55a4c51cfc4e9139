/*
 * Checks how a character set is named, chosen and derived from the locale. A choice takes its name
 * from the option, else from the KEBCOLOR_CHARSET setting, else from the codeset of the locale,
 * and that codeset comes from the LC_ALL, LC_CTYPE and LANG variables. The table tests that need
 * an environment build a new MapEnvironment for each case, so no variable carries over from one
 * case to the next.
 */
#include "platform/character_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/host_files.h"

namespace keb {
namespace {

TEST(CharacterSet, NamesReadBackWhateverTheirCase) {
  for (CharacterSet set :
       {CharacterSet::UTF8, CharacterSet::ACS, CharacterSet::ASCII, CharacterSet::CP437})
    EXPECT_EQ(ParseCharacterSet(CharacterSetName(set)), set);
  EXPECT_EQ(ParseCharacterSet("UTF8"), CharacterSet::UTF8);
  EXPECT_EQ(ParseCharacterSet("Utf-8"), CharacterSet::UTF8);
  EXPECT_EQ(ParseCharacterSet("ACS"), CharacterSet::ACS);
  EXPECT_EQ(ParseCharacterSet("CP437"), CharacterSet::CP437);
  // Near misses are refused, not guessed at: a name cut short ("asci") or with a space inside ("cp
  // 437") gives no value, and so does an empty one.
  for (const char* bad : {"", "latin1", "utf-16", "asci", "cp 437"})
    EXPECT_FALSE(ParseCharacterSet(bad).has_value()) << bad;
}

TEST(CharacterSet, ChoiceOptionThenSettingThenLocale) {
  using CS = CharacterSet;
  using Src = CharacterSetSource;
  struct Case {
    std::optional<std::string> option;
    const char* setting;  // KEBCOLOR_CHARSET, null: unset
    const char* codeset;
    bool hasAcs;
    CharacterSet set;
    CharacterSetSource source;
    // True where ACS was the outcome but the terminal has no alternate set. The set then drops to
    // ASCII while the source stays: "acs" without hasAcs gives ASCII from SETTING.
    bool noAlternateSet;
    // A name that does not parse, returned as it was given. It does not hand the choice on to the
    // next source: option "bad" with setting "ascii" and codeset "C" gives UTF8 from OPTION.
    const char* unknown;
  } cases[] = {
      {{}, nullptr, "UTF-8", true, CS::UTF8, Src::LOCALE, false, nullptr},
      {{}, nullptr, "utf8", true, CS::UTF8, Src::LOCALE, false, nullptr},
      {{}, nullptr, "ANSI_X3.4-1968", true, CS::ACS, Src::LOCALE, false, nullptr},
      {{}, nullptr, "ISO-8859-1", true, CS::ACS, Src::LOCALE, false, nullptr},
      // No alternate set on this terminal: ASCII, and it says so.
      {{}, nullptr, "ISO-8859-1", false, CS::ASCII, Src::LOCALE, true, nullptr},
      {{}, "ascii", "UTF-8", true, CS::ASCII, Src::SETTING, false, nullptr},
      {{}, "", "UTF-8", true, CS::UTF8, Src::LOCALE, false, nullptr},
      {{}, "Cp437", "UTF-8", false, CS::CP437, Src::SETTING, false, nullptr},
      {{}, "acs", "UTF-8", false, CS::ASCII, Src::SETTING, true, nullptr},
      {{}, "ebcdic", "UTF-8", true, CS::UTF8, Src::SETTING, false, "ebcdic"},
      {"utf-8", "ascii", "C", true, CS::UTF8, Src::OPTION, false, nullptr},
      {"bad", "ascii", "C", true, CS::UTF8, Src::OPTION, false, "bad"},
  };
  for (const auto& c : cases) {
    MapEnvironment env;
    // Null leaves the variable out and "" stores it empty; both must end at the locale.
    if (c.setting) env.vars["KEBCOLOR_CHARSET"] = c.setting;
    CharacterSetChoice choice = ChooseCharacterSet(c.option, env, c.codeset, c.hasAcs);
    std::string trace = c.option.value_or("-") + " " + (c.setting ? c.setting : "-") + " " +
                        c.codeset + (c.hasAcs ? " acs" : " no-acs");
    EXPECT_EQ(choice.set, c.set) << trace;
    EXPECT_EQ(choice.source, c.source) << trace;
    EXPECT_EQ(choice.noAlternateSet, c.noAlternateSet) << trace;
    EXPECT_EQ(choice.unknown, c.unknown ? std::optional<std::string>(c.unknown) : std::nullopt)
        << trace;
  }
}

TEST(CharacterSet, LocaleCodesetFollowsLcAllThenLcCtypeThenLang) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    // Just whether the codeset is UTF-8 is compared, so its spelling may vary.
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},                                  // the C locale
      {"C", nullptr, "C.UTF-8", false},   {"", nullptr, "C.UTF-8", true},  // empty counts as unset
      {nullptr, "C.UTF-8", "C", true},    {"C.UTF-8", "C", "C", true},
      {nullptr, nullptr, "POSIX", false},
  };
  for (const auto& c : cases) {
    MapEnvironment env;
    if (c.lcAll) env.vars["LC_ALL"] = c.lcAll;
    if (c.lcCtype) env.vars["LC_CTYPE"] = c.lcCtype;
    if (c.lang) env.vars["LANG"] = c.lang;
    std::string codeset = LocaleCodeset(env);
    EXPECT_EQ(IsUtf8Codeset(codeset), c.utf8) << codeset;
  }
}

TEST(CharacterSet, ALocaleNotInstalledIsReadByItsName) {
  struct Case {
    const char* name;
    const char* codeset;
  } cases[] = {
      {"xx_NOWHERE.ISO-8859-15", "ISO-8859-15"},
      {"xx_NOWHERE.UTF-8@euro", "UTF-8"},
      {"xx_NOWHERE", "ANSI_X3.4-1968"},
  };
  for (const auto& c : cases) {
    MapEnvironment env;
    // With no such locale to ask, the name itself gives the codeset: the part after the dot, cut
    // at '@'. A name without a dot gets the C locale's ASCII codeset.
    env.vars["LANG"] = c.name;
    EXPECT_EQ(LocaleCodeset(env), c.codeset) << c.name;
  }
}

}  // namespace
}  // namespace keb
