// A PC text screen as a grid of cells (CP437 character, attribute) with a
// cursor, implementing the video driver operations on that grid. It is the
// in-memory screen of the tests and the model the terminal back end draws
// from. Every operation clips to the grid and to the buffers it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video_driver.h"

namespace keb {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class CellScreen : public VideoDriver {
 public:
  CellScreen(int rows = 25, int cols = 80);

  // VideoDriver.
  int VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                PaletteTable** active) override;
  void VideoShutdown() override;
  void GetScreenSize(int* rows, int* cols) override;
  void ShowCursor() override;
  void HideCursor() override;
  void GetCursorPosition(int* row, int* col, int* shape) override;
  void SetCursorPosition(int row, int col) override;
  void PutText(int row, int col, const uint8_t* text, int count) override;
  void PutTextAttr(int row, int col, const uint8_t* text, uint8_t attr, int count) override;
  // As the PC BIOS scroll: 0 lines, or at least the height, blanks the whole
  // rectangle; a direction other than up or down does nothing.
  void ScrollRect(Rect r, uint8_t fillAttr, int lines, int direction) override;
  void FillRect(Rect r, uint8_t ch, uint8_t attr) override;
  void FillAttr(Rect r, uint8_t attr) override;
  void SaveRect(Rect r, uint8_t* buf, std::size_t size) override;
  void RestoreRect(Rect r, const uint8_t* buf, std::size_t size) override;
  void InputStartHook() override {}
  void InputStopHook() override {}
  void BufPutText(CellBuffer b, int row, int col, const uint8_t* text, int count) override;
  void BufPutTextAttr(CellBuffer b, int row, int col, const uint8_t* text, uint8_t attr,
                      int count) override;
  void BufScrollRect(CellBuffer b, Rect r, uint8_t fillAttr, int lines, int direction) override;
  void BufFillRect(CellBuffer b, Rect r, uint8_t ch, uint8_t attr) override;
  void BufFillAttr(CellBuffer b, Rect r, uint8_t attr) override;
  // Screen cells whose source lies outside the buffer keep what they show.
  void ShowBuffer(CellBuffer b, Rect screen, int viewRow, int viewCol) override;
  void ReservedPointerEntry(void*) override {}
  void ResumeDriver() override {}
  void SuspendDriver() override {}
  int QueryDriverActive() override { return 0; }

  // Inspection, for tests: a row as UTF-8 text of the PC glyphs, a row's
  // attributes as two hex digits per cell, and single cells.
  std::string Row(int row) const;
  std::string AttrRow(int row) const;
  uint8_t CharAt(int row, int col) const;
  uint8_t AttrAt(int row, int col) const;
  std::string Text(int row, int col, int count) const;  // part of a row
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  bool cursorVisible() const { return cursorVisible_; }

  // What VideoInit returns as the animation override (0: none).
  int animationOverride = 0;
  // Which table VideoInit makes active: 1 first, 2 second.
  int activeTable = 2;

 protected:
  // Grows or shrinks the grid (the terminal back end on resize).
  void Resize(int rows, int cols);
  Cell* At(int row, int col);  // null outside the grid
  template <typename Copy>
  void ForEachSavedCell(Rect r, std::size_t size, Copy copy);
  std::vector<Cell> cells_;
  int rows_ = 25;
  int cols_ = 80;
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  bool cursorVisible_ = false;
};

}  // namespace keb
