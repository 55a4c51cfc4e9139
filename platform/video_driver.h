// The 26 screen operations the library draws through, and the rectangle and
// buffer shapes they take. Implemented by the in-memory screen (tests) and the
// terminal back end. No operation reports failure; every implementation clips
// to its own grid and to the buffers it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/palette.h"

namespace keb {

struct Rect {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
};

// A window buffer: rows x cols cells of two bytes (character, attribute),
// row-major. The size is passed so a back end never leaves it.
struct CellBuffer {
  uint8_t* cells = nullptr;
  int rows = 0;
  int cols = 0;
};

enum : int { SCROLL_UP = 6, SCROLL_DOWN = 7 };

class VideoDriver {
 public:
  virtual ~VideoDriver() = default;

  // 0: takes both palette tables and the mouse-present flag; stores the active
  // table in *active and returns a non-zero step count to override
  // AnimationSteps, or 0.
  virtual int VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                        PaletteTable** active) = 0;
  virtual void VideoShutdown() = 0;                                  // 1
  virtual void GetScreenSize(int* rows, int* cols) = 0;              // 2
  virtual void ShowCursor() = 0;                                     // 3
  virtual void HideCursor() = 0;                                     // 4
  virtual void GetCursorPosition(int* row, int* col, int* shape) = 0;  // 5
  virtual void SetCursorPosition(int row, int col) = 0;              // 6
  virtual void PutText(int row, int col, const uint8_t* text, int count) = 0;  // 7
  virtual void PutTextAttr(int row, int col, const uint8_t* text, uint8_t attr,
                           int count) = 0;                           // 8
  virtual void ScrollRect(Rect r, uint8_t fillAttr, int lines, int direction) = 0;  // 9
  virtual void FillRect(Rect r, uint8_t ch, uint8_t attr) = 0;       // 10
  virtual void FillAttr(Rect r, uint8_t attr) = 0;                   // 11
  // 12, 13: buf holds 2 x height x width bytes; size is its real size.
  virtual void SaveRect(Rect r, uint8_t* buf, std::size_t size) = 0;
  virtual void RestoreRect(Rect r, const uint8_t* buf, std::size_t size) = 0;
  virtual void InputStartHook() = 0;                                 // 14
  virtual void InputStopHook() = 0;                                  // 15
  virtual void BufPutText(CellBuffer b, int row, int col, const uint8_t* text,
                          int count) = 0;                            // 16
  virtual void BufPutTextAttr(CellBuffer b, int row, int col, const uint8_t* text,
                              uint8_t attr, int count) = 0;          // 17
  virtual void BufScrollRect(CellBuffer b, Rect r, uint8_t fillAttr, int lines,
                             int direction) = 0;                     // 18
  virtual void BufFillRect(CellBuffer b, Rect r, uint8_t ch, uint8_t attr) = 0;  // 19
  virtual void BufFillAttr(CellBuffer b, Rect r, uint8_t attr) = 0;  // 20
  // 21: buffer cells from (viewRow, viewCol) copied into the screen rectangle.
  virtual void ShowBuffer(CellBuffer b, Rect screen, int viewRow, int viewCol) = 0;
  virtual void ReservedPointerEntry(void* address) = 0;              // 22
  virtual void ResumeDriver() = 0;                                   // 23
  virtual void SuspendDriver() = 0;                                  // 24
  virtual int QueryDriverActive() = 0;                               // 25

  // Host addition: takes the terminal (or console) the screen, keyboard and
  // mouse work on; start-up calls it before input starts. Empty when it is
  // there, else the line (with its line end) that says why the program
  // cannot run, which start-up writes on the error stream as it ends. The
  // in-memory screen is always there.
  virtual std::string Open() { return {}; }
  // Host addition: make what was drawn visible (before an input wait and once
  // per animation step). The in-memory screen has nothing to do.
  virtual void Flush() {}
  // Host addition: the direct text path (WriteTextAt) with a literal attribute.
  virtual void PutTextLiteral(int row, int col, const uint8_t* text, uint8_t attr, int count) {
    PutTextAttr(row, col, text, attr, count);
  }
};

}  // namespace keb
