// The error file, the error window, and the error and message boxes.
#pragma once

#include <cstdint>
#include <string>

#include "screenlib/core/error_sink.h"
#include "screenlib/core/types.h"

namespace keb {

struct Library;

class ErrorReporter final : public ErrorSink {
 public:
  explicit ErrorReporter(Library& lib) : lib_(lib) {}

  // 0, -1 file missing or wrong, -2 error window not created.
  [[nodiscard]] int OpenErrorFile();
  void CloseErrorFile();
  // Title text of the error; *detail receives the detail message number.
  const char* GetError(ErrorNumber e, int value, MessageNumber* detail);
  void ReportError(ErrorNumber e, int value, int kind, const FormatArgs& args = {}) override;
  void ReportMessage(MessageNumber m, int kind, const FormatArgs& args = {}) override;
  using ErrorSink::EndProgram;
  void ShowErrorWindow(const char* header, const char* detail, int kind);
  // Next free row, -1 no room left, -2 no current window.
  int WriteWrapped(int row, int col, const char* text, int attrIndex);

  int errorWindow() const override { return window_; }
  int depth() const { return depth_; }

 private:
  // Raises the reporting depth for one report and puts it back, also when
  // the report is left early.
  struct ReportScope {
    explicit ReportScope(ErrorReporter& r) : reporter(r), switched(r.EnterReport()) {}
    ~ReportScope() { reporter.LeaveReport(switched); }
    ErrorReporter& reporter;
    bool switched;
  };
  bool EnterReport();
  void LeaveReport(bool switchedHotKeys);
  // The library's one way out.
  void End(const ProgramEnd& end) override;
  std::string Text(MessageNumber n);
  [[noreturn]] void FatalExit();
  const char* Fallback(MessageNumber* detail);
  bool SeekTo(long position);
  bool ReadExactly(void* buffer, int count, int atLeast);
  // Notes that the window's text ran out of room; -1, WriteWrapped's "no room left".
  int MarkFull(int window);

  Library& lib_;
  int handle_ = -1;
  long base_ = 0;
  int window_ = -1;
  char title_[42] = {};
  char fallbackTitle_[257] = {};
  int depth_ = 0;
  uint8_t saveBuffer_[2 * 18 * 70] = {};
  bool wrappedFull_ = false;
  int fullWindow_ = -1;
};

}  // namespace keb
