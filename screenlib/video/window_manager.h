// Up to 50 windows on the text screen: frames, titles, buffers, the palette
// indices they draw with, and the placement rule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video_driver.h"
#include "screenlib/core/types.h"
#include "screenlib/input/frame_focus.h"

namespace keb {

struct HostServices;
class Overlay;
class ErrorSink;

constexpr int kWindowSlots = 50;

struct Window {
  WindowParams params;            // title points at titleText below, or none
  std::vector<uint8_t> buffer;    // 2 x bufferRows x bufferCols; empty if direct
  std::vector<uint8_t> saveBuffer;  // 2 x height x width; empty unless saveUnder
  uint8_t innerTop = 0, innerLeft = 0, innerHeight = 0, innerWidth = 0;
  uint8_t viewRow = 0, viewCol = 0;
  uint8_t cursorRow = 0, cursorCol = 0;
  uint8_t palette = 0;
  uint8_t framePending = 1;
  bool hasTitle = false;
  std::string titleText;

  CellBuffer Cells() {
    return CellBuffer{buffer.empty() ? nullptr : buffer.data(), params.bufferRows,
                      params.bufferCols};
  }
};

struct ScreenGeometry {
  int rows = 25;
  int cols = 80;
  int firstRow = 0;  // first usable row below the title line
};

class WindowManager : public FrameFocus {
 public:
  WindowManager(const HostServices& platform, Overlay& overlay, ErrorSink& errors)
      : platform_(platform), overlay_(overlay), errors_(errors) {}

  // Windows.
  // As CreateWindow.
  [[nodiscard]] int OpenWindow(int top, int left, int height, int width, int bufferRows,
                               int bufferCols, int saveUnder, const char* title, int titleAttr,
                               int frameStyle, int frameAttr, int cursorOn, int direct);
  // The new window's handle (0 to 49), -1 table full, -2 no memory.
  [[nodiscard]] int CreateWindow(const WindowParams& p);
  void CloseWindow(int handle);
  void SelectWindow(int handle);
  // The current handle (and window in *out), or -1 when none is current.
  int CurrentWindow(Window** out = nullptr);
  void RefreshWindow();
  void DrawWindowFrame();
  // The current handle, or -1 when none is current.
  int DimCurrentFrame() override;
  void ReselectWindow(int handle) override;
  void SetFrameStyle(int style);
  void SetWindowCursor(int row, int col);
  // The window's cursorOn, or 0 with nothing stored when none is current.
  int GetWindowCursor(int* row, int* col);
  void WindowCursorOn();
  void WindowCursorOff();
  // 0 with the top and left stored, or -1 when the window cannot fit.
  [[nodiscard]] int PlaceWindow(int rowCode, int colCode, int height, int width, int* top,
                                int* left);
  // 1 inside the current window's interior, else 0.
  int PointInWindow(const Event& e);
  Window* WindowAt(int handle);  // null for an empty slot or a bad handle

  // Drawing into the current window (buffer cells, or interior cells).
  void WinPutText(int row, int col, const char* text, int count);
  void WinPutTextAttr(int row, int col, const char* text, int attrIndex, int count);
  void WinScroll(int top, int left, int height, int width, int attrIndex, int lines,
                 int direction);
  void WinFill(int top, int left, int height, int width, uint8_t ch, int attrIndex);
  void WinFillAttr(int top, int left, int height, int width, int attrIndex);
  void ClearWindow();

  // Drawing on the screen outside any window, colours by attribute index.
  void PutText(int row, int col, const char* text, int count);
  void PutTextAttr(int row, int col, const char* text, int attrIndex, int count);
  void ScrollRect(int top, int left, int height, int width, int attrIndex, int lines,
                  int direction);
  void FillRect(int top, int left, int height, int width, uint8_t ch, int attrIndex);
  void FillAttr(int top, int left, int height, int width, int attrIndex);
  void SaveRect(int top, int left, int height, int width, uint8_t* buf, std::size_t size);
  void RestoreRect(int top, int left, int height, int width, const uint8_t* buf,
                   std::size_t size);

  // Palettes.
  void SetWindowPalette(int index);
  // 0, or -1 when the stack holds 20 already (is empty).
  int PushWindowPalette(int index);
  int PopWindowPalette();
  int GetWindowPalette() const { return windowPalette_; }
  void SelectPaletteEntry(int index);
  uint8_t AttrOf(int attrIndex) const;  // byte of DrawingEntry

  // Start-up: all slots empty, no current window, frame sets from the overlay.
  void ResetWindows();

  // The active palette table, as VideoInit answered at start-up; null
  // before that.
  PaletteTable* ActiveTable() const { return activeTable_; }
  void SetActiveTable(PaletteTable* table) { activeTable_ = table; }

  // The screen's size and the first row below the title line, which
  // placement keeps windows within.
  const ScreenGeometry& Geometry() const { return geometry_; }
  void SetScreenSize(int rows, int cols) {
    geometry_.rows = rows;
    geometry_.cols = cols;
  }
  void SetFirstRow(int row) { geometry_.firstRow = row; }
  // The eight frame characters of frame style 1 (set A) or any other (set B).
  const uint8_t* FrameChars(int frameStyle) const {
    return frameStyle == 1 ? frameSetA_ : frameSetB_;
  }

 private:
  // SetCursorPosition at the window's cursor, then ShowCursor.
  void PlaceHardwareCursor(const Window& w);

  const HostServices& platform_;
  Overlay& overlay_;
  ErrorSink& errors_;
  PaletteTable* activeTable_ = nullptr;
  ScreenGeometry geometry_;
  uint8_t frameSetA_[8] = {};
  uint8_t frameSetB_[8] = {};
  std::unique_ptr<Window> slots_[kWindowSlots];
  int current_ = -1;
  // Until a table is active, indices draw in plain PC colours.
  PaletteEntry drawingEntry_{{0x07, 0x0F, 0x70, 0x87, 0x8F, 0xF0}};
  int windowPalette_ = 0;
  uint8_t paletteStack_[20] = {};
  int paletteDepth_ = 0;
};

}  // namespace keb
