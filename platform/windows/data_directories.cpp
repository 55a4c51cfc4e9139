/*
 * Derives the data directories from the full path of the running executable, which is empty when
 * Windows does not give it.
 */
#include "platform/data_directories.h"

#include <windows.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace keb {

// A Windows program keeps its data beside itself.
const char* ConfiguredDataDirectory() { return ""; }

std::vector<std::string> ProgramDataDirectories() {
  return DataDirectories(RunningExecutable(), ".", "");
}

std::string DataDirectoriesText(const std::string& newline) {
  (void)newline;
  return "the directory of kebcolor.exe itself";
}

std::string RunningExecutable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A path that does not fit returns the buffer's full size, so only a smaller count is
    // complete. The buffer doubles from 260 until it reaches 32768 or more.
    if (n < path.size()) {
      path.resize(n);
      return Utf8FromWide(path);
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace keb
