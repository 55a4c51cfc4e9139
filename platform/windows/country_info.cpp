/*
 * Builds the country settings from the user's Windows locale: the short date and time pictures are
 * fetched as UTF-8, turned into strftime formats and handed to FromFormats, with null for a
 * picture that could not be read.
 */
#include "platform/country_info.h"

#include <windows.h>

#include <string>

#include "platform/windows/locale_pictures.h"
#include "platform/windows/wide_text.h"

namespace keb {

namespace {

std::string LocaleText(const wchar_t* locale, LCTYPE what) {
  wchar_t buf[128];
  const int n = ::GetLocaleInfoEx(locale, what, buf, static_cast<int>(std::size(buf)));
  // The count includes the closing null, so "M/d/yyyy" returns 9 and 8 characters are kept; 0 is a
  // failure and 1 an empty text.
  return n > 1 ? Utf8FromWide(std::wstring_view(buf, static_cast<std::size_t>(n - 1)))
               : std::string();
}

}  // namespace

std::string LocaleCountrySource::LocaleName(const HostFiles*) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0) return "C";
  return Utf8FromWide(name);
}

int LocaleCountrySource::Get(CountryInfo* info) {
  *info = CountryInfo{};
  const std::string date = LocaleText(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTDATE);
  const std::string time = LocaleText(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT);
  // A locale that gives no pictures keeps the plain settings.
  const std::string dateFormat = StrftimeOfPicture(date);
  const std::string timeFormat = StrftimeOfPicture(time);
  FromFormats(date.empty() ? nullptr : dateFormat.c_str(),
              time.empty() ? nullptr : timeFormat.c_str(), info);
  return 0;
}

}  // namespace keb
