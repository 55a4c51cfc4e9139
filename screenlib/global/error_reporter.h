// The error file, the error window, and the error and message boxes.
#pragma once

#include <cstdint>
#include <string>

#include "screenlib/core/error_sink.h"
#include "screenlib/core/types.h"
#include "screenlib/input/modal_scope.h"
#include "screenlib/video/wrapped_text.h"

namespace keb {

class HotKeyService;
struct HostServices;
struct LibraryConfig;
class MessageLibrary;
class WindowManager;
class Animation;
class EventInput;
class MessageWindows;
class Help;
class ProgramEnder;

class ErrorReporter final : public ErrorSink {
 public:
  ErrorReporter(const HostServices& platform, const LibraryConfig& config, MessageLibrary& messages,
                WindowManager& windows, Animation& animation, EventInput& input,
                MessageWindows& messageWindows, Help& help, HotKeyService& hotKeys,
                WrappedText& wrapped, ProgramEnder& ender)
      : platform_(platform),
        config_(config),
        messages_(messages),
        windows_(windows),
        animation_(animation),
        input_(input),
        messageWindows_(messageWindows),
        help_(help),
        hotKeys_(hotKeys),
        wrapped_(wrapped),
        ender_(ender) {}

  // 0, -1 file missing or wrong, -2 error window not created.
  [[nodiscard]] int OpenErrorFile();
  void CloseErrorFile();
  // Title text of the error; *detail receives the detail message number.
  const char* GetError(ErrorNumber e, int value, MessageNumber* detail);
  void ReportError(ErrorNumber e, int value, int kind, const FormatArgs& args = {}) override;
  void ReportMessage(MessageNumber m, int kind, const FormatArgs& args = {}) override;
  using ErrorSink::EndProgram;
  void ShowErrorWindow(const char* header, const char* detail, int kind);
  // Next free row, -1 no room left, -2 no current window (the wrapped
  // text the error box writes through).
  int WriteWrapped(int row, int col, const char* text, int attrIndex) {
    return wrapped_.WriteWrapped(row, col, text, attrIndex);
  }

  int errorWindow() const override { return window_; }
  int depth() const { return depth_; }
  // The last OpenErrorFile found no file of its name in any place searched.
  bool errorFileMissing() const { return missing_; }

 private:
  // Raises the reporting depth for one report and puts it back, also when
  // the report is left early; the outermost report's change to the
  // library's hot keys is taken through a modal scope and put back with it.
  struct ReportScope {
    explicit ReportScope(ErrorReporter& r) : reporter(r), hotKeys(r.input_) {
      r.EnterReport(hotKeys);
    }
    ~ReportScope() { reporter.LeaveReport(hotKeys); }
    ErrorReporter& reporter;
    ModalScope hotKeys;
  };
  void EnterReport(ModalScope& scope);
  void LeaveReport(ModalScope& scope);
  // The library's one way out.
  void End(const ProgramEnd& end) override;
  std::string Text(MessageNumber n);
  [[noreturn]] void FatalExit();
  const char* Fallback(MessageNumber* detail);
  bool SeekTo(long position);
  bool ReadExactly(void* buffer, int count, int atLeast);

  const HostServices& platform_;
  const LibraryConfig& config_;
  MessageLibrary& messages_;
  WindowManager& windows_;
  Animation& animation_;
  EventInput& input_;
  MessageWindows& messageWindows_;
  Help& help_;
  HotKeyService& hotKeys_;
  WrappedText& wrapped_;
  ProgramEnder& ender_;
  int handle_ = -1;
  bool missing_ = false;
  long base_ = 0;
  int window_ = -1;
  char title_[42] = {};
  char fallbackTitle_[257] = {};
  int depth_ = 0;
  uint8_t saveBuffer_[2 * 18 * 70] = {};
};

}  // namespace keb
