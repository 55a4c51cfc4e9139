/*
 * Keeps a table of text windows and turns drawing calls into cell writes in a window's own buffer
 * or, for direct windows, into writes on the screen. CreateWindow fills a slot, SelectWindow makes
 * it current, and the window calls then act on that one. What is drawn into a buffered window
 * shows only when RefreshWindow copies the part in view to the interior. Attribute indices become
 * bytes through drawingEntry_, shared state that each selection reloads, so colours depend on the
 * window selected last. ResetWindows must run before any frame is drawn, because it loads the
 * frame characters.
 */
#include "screenlib/video/window_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/overlay.h"
#include "screenlib/core/host_services.h"

namespace keb {

namespace {

// Frame lines are composed in a line buffer of this many characters.
constexpr int kLineBuffer = 80;

// Places within a frame set.
enum FramePlace : int {
  // ResetWindows fills both frame sets in this order, so its two index lists and these values must
  // change together.
  FP_HORIZONTAL = 0,
  FP_VERTICAL,
  FP_TOP_LEFT,
  FP_TOP_RIGHT,
  FP_BOTTOM_LEFT,
  FP_BOTTOM_RIGHT,
  FP_SEPARATOR_RIGHT,
  FP_SEPARATOR_LEFT,
};

// Used when the active table is missing or empty, so attribute lookups never
// leave the table: normal, intense, reverse and their blinking forms.
constexpr PaletteEntry kFallbackEntry{{0x07, 0x0F, 0x70, 0x87, 0x8F, 0xF0}};

const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// Entries of a table that may be read: the count byte, but never past the
// entries actually held.
int UsableEntries(const PaletteTable* t) {
  // A result of 0 tells the callers to do without the table. A count of 12 with 8 entries held
  // gives 8.
  if (!t || t->count <= 0) return 0;
  return std::min<int>(t->count, static_cast<int>(t->entries.size()));
}

// The dimmed form of an attribute index: intense and blinking indices draw as
// normal, blinking reverse as reverse.
uint8_t DimIndex(uint8_t index) {
  // Indices 0 and 2 are already dim and come back unchanged.
  if (index == 1 || index == 3 || index == 4) return 0;
  if (index == 5) return 2;
  return index;
}

}  // namespace

// Packs the arguments for CreateWindow. Flags, style and attributes are not range-checked and keep
// just their low byte.
int WindowManager::OpenWindow(int top, int left, int height, int width, int bufferRows,
                              int bufferCols, int saveUnder, const char* title, int titleAttr,
                              int frameStyle, int frameAttr, int cursorOn, int direct) {
  // Sizes and places are bytes; a value that does not fit one cannot be a
  // window (and would wrap to a wrong one).
  for (int v : {top, left, height, width, bufferRows, bufferCols})
    if (v < 0 || v > 255) return -2;
  WindowParams p;
  p.top = static_cast<uint8_t>(top);
  p.left = static_cast<uint8_t>(left);
  p.height = static_cast<uint8_t>(height);
  p.width = static_cast<uint8_t>(width);
  p.bufferRows = static_cast<uint8_t>(bufferRows);
  p.bufferCols = static_cast<uint8_t>(bufferCols);
  p.cursorOn = static_cast<uint8_t>(cursorOn);
  p.frameStyle = static_cast<uint8_t>(frameStyle);
  p.frameAttr = static_cast<uint8_t>(frameAttr);
  p.saveUnder = static_cast<uint8_t>(saveUnder);
  p.direct = static_cast<uint8_t>(direct);
  p.titleAttr = static_cast<uint8_t>(titleAttr);
  // Only borrowed here; CreateWindow copies the text before it returns.
  p.title = title;
  return CreateWindow(p);
}

// Takes the lowest free slot and builds the window outside the table, so a failed allocation
// leaves the table as it was. The new window is not made current; the caller does that with
// SelectWindow.
int WindowManager::CreateWindow(const WindowParams& p) {
  int handle = -1;
  for (int i = 0; i < kWindowSlots; ++i) {
    if (!slots_[i]) {
      handle = i;
      break;
    }
  }
  if (handle < 0) return -1;
  // The frame line buffer holds 80 characters; a wider window cannot be drawn.
  if (p.width > kLineBuffer) return -2;

  std::unique_ptr<Window> w;
  try {
    w = std::make_unique<Window>();
    if (p.title) w->titleText = p.title;
    // Two bytes a cell: 25 rows of 80 columns take 4000 bytes. A direct window keeps the vector
    // empty, and Cells() then carries a null pointer.
    if (p.direct == 0)
      w->buffer.assign(2u * p.bufferRows * p.bufferCols, 0);
    if (p.saveUnder == 1) w->saveBuffer.assign(2u * p.height * p.width, 0);
  } catch (const std::bad_alloc&) {
    return -2;
  }

  w->params = p;
  w->palette = static_cast<uint8_t>(windowPalette_);
  // The clearing fill further down looks its attribute up in drawingEntry_, so the window's
  // palette has to be loaded first.
  SelectPaletteEntry(w->palette);
  w->hasTitle = p.title != nullptr;
  // The copied params still hold the caller's pointer; it is turned to the window's own copy,
  // which lives as long as the window.
  w->params.title = w->hasTitle ? w->titleText.c_str() : nullptr;

  // Sizes that the frame and title do not leave room for become 0 rather
  // than wrapping round to a huge interior.
  int t = w->hasTitle ? 1 : 0;
  // A title costs two rows (text and separator) and a frame one cell on each side. With top 5,
  // height 10, a frame and a title, the frame is on row 5, the title on 6, the separator on 7, the
  // interior on 8 to 13 (innerTop 8, innerHeight 6) and the bottom frame on 14.
  int f = p.frameStyle != 0 ? 1 : 0;
  w->innerTop = static_cast<uint8_t>(std::min(p.top + 2 * t + f, 255));
  w->innerLeft = static_cast<uint8_t>(std::min(p.left + f, 255));
  w->innerHeight = static_cast<uint8_t>(std::max(p.height - 2 * t - 2 * f, 0));
  w->innerWidth = static_cast<uint8_t>(std::max(p.width - 2 * f, 0));
  w->viewRow = w->viewCol = 0;
  w->cursorRow = w->cursorCol = 0;
  // Creation draws no frame; the first RefreshWindow does.
  w->framePending = 1;

  // Saved before the window draws anything, and over the whole outer rectangle, since the frame
  // covers cells too.
  if (p.saveUnder == 1)
    platform_.video->SaveRect(Rect{p.top, p.left, p.height, p.width}, w->saveBuffer.data(),
                              w->saveBuffer.size());

  // The slot must be filled before the WinFill below, which finds the window through the table.
  slots_[handle] = std::move(w);
  if (p.direct == 0) {
    int previous = current_;
    // WinFill draws only into the current window, so the new one is made current for the fill and
    // the former handle is put back. The fill replaces the zero bytes of the fresh buffer with
    // blanks in attribute 0.
    current_ = handle;
    WinFill(0, 0, p.bufferRows, p.bufferCols, ' ', 0);
    current_ = previous;
  }
  return handle;
}

// Closing the current window selects no successor: until the next SelectWindow, the window calls
// do nothing.
void WindowManager::CloseWindow(int handle) {
  if (handle == current_) {
    platform_.video->HideCursor();
    current_ = -1;
  }
  Window* w = WindowAt(handle);
  if (!w) return;
  // This puts back the cells as they were at creation, so overlapping windows have to be closed in
  // the reverse order of opening, or old contents cover newer ones.
  if (w->params.saveUnder == 1)
    platform_.video->RestoreRect(
        Rect{w->params.top, w->params.left, w->params.height, w->params.width},
        w->saveBuffer.data(), w->saveBuffer.size());
  // Frees the buffers and the title; pointers obtained earlier from WindowAt or CurrentWindow for
  // this handle dangle from here on.
  slots_[handle].reset();
}

// The old selection is dropped first, so an empty slot or a bad handle leaves no window current
// and the cursor hidden.
void WindowManager::SelectWindow(int handle) {
  platform_.video->HideCursor();
  current_ = -1;
  Window* w = WindowAt(handle);
  if (!w) return;
  current_ = handle;
  SelectPaletteEntry(w->palette);
  // While the frame is pending the window is not on the screen yet, so its cursor waits for
  // RefreshWindow.
  if (w->params.cursorOn == 1 && w->framePending == 0) PlaceHardwareCursor(*w);
}

// Without a current window *out is not written, so a caller that tests it must set it to null
// beforehand.
int WindowManager::CurrentWindow(Window** out) {
  Window* w = WindowAt(current_);
  if (!w) return -1;
  if (out) *out = w;
  return current_;
}

void WindowManager::PlaceHardwareCursor(const Window& w) {
  // The cursor is kept in buffer cells; taking off the view and adding the interior's origin gives
  // the screen cell. Cursor row 12 with viewRow 5 and innerTop 8 lands on screen row 15.
  platform_.video->SetCursorPosition(w.cursorRow + w.innerTop - w.viewRow,
                                     w.cursorCol + w.innerLeft - w.viewCol);
  platform_.video->ShowCursor();
}

void WindowManager::RefreshWindow() {
  Window* w = WindowAt(current_);
  if (!w) return;
  // The frame is drawn once and then left alone until SetFrameStyle marks it pending again.
  if (w->framePending == 1) {
    DrawWindowFrame();
    w->framePending = 0;
  }
  if (w->params.direct == 0) {
    // Scroll the view just far enough that the cursor is inside it.
    auto follow = [](uint8_t cursor, uint8_t& view, uint8_t size) {
      // With 6 rows in view from row 0, a cursor on row 9 moves the view to 9 - 6 + 1 = 4, so rows
      // 4 to 9 show and the cursor is on the last. A cursor on row 2 then pulls the view back to
      // 2.
      if (cursor < view)
        view = cursor;
      else if (view + size <= cursor)
        view = static_cast<uint8_t>(cursor - size + 1);
    };
    follow(w->cursorRow, w->viewRow, w->innerHeight);
    follow(w->cursorCol, w->viewCol, w->innerWidth);
    platform_.video->ShowBuffer(w->Cells(),
                                Rect{w->innerTop, w->innerLeft, w->innerHeight, w->innerWidth},
                                w->viewRow, w->viewCol);
  }
  if (w->params.cursorOn == 1)
    PlaceHardwareCursor(*w);
  else
    platform_.video->HideCursor();
}

// Draws frame, separator and title straight to the screen from the window's params, for buffered
// windows too. DimCurrentFrame relies on the attributes being read from there at each call.
void WindowManager::DrawWindowFrame() {
  Window* w = WindowAt(current_);
  if (!w) return;
  const WindowParams& p = w->params;
  // The frame needs the window's own palette; the caller's entry is put back at the end so that
  // its later drawing keeps its colours.
  PaletteEntry remembered = drawingEntry_;
  SelectPaletteEntry(w->palette);
  const uint8_t* set = FrameChars(p.frameStyle);
  const int width = std::min<int>(p.width, kLineBuffer);
  char line[kLineBuffer];

  // One line of the frame: an end character, horizontals, an end character.
  auto compose = [&](uint8_t first, uint8_t fill, uint8_t last) {
    // The line has no closing zero byte, so every write of it passes width as the count.
    std::memset(line, fill, sizeof line);
    if (width > 0) line[0] = static_cast<char>(first);
    if (width > 1) line[width - 1] = static_cast<char>(last);
  };

  if (p.frameStyle != 0) {
    // The sides leave out the two corner rows: top 5 and height 10 fill rows 6 to 13, and the
    // composed lines supply rows 5 and 14.
    FillRect(p.top + 1, p.left, p.height - 2, 1, set[FP_VERTICAL], p.frameAttr);
    FillRect(p.top + 1, p.left + p.width - 1, p.height - 2, 1, set[FP_VERTICAL], p.frameAttr);
    compose(set[FP_TOP_LEFT], set[FP_HORIZONTAL], set[FP_TOP_RIGHT]);
    PutTextAttr(p.top, p.left, line, p.frameAttr, width);
    compose(set[FP_BOTTOM_LEFT], set[FP_HORIZONTAL], set[FP_BOTTOM_RIGHT]);
    PutTextAttr(p.top + p.height - 1, p.left, line, p.frameAttr, width);
  }

  if (w->hasTitle) {
    const bool framed = p.frameStyle != 0;
    if (framed) {
      compose(set[FP_SEPARATOR_LEFT], set[FP_HORIZONTAL], set[FP_SEPARATOR_RIGHT]);
    } else {
      // An unframed window takes the set A horizontal directly, since FrameChars would answer
      // style 0 with set B.
      std::memset(line, overlay_.displayChars[kHorizontalA], sizeof line);
    }
    PutTextAttr(p.top + (framed ? 2 : 1), p.left, line, p.frameAttr, width);

    int titleRow = p.top + (framed ? 1 : 0);
    // This fill gives the title row its colour, as PutText passes no attribute.
    FillRect(titleRow, w->innerLeft, 1, w->innerWidth, ' ', p.titleAttr);
    // A title longer than the interior is cut to it; a shorter one is centred. Seven characters in
    // a width of 20 start (20 - 7) / 2 = 6 columns in.
    int length = std::min<int>(static_cast<int>(w->titleText.size()), w->innerWidth);
    PutText(titleRow, w->innerLeft + (w->innerWidth - length) / 2, w->titleText.c_str(), length);
  }
  drawingEntry_ = remembered;
}

// Redraws the current frame in dimmed attributes and returns the handle, which can go to
// ReselectWindow later to bring the normal frame back.
int WindowManager::DimCurrentFrame() {
  Window* w = WindowAt(current_);
  if (!w) return -1;
  // A pending frame is not on the screen, so there is nothing to dim; the error window keeps its
  // look.
  if (w->framePending == 1 || current_ == errors_.errorWindow()) return current_;
  uint8_t frameAttr = w->params.frameAttr;
  uint8_t titleAttr = w->params.titleAttr;
  w->params.frameAttr = DimIndex(frameAttr);
  w->params.titleAttr = DimIndex(titleAttr);
  DrawWindowFrame();
  // The dimmed values serve this one drawing; the real ones must return, or later redraws would
  // stay dim.
  w->params.frameAttr = frameAttr;
  w->params.titleAttr = titleAttr;
  return current_;
}

void WindowManager::ReselectWindow(int handle) {
  SelectWindow(handle);
  Window* w = WindowAt(current_);
  // A pending frame is left to RefreshWindow, which draws it together with the contents.
  if (w && current_ != errors_.errorWindow() && w->framePending == 0) DrawWindowFrame();
}

// Takes effect at the next RefreshWindow. The interior keeps the place and size that CreateWindow
// worked out.
void WindowManager::SetFrameStyle(int style) {
  Window* w = WindowAt(current_);
  if (!w) return;
  w->params.frameStyle = static_cast<uint8_t>(style);
  w->framePending = 1;
}

// A direct window moves the hardware cursor at once. A buffered one just records the place, and
// RefreshWindow scrolls the view to it.
void WindowManager::SetWindowCursor(int row, int col) {
  Window* w = WindowAt(current_);
  if (!w) return;
  w->cursorRow = static_cast<uint8_t>(row);
  w->cursorCol = static_cast<uint8_t>(col);
  if (w->params.direct != 0)
    platform_.video->SetCursorPosition(w->innerTop + w->cursorRow, w->innerLeft + w->cursorCol);
}

int WindowManager::GetWindowCursor(int* row, int* col) {
  Window* w = WindowAt(current_);
  if (!w) return 0;
  // Either pointer may be null when the caller wants one coordinate or the flag alone.
  if (row) *row = w->cursorRow;
  if (col) *col = w->cursorCol;
  return w->params.cursorOn;
}

// For a buffered window this and WindowCursorOff set the flag alone; the next RefreshWindow shows
// or hides the cursor.
void WindowManager::WindowCursorOn() {
  Window* w = WindowAt(current_);
  if (!w) return;
  w->params.cursorOn = 1;
  if (w->params.direct != 0) platform_.video->ShowCursor();
}

void WindowManager::WindowCursorOff() {
  Window* w = WindowAt(current_);
  if (!w) return;
  w->params.cursorOn = 0;
  if (w->params.direct != 0) platform_.video->HideCursor();
}

// Each code has three forms: bit 0x80 set means the low seven bits are the position itself (0x85
// is row 5), 0 centres the window on the screen, and any other value centres it about that row or
// column. The result is then moved to fit the screen.
int WindowManager::PlaceWindow(int rowCode, int colCode, int height, int width, int* top,
                               int* left) {
  const int rows = geometry_.rows;
  const int cols = geometry_.cols;
  const int first = geometry_.firstRow;
  // Checking the size first guarantees that the shifts below can always find a place between the
  // first row and the screen's edge.
  if (width > cols || first + height > rows) return -1;
  rowCode &= 0xFF;
  colCode &= 0xFF;

  int t;
  if (rowCode & 0x80) {
    t = rowCode & 0x7F;
  } else if (rowCode == 0) {
    // Centres within the rows from first on: 25 rows, first 1 and height 10 give 8, with seven
    // free rows above and seven below.
    t = (rows + first - height) / 2;
  } else {
    // Row code 10 with height 5 gives 10 - 3 = 7, so the window covers rows 7 to 11. A code too
    // small for half the height starts at the first row.
    int h2 = (height + 1) / 2;
    t = rowCode > h2 ? rowCode - h2 : first;
  }
  if (t < first)
    t = first;
  else if (t + height > rows)
    t = rows - height;

  int l;
  if (colCode & 0x80) {
    l = colCode & 0x7F;
  } else if (colCode == 0) {
    l = (cols - width) / 2;
  } else {
    int w2 = (width + 1) / 2;
    l = colCode > w2 ? colCode - w2 : 0;
  }
  // No lower limit is needed as for rows: none of the three branches gives a negative column.
  if (l + width > cols) l = cols - width;

  if (top) *top = t;
  if (left) *left = l;
  return 0;
}

int WindowManager::PointInWindow(const Event& e) {
  if (e.kind != EV_MOUSE) return 0;
  Window* w = WindowAt(current_);
  if (!w) return 0;
  // The frame and title rows count as outside. The far edges are exclusive: innerLeft 11 and
  // innerWidth 20 take columns 11 to 30.
  return e.x >= w->innerLeft && e.x < w->innerLeft + w->innerWidth && e.y >= w->innerTop &&
                 e.y < w->innerTop + w->innerHeight
             ? 1
             : 0;
}

// The one check on handles. Since current_ is -1 when no window is selected, callers that pass it
// get null and return early. The table keeps ownership of the window.
Window* WindowManager::WindowAt(int handle) {
  if (handle < 0 || handle >= kWindowSlots) return nullptr;
  return slots_[handle].get();
}

// As in the other Win calls, a direct window has its interior origin added to reach screen cells,
// while a buffered one uses its coordinates as they are.
void WindowManager::WinPutText(int row, int col, const char* text, int count) {
  Window* w = WindowAt(current_);
  if (!w) return;
  if (w->params.direct != 0)
    PutText(row + w->innerTop, col + w->innerLeft, text, count);
  else
    platform_.video->BufPutText(w->Cells(), row, col, Bytes(text), count);
}

// In a buffered window the index becomes an attribute byte now, so a later palette selection does
// not recolour cells already written.
void WindowManager::WinPutTextAttr(int row, int col, const char* text, int attrIndex, int count) {
  Window* w = WindowAt(current_);
  if (!w) return;
  if (w->params.direct != 0)
    PutTextAttr(row + w->innerTop, col + w->innerLeft, text, attrIndex, count);
  else
    platform_.video->BufPutTextAttr(w->Cells(), row, col, Bytes(text), AttrOf(attrIndex), count);
}

void WindowManager::WinScroll(int top, int left, int height, int width, int attrIndex, int lines,
                              int direction) {
  Window* w = WindowAt(current_);
  if (!w) return;
  if (w->params.direct != 0)
    ScrollRect(top + w->innerTop, left + w->innerLeft, height, width, attrIndex, lines, direction);
  else
    platform_.video->BufScrollRect(w->Cells(), Rect{top, left, height, width}, AttrOf(attrIndex),
                                   lines, direction);
}

void WindowManager::WinFill(int top, int left, int height, int width, uint8_t ch, int attrIndex) {
  Window* w = WindowAt(current_);
  if (!w) return;
  if (w->params.direct != 0)
    FillRect(top + w->innerTop, left + w->innerLeft, height, width, ch, attrIndex);
  else
    platform_.video->BufFillRect(w->Cells(), Rect{top, left, height, width}, ch, AttrOf(attrIndex));
}

void WindowManager::WinFillAttr(int top, int left, int height, int width, int attrIndex) {
  Window* w = WindowAt(current_);
  if (!w) return;
  if (w->params.direct != 0)
    FillAttr(top + w->innerTop, left + w->innerLeft, height, width, attrIndex);
  else
    platform_.video->BufFillAttr(w->Cells(), Rect{top, left, height, width}, AttrOf(attrIndex));
}

// In a buffered window this also clears cells scrolled out of view. Cursor and view stay where
// they are.
void WindowManager::ClearWindow() {
  Window* w = WindowAt(current_);
  if (!w) return;
  WinFill(0, 0, w->params.bufferRows, w->params.bufferCols, ' ', 0);
}

void WindowManager::PutText(int row, int col, const char* text, int count) {
  platform_.video->PutText(row, col, Bytes(text), count);
}

// Screen coordinates, with no window offset; the index is looked up in the entry selected last.
void WindowManager::PutTextAttr(int row, int col, const char* text, int attrIndex, int count) {
  platform_.video->PutTextAttr(row, col, Bytes(text), AttrOf(attrIndex), count);
}

void WindowManager::ScrollRect(int top, int left, int height, int width, int attrIndex, int lines,
                               int direction) {
  platform_.video->ScrollRect(Rect{top, left, height, width}, AttrOf(attrIndex), lines, direction);
}

void WindowManager::FillRect(int top, int left, int height, int width, uint8_t ch, int attrIndex) {
  platform_.video->FillRect(Rect{top, left, height, width}, ch, AttrOf(attrIndex));
}

void WindowManager::FillAttr(int top, int left, int height, int width, int attrIndex) {
  platform_.video->FillAttr(Rect{top, left, height, width}, AttrOf(attrIndex));
}

void WindowManager::SaveRect(int top, int left, int height, int width, uint8_t* buf,
                             std::size_t size) {
  platform_.video->SaveRect(Rect{top, left, height, width}, buf, size);
}

void WindowManager::RestoreRect(int top, int left, int height, int width, const uint8_t* buf,
                                std::size_t size) {
  platform_.video->RestoreRect(Rect{top, left, height, width}, buf, size);
}

// Sets the palette that windows created from now on take; existing windows keep theirs. An index
// outside the active table, or no table at all, gives 0.
void WindowManager::SetWindowPalette(int index) {
  windowPalette_ = index >= 0 && index < UsableEntries(activeTable_) ? index : 0;
}

int WindowManager::PushWindowPalette(int index) {
  // The entries are single bytes, so sizeof equals their number, 20. A full stack leaves the
  // palette unchanged.
  if (paletteDepth_ >= static_cast<int>(sizeof paletteStack_)) {
    errors_.ReportMessage(MSG_PALETTE_STACK_FULL, KIND_NOTICE, {index});
    return -1;
  }
  paletteStack_[paletteDepth_++] = static_cast<uint8_t>(windowPalette_);
  SetWindowPalette(index);
  return 0;
}

int WindowManager::PopWindowPalette() {
  if (paletteDepth_ == 0) {
    errors_.ReportMessage(MSG_PALETTE_STACK_EMPTY, KIND_NOTICE);
    return -1;
  }
  // The index is checked again here, as a different table may be active than at the push.
  SetWindowPalette(paletteStack_[--paletteDepth_]);
  return 0;
}

// Copies the entry, so a change to the table shows in drawing only after the entry is selected
// again.
void WindowManager::SelectPaletteEntry(int index) {
  int usable = UsableEntries(activeTable_);
  if (usable == 0) {
    drawingEntry_ = kFallbackEntry;
    return;
  }
  drawingEntry_ = activeTable_->entries[index >= 0 && index < usable ? index : 0];
}

uint8_t WindowManager::AttrOf(int attrIndex) const {
  // An index out of range takes the nearest end: -1 reads entry 0 and 9 reads entry 5.
  return drawingEntry_.attr[std::clamp(attrIndex, 0, 5)];
}

// Drops all windows without restoring what lay under them; the palette settings are not touched.
void WindowManager::ResetWindows() {
  for (auto& slot : slots_) slot.reset();
  current_ = -1;
  const uint8_t* dc = overlay_.displayChars;
  // Both lists follow the order of FramePlace, by which DrawWindowFrame reads the sets.
  const int a[8] = {kHorizontalA, kVerticalA,    kTopLeftA,        kTopRightA,
                    kBottomLeftA, kBottomRightA, kSeparatorRightA, kSeparatorLeftA};
  const int b[8] = {kHorizontalB, kVerticalB,    kTopLeftB,        kTopRightB,
                    kBottomLeftB, kBottomRightB, kSeparatorRightB, kSeparatorLeftB};
  for (int i = 0; i < 8; ++i) {
    frameSetA_[i] = dc[a[i]];
    frameSetB_[i] = dc[b[i]];
  }
}

}  // namespace keb
