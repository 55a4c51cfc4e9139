#include "platform/cell_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/cp437.h"

namespace keb {

namespace {

// A view of a cell plane (the screen grid or a window buffer): rows x cols
// cells, each a character byte followed by its attribute byte, row after row
// with stride cells from one row to the next. Every drawing routine below
// goes through it, so the screen and the buffers clip alike; each works a
// row at a time on the part of the row that lies on the plane.
struct Plane {
  int rows = 0;
  int cols = 0;
  uint8_t* cells = nullptr;
  std::size_t stride = 0;
  // The cell at (r, c), which must lie on the plane.
  uint8_t* At(int r, int c) const {
    return cells + (static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c)) * 2;
  }
};

// The part of r that lies on a rows x cols plane; empty when nothing does.
Rect ClipRect(Rect r, int rows, int cols) {
  if (r.height <= 0 || r.width <= 0) return {};
  std::int64_t top = std::max<std::int64_t>(r.top, 0);
  std::int64_t left = std::max<std::int64_t>(r.left, 0);
  std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(r.top) + r.height, rows);
  std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(r.left) + r.width, cols);
  if (bottom <= top || right <= left) return {};
  return Rect{static_cast<int>(top), static_cast<int>(left), static_cast<int>(bottom - top),
              static_cast<int>(right - left)};
}

// Writes count characters from (row, col) to the row's end at most; attr null
// keeps each cell's attribute.
void PutTextOn(const Plane& p, int row, int col, const uint8_t* text, const uint8_t* attr,
               int count) {
  if (!text || count <= 0 || row < 0 || row >= p.rows) return;
  const std::int64_t first = std::max<std::int64_t>(0, -static_cast<std::int64_t>(col));
  const std::int64_t end = std::min<std::int64_t>(count, static_cast<std::int64_t>(p.cols) - col);
  if (first >= end) return;
  uint8_t* cell = p.At(row, static_cast<int>(col + first));
  for (std::int64_t i = first; i < end; ++i, cell += 2) {
    cell[0] = text[i];
    if (attr) cell[1] = *attr;
  }
}

// ch null keeps characters; attr null keeps attributes.
void FillOn(const Plane& p, Rect r, const uint8_t* ch, const uint8_t* attr) {
  Rect c = ClipRect(r, p.rows, p.cols);
  if (c.height == 0) return;
  const std::size_t width = static_cast<std::size_t>(c.width);
  if (ch && attr) {
    // The first row cell by cell, the others as copies of it.
    uint8_t* first = p.At(c.top, c.left);
    for (std::size_t j = 0; j < width; ++j) {
      first[2 * j] = *ch;
      first[2 * j + 1] = *attr;
    }
    for (int i = 1; i < c.height; ++i) std::memcpy(p.At(c.top + i, c.left), first, width * 2);
    return;
  }
  if (!ch && !attr) return;
  const std::size_t part = ch ? 0 : 1;
  const uint8_t value = ch ? *ch : *attr;
  for (int i = 0; i < c.height; ++i) {
    uint8_t* cell = p.At(c.top + i, c.left) + part;
    for (std::size_t j = 0; j < width; ++j) cell[2 * j] = value;
  }
}

// Scrolls the visible part of r by lines rows. As with the PC BIOS scroll,
// 0 lines (or at least the rectangle's height) blanks the whole rectangle.
// A direction other than up or down leaves the plane alone.
void ScrollOn(const Plane& p, Rect r, uint8_t fillAttr, int lines, int direction) {
  if (direction != SCROLL_UP && direction != SCROLL_DOWN) return;
  Rect c = ClipRect(r, p.rows, p.cols);
  if (c.height == 0) return;
  if (lines <= 0 || lines >= c.height) lines = c.height;
  int kept = c.height - lines;
  const std::size_t bytes = static_cast<std::size_t>(c.width) * 2;
  auto copyRow = [&](int from, int to) { std::memmove(p.At(to, c.left), p.At(from, c.left), bytes); };
  if (direction == SCROLL_UP) {
    for (int i = 0; i < kept; ++i) copyRow(c.top + i + lines, c.top + i);
  } else {
    for (int i = kept - 1; i >= 0; --i) copyRow(c.top + i, c.top + i + lines);
  }
  int blankTop = direction == SCROLL_UP ? c.top + kept : c.top;
  const uint8_t blank = ' ';
  FillOn(p, Rect{blankTop, c.left, lines, c.width}, &blank, &fillAttr);
}

Plane BufferPlane(CellBuffer b) {
  if (!b.cells || b.rows <= 0 || b.cols <= 0) return {};
  return Plane{b.rows, b.cols, b.cells, static_cast<std::size_t>(b.cols)};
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
// The grid as a plane: a Cell is its character byte and then its attribute.
static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>);
Plane ScreenPlane(std::vector<Cell>& cells, int rows, int cols) {
  if (rows <= 0 || cols <= 0) return {};
  return Plane{rows, cols, reinterpret_cast<uint8_t*>(cells.data()), static_cast<std::size_t>(cols)};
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

// The buffer is row-major with the rectangle's width and holds its first
// size / 2 cells; cells off the grid or past the buffer's end are skipped.
// Calls copy(first cell on the grid, byte offset in the buffer, cell count)
// for the part of each row that has both.
template <typename Copy>
void CellScreen::ForEachSavedCell(Rect r, std::size_t size, Copy copy) {
  if (r.height <= 0 || r.width <= 0) return;
  const std::size_t width = static_cast<std::size_t>(r.width);
  const std::size_t held = size / 2;
  // Columns j of the rectangle that lie on the grid.
  const std::int64_t firstCol = std::max<std::int64_t>(0, -static_cast<std::int64_t>(r.left));
  const std::int64_t endCol = std::min<std::int64_t>(r.width, static_cast<std::int64_t>(cols_) - r.left);
  for (int i = 0; i < r.height; ++i) {
    const std::size_t rowStart = static_cast<std::size_t>(i) * width;
    if (rowStart >= held) return;
    const std::int64_t row = static_cast<std::int64_t>(r.top) + i;
    if (row < 0 || row >= rows_ || firstCol >= endCol) continue;
    const std::int64_t end = std::min<std::int64_t>(endCol, static_cast<std::int64_t>(held - rowStart));
    if (firstCol >= end) continue;
    copy(At(static_cast<int>(row), static_cast<int>(r.left + firstCol)),
         (rowStart + static_cast<std::size_t>(firstCol)) * 2,
         static_cast<std::size_t>(end - firstCol));
  }
}

void CellScreen::SaveRect(Rect r, uint8_t* buf, std::size_t size) {
  if (!buf) return;
  ForEachSavedCell(r, size, [buf](const Cell* cells, std::size_t at, std::size_t n) {
    std::memmove(buf + at, cells, n * 2);
  });
}

void CellScreen::RestoreRect(Rect r, const uint8_t* buf, std::size_t size) {
  if (!buf) return;
  ForEachSavedCell(r, size, [buf](Cell* cells, std::size_t at, std::size_t n) {
    std::memmove(cells, buf + at, n * 2);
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
  const Plane src = BufferPlane(b);
  Rect c = ClipRect(screen, rows_, cols_);
  if (c.height == 0 || src.rows == 0) return;
  // The buffer column of the clipped rectangle's first column, and the
  // columns j of it whose source lies in the buffer.
  const std::int64_t k0 = static_cast<std::int64_t>(viewCol) + (c.left - screen.left);
  const std::int64_t firstCol = std::max<std::int64_t>(0, -k0);
  const std::int64_t endCol = std::min<std::int64_t>(c.width, static_cast<std::int64_t>(src.cols) - k0);
  if (firstCol >= endCol) return;
  const std::size_t bytes = static_cast<std::size_t>(endCol - firstCol) * 2;
  for (int i = 0; i < c.height; ++i) {
    std::int64_t r = static_cast<std::int64_t>(viewRow) + (c.top - screen.top) + i;
    if (r < 0 || r >= src.rows) continue;
    std::memmove(At(c.top + i, static_cast<int>(c.left + firstCol)),
                 src.At(static_cast<int>(r), static_cast<int>(k0 + firstCol)), bytes);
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
  std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(col) + std::max(count, 0), cols_);
  for (std::int64_t c = from; c < to; ++c)
    out += Cp437ToUtf8(cells_[static_cast<std::size_t>(row) * cols_ + c].ch);
  return out;
}

}  // namespace keb
