// The locale's codeset, from the C library.
#include "platform/character_set.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/host_files.h"

namespace keb {

namespace {

// The locale name the C library would take for LC_CTYPE.
std::string CtypeLocaleName(const Environment& env) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (auto value = env.Get(name); value && !value->empty()) return *value;
  return "C";
}

}  // namespace

std::string LocaleCodeset(const Environment& env) {
  const std::string name = CtypeLocaleName(env);
  // A locale object of its own: the program's global locale stays "C".
  if (locale_t loc = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t(0))) {
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
  }
  // Not installed here: the codeset part of its name, language_TERRITORY.CODESET@modifier.
  if (auto dot = name.find('.'); dot != std::string::npos) {
    std::string codeset = name.substr(dot + 1);
    if (auto at = codeset.find('@'); at != std::string::npos) codeset.resize(at);
    if (!codeset.empty()) return codeset;
  }
  return "ANSI_X3.4-1968";
}

}  // namespace keb
