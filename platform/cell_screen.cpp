#include "platform/cell_screen.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"

namespace keb {

namespace {

// A view of a cell plane (the screen grid or a window buffer): rows x cols
// and a way to reach one cell's character and attribute bytes. Every drawing
// routine below goes through it, so the screen and the buffers clip alike.
struct CellRef {
  uint8_t* ch = nullptr;
  uint8_t* attr = nullptr;
  explicit operator bool() const { return ch != nullptr; }
};

template <class Get>
struct Plane {
  int rows;
  int cols;
  Get get;  // (row, col) -> CellRef, only called inside the plane
  CellRef At(int r, int c) const {
    if (r < 0 || c < 0 || r >= rows || c >= cols) return {};
    return get(r, c);
  }
};

template <class Get>
Plane<Get> MakePlane(int rows, int cols, Get get) {
  return Plane<Get>{rows, cols, std::move(get)};
}

// The part of r that lies on a rows x cols plane; empty when nothing does.
Rect ClipRect(Rect r, int rows, int cols) {
  if (r.height <= 0 || r.width <= 0) return {};
  long top = std::max<long>(r.top, 0);
  long left = std::max<long>(r.left, 0);
  long bottom = std::min<long>(static_cast<long>(r.top) + r.height, rows);
  long right = std::min<long>(static_cast<long>(r.left) + r.width, cols);
  if (bottom <= top || right <= left) return {};
  return Rect{static_cast<int>(top), static_cast<int>(left), static_cast<int>(bottom - top),
              static_cast<int>(right - left)};
}

// Writes count characters from (row, col) to the row's end at most; attr null
// keeps each cell's attribute.
template <class P>
void PutTextOn(const P& p, int row, int col, const uint8_t* text, const uint8_t* attr,
               int count) {
  if (!text || count <= 0 || row < 0 || row >= p.rows) return;
  for (int i = 0; i < count; ++i) {
    long c = static_cast<long>(col) + i;
    if (c >= p.cols) break;
    if (c < 0) continue;
    CellRef cell = p.At(row, static_cast<int>(c));
    if (!cell) continue;
    *cell.ch = text[i];
    if (attr) *cell.attr = *attr;
  }
}

// ch null keeps characters; attr null keeps attributes.
template <class P>
void FillOn(const P& p, Rect r, const uint8_t* ch, const uint8_t* attr) {
  Rect c = ClipRect(r, p.rows, p.cols);
  for (int i = 0; i < c.height; ++i) {
    for (int j = 0; j < c.width; ++j) {
      CellRef cell = p.At(c.top + i, c.left + j);
      if (!cell) continue;
      if (ch) *cell.ch = *ch;
      if (attr) *cell.attr = *attr;
    }
  }
}

// Scrolls the visible part of r by lines rows. As with the PC BIOS scroll,
// 0 lines (or at least the rectangle's height) blanks the whole rectangle.
// A direction other than up or down leaves the plane alone.
template <class P>
void ScrollOn(const P& p, Rect r, uint8_t fillAttr, int lines, int direction) {
  if (direction != SCROLL_UP && direction != SCROLL_DOWN) return;
  Rect c = ClipRect(r, p.rows, p.cols);
  if (c.height == 0) return;
  if (lines <= 0 || lines >= c.height) lines = c.height;
  int kept = c.height - lines;
  auto copyRow = [&](int from, int to) {
    for (int j = 0; j < c.width; ++j) {
      CellRef s = p.At(from, c.left + j);
      CellRef d = p.At(to, c.left + j);
      if (!s || !d) continue;
      *d.ch = *s.ch;
      *d.attr = *s.attr;
    }
  };
  if (direction == SCROLL_UP) {
    for (int i = 0; i < kept; ++i) copyRow(c.top + i + lines, c.top + i);
  } else {
    for (int i = kept - 1; i >= 0; --i) copyRow(c.top + i, c.top + i + lines);
  }
  int blankTop = direction == SCROLL_UP ? c.top + kept : c.top;
  const uint8_t blank = ' ';
  FillOn(p, Rect{blankTop, c.left, lines, c.width}, &blank, &fillAttr);
}

auto BufferPlane(CellBuffer b) {
  int rows = b.cells ? std::max(b.rows, 0) : 0;
  int cols = b.cells ? std::max(b.cols, 0) : 0;
  return MakePlane(rows, cols, [b](int r, int c) {
    std::size_t at = (static_cast<std::size_t>(r) * static_cast<std::size_t>(b.cols) +
                      static_cast<std::size_t>(c)) * 2;
    return CellRef{b.cells + at, b.cells + at + 1};
  });
}

}  // namespace

CellScreen::CellScreen(int rows, int cols) { Resize(rows, cols); }

void CellScreen::Resize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  std::vector<Cell> grown(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  int keepRows = std::min(rows, rows_);
  int keepCols = std::min(cols, cols_);
  if (!cells_.empty()) {
    for (int r = 0; r < keepRows; ++r)
      for (int c = 0; c < keepCols; ++c)
        grown[static_cast<std::size_t>(r) * cols + c] =
            cells_[static_cast<std::size_t>(r) * cols_ + c];
  }
  cells_ = std::move(grown);
  rows_ = rows;
  cols_ = cols;
  cursorRow_ = std::clamp(cursorRow_, 0, std::max(rows_ - 1, 0));
  cursorCol_ = std::clamp(cursorCol_, 0, std::max(cols_ - 1, 0));
}

Cell* CellScreen::At(int row, int col) {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return nullptr;
  return &cells_[static_cast<std::size_t>(row) * cols_ + col];
}

namespace {
auto ScreenPlane(std::vector<Cell>& cells, int rows, int cols) {
  return MakePlane(rows, cols, [&cells, cols](int r, int c) {
    Cell& cell = cells[static_cast<std::size_t>(r) * cols + c];
    return CellRef{&cell.ch, &cell.attr};
  });
}
}  // namespace

int CellScreen::VideoInit(PaletteTable* first, PaletteTable* second, bool, PaletteTable** active) {
  if (active) *active = activeTable == 1 ? first : second;
  return animationOverride;
}

// The screen goes back to the host with its cursor showing, as DOS expects it.
void CellScreen::VideoShutdown() { cursorVisible_ = true; }

void CellScreen::GetScreenSize(int* rows, int* cols) {
  if (rows) *rows = rows_;
  if (cols) *cols = cols_;
}

void CellScreen::ShowCursor() { cursorVisible_ = true; }
void CellScreen::HideCursor() { cursorVisible_ = false; }

void CellScreen::GetCursorPosition(int* row, int* col, int* shape) {
  if (row) *row = cursorRow_;
  if (col) *col = cursorCol_;
  if (shape) *shape = cursorVisible_ ? 1 : 0;
}

void CellScreen::SetCursorPosition(int row, int col) {
  // Kept on the grid so a back end drawing from this model never leaves it.
  cursorRow_ = std::clamp(row, 0, std::max(rows_ - 1, 0));
  cursorCol_ = std::clamp(col, 0, std::max(cols_ - 1, 0));
}

void CellScreen::PutText(int row, int col, const uint8_t* text, int count) {
  PutTextOn(ScreenPlane(cells_, rows_, cols_), row, col, text, nullptr, count);
}

void CellScreen::PutTextAttr(int row, int col, const uint8_t* text, uint8_t attr, int count) {
  PutTextOn(ScreenPlane(cells_, rows_, cols_), row, col, text, &attr, count);
}

void CellScreen::ScrollRect(Rect r, uint8_t fillAttr, int lines, int direction) {
  ScrollOn(ScreenPlane(cells_, rows_, cols_), r, fillAttr, lines, direction);
}

void CellScreen::FillRect(Rect r, uint8_t ch, uint8_t attr) {
  FillOn(ScreenPlane(cells_, rows_, cols_), r, &ch, &attr);
}

void CellScreen::FillAttr(Rect r, uint8_t attr) {
  FillOn(ScreenPlane(cells_, rows_, cols_), r, nullptr, &attr);
}

// The buffer is row-major with the rectangle's width; cells off the grid or
// past the buffer's end are skipped. Calls copy(cell, byte offset) for each.
template <typename Copy>
void CellScreen::ForEachSavedCell(Rect r, std::size_t size, Copy copy) {
  if (r.height <= 0 || r.width <= 0) return;
  for (int i = 0; i < r.height; ++i) {
    for (int j = 0; j < r.width; ++j) {
      std::size_t at = (static_cast<std::size_t>(i) * static_cast<std::size_t>(r.width) +
                        static_cast<std::size_t>(j)) * 2;
      if (at + 1 >= size) return;
      Cell* cell = At(static_cast<int>(static_cast<long>(r.top) + i),
                      static_cast<int>(static_cast<long>(r.left) + j));
      if (cell) copy(*cell, at);
    }
  }
}

void CellScreen::SaveRect(Rect r, uint8_t* buf, std::size_t size) {
  if (!buf) return;
  ForEachSavedCell(r, size, [buf](const Cell& cell, std::size_t at) {
    buf[at] = cell.ch;
    buf[at + 1] = cell.attr;
  });
}

void CellScreen::RestoreRect(Rect r, const uint8_t* buf, std::size_t size) {
  if (!buf) return;
  ForEachSavedCell(r, size, [buf](Cell& cell, std::size_t at) {
    cell.ch = buf[at];
    cell.attr = buf[at + 1];
  });
}

void CellScreen::BufPutText(CellBuffer b, int row, int col, const uint8_t* text, int count) {
  PutTextOn(BufferPlane(b), row, col, text, nullptr, count);
}

void CellScreen::BufPutTextAttr(CellBuffer b, int row, int col, const uint8_t* text,
                                uint8_t attr, int count) {
  PutTextOn(BufferPlane(b), row, col, text, &attr, count);
}

void CellScreen::BufScrollRect(CellBuffer b, Rect r, uint8_t fillAttr, int lines, int direction) {
  ScrollOn(BufferPlane(b), r, fillAttr, lines, direction);
}

void CellScreen::BufFillRect(CellBuffer b, Rect r, uint8_t ch, uint8_t attr) {
  FillOn(BufferPlane(b), r, &ch, &attr);
}

void CellScreen::BufFillAttr(CellBuffer b, Rect r, uint8_t attr) {
  FillOn(BufferPlane(b), r, nullptr, &attr);
}

// Screen cells whose source lies outside the buffer keep what they show.
void CellScreen::ShowBuffer(CellBuffer b, Rect screen, int viewRow, int viewCol) {
  auto src = BufferPlane(b);
  Rect c = ClipRect(screen, rows_, cols_);
  for (int i = 0; i < c.height; ++i) {
    for (int j = 0; j < c.width; ++j) {
      long r = static_cast<long>(viewRow) + (c.top - screen.top) + i;
      long k = static_cast<long>(viewCol) + (c.left - screen.left) + j;
      if (r < 0 || k < 0 || r >= src.rows || k >= src.cols) continue;
      CellRef s = src.At(static_cast<int>(r), static_cast<int>(k));
      Cell* d = At(c.top + i, c.left + j);
      if (!s || !d) continue;
      d->ch = *s.ch;
      d->attr = *s.attr;
    }
  }
}

std::string CellScreen::Row(int row) const { return Text(row, 0, cols_); }

std::string CellScreen::AttrRow(int row) const {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (row < 0 || row >= rows_) return out;
  for (int c = 0; c < cols_; ++c) {
    uint8_t a = cells_[static_cast<std::size_t>(row) * cols_ + c].attr;
    out += kHex[a >> 4];
    out += kHex[a & 0x0F];
  }
  return out;
}

uint8_t CellScreen::CharAt(int row, int col) const {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return 0;
  return cells_[static_cast<std::size_t>(row) * cols_ + col].ch;
}

uint8_t CellScreen::AttrAt(int row, int col) const {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return 0;
  return cells_[static_cast<std::size_t>(row) * cols_ + col].attr;
}

std::string CellScreen::Text(int row, int col, int count) const {
  std::string out;
  if (row < 0 || row >= rows_) return out;
  int from = std::max(col, 0);
  long to = std::min<long>(static_cast<long>(col) + std::max(count, 0), cols_);
  for (long c = from; c < to; ++c)
    out += Cp437ToUtf8(cells_[static_cast<std::size_t>(row) * cols_ + c].ch);
  return out;
}

}  // namespace keb
