// Text written into the current window, wrapped at blanks and line feeds:
// the error box and the help windows write their texts through it.
#pragma once

namespace keb {

class ErrorSink;
class WindowManager;

class WrappedText {
 public:
  WrappedText(WindowManager& windows, ErrorSink& errors) : windows_(windows), errors_(errors) {}

  // Writes text from (row, col) on; the next free row, -1 no room left, -2
  // no current window. A sequence of texts into one window starts at row 0.
  int WriteWrapped(int row, int col, const char* text, int attrIndex);
  // A new sequence begins: a window that was full takes text again.
  void StartText() { full_ = false; }

 private:
  // Notes that the window's text ran out of room; -1, WriteWrapped's "no room left".
  int MarkFull(int window);

  WindowManager& windows_;
  ErrorSink& errors_;
  bool full_ = false;
  int fullWindow_ = -1;
};

}  // namespace keb
