// Where the library's parts send their failures: a report with an error
// number, a report with a message, and the fatal exit. The error reporter
// implements it; the parts below it (the window manager, the message
// library, the date and time texts ...) receive it, so they need not know
// the reporter, which itself draws through them.
#pragma once

#include <cstdlib>

#include "screenlib/core/program_end.h"
#include "screenlib/core/types.h"

namespace keb {

enum : int { KIND_FATAL = 1, KIND_ERROR = 2, KIND_NOTICE = 3 };

class ErrorSink {
 public:
  // The implementation gives the same defaults.
  virtual void ReportError(ErrorNumber e, int value, int kind, const FormatArgs& args = {}) = 0;
  virtual void ReportMessage(MessageNumber m, int kind, const FormatArgs& args = {}) = 0;
  // The window the reports are shown in, -1 none: the window manager
  // never dims its frame.
  virtual int errorWindow() const = 0;
  // The fatal exit; never comes back.
  [[noreturn]] void EndProgram(const ProgramEnd& end) {
    End(end);
    std::abort();  // an end that came back would leave the library in pieces
  }

 protected:
  ~ErrorSink() = default;

 private:
  virtual void End(const ProgramEnd& end) = 0;
};

}  // namespace keb
