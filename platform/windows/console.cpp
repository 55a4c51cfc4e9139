// Console lines on Windows: on a console they are shown with WriteConsoleW,
// the PC glyphs of their bytes as Unicode (line ends and the bell stay what
// they are); redirected, the bytes go out unchanged.
#include "platform/console.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/cp437.h"

namespace keb {

namespace {

void WriteBytes(DWORD which, std::string_view bytes) {
  HANDLE h = ::GetStdHandle(which);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return;
  DWORD mode = 0;
  if (::GetConsoleMode(h, &mode)) {
    std::wstring wide;
    for (char c : bytes) {
      const auto b = static_cast<uint8_t>(c);
      wide += b < 0x20 || b == 0x7F ? static_cast<wchar_t>(b)
                                    : static_cast<wchar_t>(Cp437ToUnicode(b));
    }
    DWORD done = 0;
    for (std::size_t at = 0; at < wide.size(); at += done) {
      if (!::WriteConsoleW(h, wide.data() + at, static_cast<DWORD>(wide.size() - at), &done,
                           nullptr) ||
          done == 0)
        return;
    }
    return;
  }
  DWORD done = 0;
  for (std::size_t at = 0; at < bytes.size(); at += done) {
    if (!::WriteFile(h, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &done,
                     nullptr) ||
        done == 0)
      return;
  }
}

}  // namespace

void StdoutConsole::Write(std::string_view bytes) { WriteBytes(STD_OUTPUT_HANDLE, bytes); }

void StdoutConsole::WriteError(std::string_view bytes) { WriteBytes(STD_ERROR_HANDLE, bytes); }

void RealProgramExit::Exit(int status) { std::exit(status); }

}  // namespace keb
