// The process environment through the wide calls, so that values outside
// the ANSI code page arrive whole, as UTF-8.
#include "platform/environment.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace keb {

std::optional<std::string> ProcessEnvironment::Get(const std::string& name) const {
  std::optional<std::wstring> wide = WideFromUtf8(name);
  if (!wide) return std::nullopt;
  DWORD n = ::GetEnvironmentVariableW(wide->c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  n = ::GetEnvironmentVariableW(wide->c_str(), value.data(), n);
  value.resize(n);
  return Utf8FromWide(value);
}

}  // namespace keb
