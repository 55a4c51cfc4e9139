// Standard output for the console lines and the bell, and the program's end.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace keb {

class Console {
 public:
  virtual ~Console() = default;
  // Writes the bytes exactly as given (no line-end translation).
  virtual void Write(std::string_view bytes) = 0;
  // Writes a diagnostic line to the error stream, apart from the console
  // lines, so that what the console shows stays the same.
  virtual void WriteError(std::string_view bytes) = 0;
};

// Writes the bytes to standard output. When that fails, says so on standard
// error as "PROGRAM: write error: REASON" and gives false: the caller then
// ends with status 1, so that output lost to a full disk or a closed pipe is
// never taken for a success.
bool WriteStandardOutput(std::string_view program, std::string_view bytes);

// Writes straight to file descriptors 1 and 2. The first console line that
// cannot be written is reported on the error stream as WriteStandardOutput
// reports it (every console line ends the program with status 1 anyway).
class StdoutConsole : public Console {
 public:
  explicit StdoutConsole(std::string program) : program_(std::move(program)) {}
  void Write(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
  // For the program's end: when standard output is a terminal and the last
  // console line ended without a line end, ends it, so that what follows
  // (the shell's prompt) starts on a line of its own. Redirected, the output
  // stays exactly as written.
  void EndOpenLine();

 private:
  std::string program_;
  bool writeFailed_ = false;
  bool lineOpen_ = false;
};

// Whether the console's last line is left open once bytes are written
// after it, given whether it was before: bytes that end in anything but a
// line feed leave it open; the bell, which is no text, changes nothing.
bool LeavesLineOpen(bool wasOpen, std::string_view bytes);
// Whether standard output is a terminal (on Windows a console).
bool StandardOutputIsTerminal();

// Ends the program. Tests install one that throws instead.
class ProgramExit {
 public:
  virtual ~ProgramExit() = default;
  [[noreturn]] virtual void Exit(int status) = 0;
};

// Ends the process, first ending the console's open line (EndOpenLine).
class RealProgramExit : public ProgramExit {
 public:
  explicit RealProgramExit(StdoutConsole* console = nullptr) : console_(console) {}
  [[noreturn]] void Exit(int status) override;

 private:
  StdoutConsole* console_;
};

}  // namespace keb
