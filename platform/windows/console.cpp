// Console lines on Windows: on a console they are shown with WriteConsoleW,
// the PC glyphs of their bytes as Unicode (line ends and the bell stay what
// they are); redirected, the bytes go out unchanged.
#include "platform/console.h"

#include <windows.h>

#include <string>

#include "platform/cp437.h"

namespace keb {

namespace {

// False when the bytes could not all be written.
bool WriteBytes(DWORD which, std::string_view bytes) {
  HANDLE h = ::GetStdHandle(which);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return bytes.empty();
  DWORD mode = 0;
  if (::GetConsoleMode(h, &mode)) {
    std::wstring wide;
    for (char c : bytes) {
      const auto b = static_cast<uint8_t>(c);
      wide +=
          b < 0x20 || b == 0x7F ? static_cast<wchar_t>(b) : static_cast<wchar_t>(Cp437ToUnicode(b));
    }
    DWORD done = 0;
    for (std::size_t at = 0; at < wide.size(); at += done) {
      if (!::WriteConsoleW(h, wide.data() + at, static_cast<DWORD>(wide.size() - at), &done,
                           nullptr) ||
          done == 0)
        return false;
    }
    return true;
  }
  DWORD done = 0;
  for (std::size_t at = 0; at < bytes.size(); at += done) {
    if (!::WriteFile(h, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &done, nullptr) ||
        done == 0)
      return false;
  }
  return true;
}

// The system's text for the last error, without its line end.
std::string LastErrorText() {
  const DWORD error = ::GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  for (DWORD i = 0; i < n; ++i)
    if (text[i] >= 0x20 && text[i] < 0x7F) reason += static_cast<char>(text[i]);
  if (text) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.')) reason.pop_back();
  return reason.empty() ? "Input/output error" : reason;
}

}  // namespace

bool WriteStandardOutput(std::string_view program, std::string_view bytes) {
  if (WriteBytes(STD_OUTPUT_HANDLE, bytes)) return true;
  std::string line(program);
  line += ": write error: ";
  line += LastErrorText();
  line += "\n";
  WriteBytes(STD_ERROR_HANDLE, line);
  return false;
}

void StdoutConsole::Write(std::string_view bytes) {
  lineOpen_ = LeavesLineOpen(lineOpen_, bytes);
  if (writeFailed_) {
    WriteBytes(STD_OUTPUT_HANDLE, bytes);
    return;
  }
  writeFailed_ = !WriteStandardOutput(program_, bytes);
}

void StdoutConsole::WriteError(std::string_view bytes) { WriteBytes(STD_ERROR_HANDLE, bytes); }

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace keb
