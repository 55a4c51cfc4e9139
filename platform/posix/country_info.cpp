/*
 * Fills a CountryInfo from the date and time formats of the locale the environment names, and
 * leaves the defaults when no such locale can be used.
 */
#include "platform/country_info.h"

#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <string>

#include "platform/host_files.h"

namespace keb {

namespace {

bool IsCLocale(const std::string& name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

}  // namespace

std::string LocaleCountrySource::LocaleName(const HostFiles* files) {
  if (!files) return "C";
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    std::optional<std::string> v = files->GetEnv(var);
    if (v && !v->empty()) return *v;
  }
  return "C";
}

int LocaleCountrySource::Get(CountryInfo* info) {
  *info = CountryInfo{};
  const std::string name = LocaleName(files);
  // A C locale keeps the defaults without a lookup; "C.UTF-8" counts as one through its "C."
  // prefix.
  if (IsCLocale(name) || name.size() > 255) return 0;
  locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  // A locale the host does not have gives the plain settings.
  if (loc == static_cast<locale_t>(nullptr)) return 0;
  // The format strings belong to the locale object, so they must be used before freelocale.
  FromFormats(nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc), info);
  freelocale(loc);
  return 0;
}

}  // namespace keb
