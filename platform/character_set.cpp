/*
 * Settles how text reaches the terminal by turning names from the command line, the environment
 * and the C library into one CharacterSetChoice. LocaleCodeset yields a codeset name of the kind
 * ChooseCharacterSet takes, which counts when neither the option nor the setting is present. Names
 * are compared after ASCII lower-casing, and a name that cannot be parsed is handed back in the
 * result.
 */
#include "platform/character_set.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/host_files.h"

namespace keb {

namespace {

// Folds A to Z by arithmetic, so the result does not depend on the locale; bytes above 7Fh pass
// through unchanged.
std::string Lower(std::string_view text) {
  std::string lower;
  for (char ch : text) lower += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
  return lower;
}

// The locale name the C library would take for LC_CTYPE.
std::string CtypeLocaleName(const Environment& env) {
  // The order is the precedence, and an empty value counts as unset: LC_ALL="" with
  // LANG=de_DE.UTF-8 gives the latter.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (auto value = env.Get(name); value && !value->empty()) return *value;
  return "C";
}

}  // namespace

std::optional<CharacterSet> ParseCharacterSet(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "utf-8" || lower == "utf8") return CharacterSet::UTF8;
  if (lower == "acs") return CharacterSet::ACS;
  if (lower == "ascii") return CharacterSet::ASCII;
  if (lower == "cp437") return CharacterSet::CP437;
  return std::nullopt;
}

const char* CharacterSetName(CharacterSet set) {
  switch (set) {
    case CharacterSet::ACS:
      return "acs";
    case CharacterSet::ASCII:
      return "ascii";
    case CharacterSet::CP437:
      return "cp437";
    case CharacterSet::UTF8:
      break;
  }
  return "utf-8";
}

bool IsUtf8Codeset(std::string_view codeset) {
  const std::string lower = Lower(codeset);
  return lower == "utf-8" || lower == "utf8";
}

CharacterSetChoice ChooseCharacterSet(const std::optional<std::string>& option,
                                      const Environment& env, std::string_view codeset,
                                      bool terminalHasAcs) {
  CharacterSetChoice choice;
  choice.codeset = std::string(codeset);
  std::optional<std::string> named;
  if (option) {
    named = option;
    choice.source = CharacterSetSource::OPTION;
  } else if (auto setting = env.Get("KEBCOLOR_CHARSET"); setting && !setting->empty()) {
    named = setting;
    choice.source = CharacterSetSource::SETTING;
  }
  if (named) {
    if (auto set = ParseCharacterSet(*named)) {
      choice.set = *set;
    } else {
      // Callers must test `unknown` before using `set`, which still holds its UTF8 default here;
      // `source` tells whether the option or the setting held the bad name.
      choice.unknown = named;
      return choice;
    }
  } else {
    choice.set = IsUtf8Codeset(codeset) ? CharacterSet::UTF8 : CharacterSet::ACS;
  }
  // Applies to an ACS asked for by name as well as one derived from the locale: codeset
  // "ISO-8859-1" without an alternate set ends as ASCII.
  if (choice.set == CharacterSet::ACS && !terminalHasAcs) {
    choice.set = CharacterSet::ASCII;
    choice.noAlternateSet = true;
  }
  return choice;
}

std::string LocaleCodeset(const Environment& env) {
  const std::string name = CtypeLocaleName(env);
  // A locale object of its own: the program's global locale stays "C".
  if (locale_t loc = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t(0))) {
    // Copied into a string before freelocale, because the returned pointer may belong to the
    // locale object.
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
  }
  // Not installed here: the codeset part of its name, language_TERRITORY.CODESET@modifier.
  if (auto dot = name.find('.'); dot != std::string::npos) {
    // "de_DE.ISO-8859-15@euro" gives "ISO-8859-15"; "de_DE." leaves nothing and takes the final
    // fallback.
    std::string codeset = name.substr(dot + 1);
    if (auto at = codeset.find('@'); at != std::string::npos) codeset.resize(at);
    if (!codeset.empty()) return codeset;
  }
  return "ANSI_X3.4-1968";
}

}  // namespace keb
