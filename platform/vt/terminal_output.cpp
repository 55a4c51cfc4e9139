#include "platform/vt/terminal_output.h"

#include <algorithm>

#include "platform/vt/terminal_attr.h"
#include "platform/vt/terminal_modes.h"

namespace keb {

namespace {

int Digits(int n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

void AppendNumber(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += buf[--len];
}

// CSI n <final>, with the count left out when it is 1.
void AppendRelative(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final;
}

int RelativeCost(int n) { return 3 + (n != 1 ? Digits(n) : 0); }

// Absolute position (0-based in, 1-based on the wire), short forms for
// column 1 and the home cell.
void AppendAbsolute(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row != 0 || col != 0) AppendNumber(out, row + 1);
  if (col != 0) {
    out += ';';
    AppendNumber(out, col + 1);
  }
  out += 'H';
}

int AbsoluteCost(int row, int col) {
  if (row == 0 && col == 0) return 3;
  return 3 + Digits(row + 1) + (col != 0 ? 1 + Digits(col + 1) : 0);
}

// Around a screen smaller than the terminal: blanks in black on black, in
// whatever colours the mode names black, never the terminal's own background.
constexpr uint8_t kMarginAttr = 0x00;

}  // namespace

void TerminalOutput::SetTerminalSize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  if (rows == termRows_ && cols == termCols_) return;
  termRows_ = rows;
  termCols_ = cols;
  fullRepaint_ = true;
}

void TerminalOutput::Invalidate() { fullRepaint_ = true; }

void TerminalOutput::ShiftTo(std::string& out, bool alternate) {
  if (alternate == alternate_) return;
  out += alternate ? glyphs_.alternateSet().smacs : glyphs_.alternateSet().rmacs;
  alternate_ = alternate;
}

void TerminalOutput::AfterGlyph(int row, int col) {
  curRow_ = row;
  // With autowrap off the cursor sticks at the last column, and terminals
  // disagree on where it then is; only an absolute move is trusted after it.
  curCol_ = col + 1 < termCols_ ? col + 1 : -1;
  if (curCol_ < 0) curRow_ = -1;
}

void TerminalOutput::Put(std::string& out, int row, int col, const Cell& cell) {
  AppendSgrChange(out, curAttr_, cell.attr, colours_);
  curAttr_ = cell.attr;
  const GlyphEncoding::Glyph& glyph = glyphs_[cell.ch];
  ShiftTo(out, glyph.alternate);
  out.append(glyph.bytes, glyph.length);
  shown_[static_cast<std::size_t>(row) * gridCols_ + col] = Code(cell);
  AfterGlyph(place_.top + row, place_.left + col);
}

void TerminalOutput::PutMargin(std::string& out, int row, int from, int to) {
  if (from >= to) return;
  MoveTo(out, row, from, nullptr);
  AppendSgrChange(out, curAttr_, kMarginAttr, colours_);
  curAttr_ = kMarginAttr;
  ShiftTo(out, false);
  const int n = to - from;
  // One blank and REP for the rest, where that is shorter.
  if (blanking_.repeat && n > RelativeCost(n - 1) + 1) {
    out += ' ';
    AppendRelative(out, n - 1, 'b');
  } else {
    out.append(static_cast<std::size_t>(n), ' ');
  }
  AfterGlyph(row, to - 1);
}

void TerminalOutput::Spill(std::string& out) {
  if (out.size() < kSpillBytes) return;
  sink_.Write(out);
  spilled_ += out.size();
  out.clear();
}

// Moves the terminal cursor to (row, col) by the cheapest of: an absolute
// move, relative moves, a carriage return, or (when the grid row is given and
// the cursor is on it) writing again the unchanged cells in between, if they
// need no colour change.
void TerminalOutput::MoveTo(std::string& out, int row, int col, const Cell* rowCells) {
  if (curRow_ == row && curCol_ == col) return;
  int best = AbsoluteCost(row, col);
  enum { ABSOLUTE, FORWARD, BACK, RETURN, REWRITE, VERTICAL, RETURN_VERTICAL } how = ABSOLUTE;
  if (curRow_ >= 0) {
    int dr = row - curRow_;
    int dc = col - curCol_;
    auto consider = [&](int cost, decltype(how) way) {
      if (cost < best) {
        best = cost;
        how = way;
      }
    };
    if (dr == 0) {
      if (dc > 0) {
        consider(RelativeCost(dc), FORWARD);
        if (rowCells && curCol_ >= place_.left) {
          int cost = 0;
          for (int c = curCol_; c < col && cost < best; ++c)
            cost = rowCells[c - place_.left].attr == curAttr_ &&
                           glyphs_[rowCells[c - place_.left].ch].alternate == alternate_
                       ? cost + glyphs_[rowCells[c - place_.left].ch].length
                       : best;
          consider(cost, REWRITE);
        }
      } else {
        consider(RelativeCost(-dc), BACK);
        consider(1 + (col > 0 ? RelativeCost(col) : 0), RETURN);
      }
    } else {
      int vertical = RelativeCost(dr > 0 ? dr : -dr);
      if (dc == 0) consider(vertical, VERTICAL);
      if (col == 0) consider(1 + vertical, RETURN_VERTICAL);
    }
  }
  int dr = row - curRow_;
  switch (how) {
    case ABSOLUTE:
      AppendAbsolute(out, row, col);
      break;
    case FORWARD:
      AppendRelative(out, col - curCol_, 'C');
      break;
    case BACK:
      AppendRelative(out, curCol_ - col, 'D');
      break;
    case RETURN:
      out += '\r';
      if (col > 0) AppendRelative(out, col, 'C');
      break;
    case REWRITE:
      for (int c = curCol_; c < col; ++c) out += glyphs_.Bytes(rowCells[c - place_.left].ch);
      break;
    case VERTICAL:
      AppendRelative(out, dr > 0 ? dr : -dr, dr > 0 ? 'B' : 'A');
      break;
    case RETURN_VERTICAL:
      out += '\r';
      AppendRelative(out, dr > 0 ? dr : -dr, dr > 0 ? 'B' : 'A');
      break;
  }
  curRow_ = row;
  curCol_ = col;
}

std::size_t TerminalOutput::Render(const Cell* cells, int rows, int cols, int cursorRow,
                                   int cursorCol, bool cursorVisible) {
  if (!cells) rows = cols = 0;
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  if (rows != gridRows_ || cols != gridCols_) {
    gridRows_ = rows;
    gridCols_ = cols;
    fullRepaint_ = true;
  }
  std::string& out = out_;
  out.clear();
  spilled_ = 0;
  place_ = ScreenPlacement::On(termRows_, termCols_, rows, cols);
  const int top = place_.top;
  const int left = place_.left;
  const int visibleRows = std::min(rows, termRows_);
  const int visibleCols = std::min(cols, termCols_);
  const long long marginCells = static_cast<long long>(termRows_) * termCols_ -
                                static_cast<long long>(visibleRows) * visibleCols;
  // How a full repaint blanks the margin: in the clear, one run at a time,
  // or not at all beyond the clear where blanks would cost too much.
  const bool marginErased = marginCells > 0 && blanking_.backgroundErase;
  const bool marginWritten =
      marginCells > 0 && !marginErased && (blanking_.repeat || marginCells <= kMarginBlankBudget);
  const bool repaint = fullRepaint_;
  if (fullRepaint_) {
    shown_.assign(static_cast<std::size_t>(rows) * cols, -1);
    curAttr_ = -1;
    if (marginErased) {
      // The terminal erases in the current background: in black, the clear
      // blanks the margin.
      AppendSgrChange(out, curAttr_, kMarginAttr, colours_);
      curAttr_ = kMarginAttr;
    } else {
      // The clear is in default colours; a margin is then written as blanks.
      out += kDefaultAttributes;
    }
    out += kClearScreen;
    if (glyphs_.usesAlternateSet()) {
      // Whatever the terminal's shift state was: the normal set, with the
      // alternate one enabled where the terminal asks for that.
      out += glyphs_.alternateSet().enacs;
      out += glyphs_.alternateSet().rmacs;
      alternate_ = false;
    }
    curRow_ = curCol_ = -1;
    cursorShown_ = -1;
    fullRepaint_ = false;
  }

  // The margin is drawn only with a full repaint: nothing else writes there.
  const bool margin = repaint && marginWritten;
  if (margin)
    for (int r = 0; r < top; ++r) {
      PutMargin(out, r, 0, termCols_);
      Spill(out);
    }
  for (int r = 0; r < visibleRows; ++r) {
    const Cell* rowCells = cells + static_cast<std::size_t>(r) * cols;
    const int* shownRow = shown_.data() + static_cast<std::size_t>(r) * cols;
    if (margin) PutMargin(out, top + r, 0, left);
    for (int c = 0; c < visibleCols; ++c) {
      if (shownRow[c] == Code(rowCells[c])) continue;
      MoveTo(out, top + r, left + c, rowCells);
      Put(out, r, c, rowCells[c]);
    }
    if (margin) {
      PutMargin(out, top + r, left + visibleCols, termCols_);
      Spill(out);
    }
  }
  if (margin)
    for (int r = top + visibleRows; r < termRows_; ++r) {
      PutMargin(out, r, 0, termCols_);
      Spill(out);
    }

  // Between renders the terminal is in its normal character set, so nothing
  // else written to it (or a signal's restore) finds it shifted.
  ShiftTo(out, false);

  bool showCursor = cursorVisible && cursorRow >= 0 && cursorCol >= 0 &&
                    cursorRow < visibleRows && cursorCol < visibleCols;
  if (showCursor) {
    MoveTo(out, top + cursorRow, left + cursorCol, nullptr);
    if (cursorShown_ != 1) out += kShowCursor;
    cursorShown_ = 1;
  } else if (cursorShown_ != 0) {
    out += kHideCursor;
    cursorShown_ = 0;
  }

  if (!out.empty()) sink_.Write(out);
  return spilled_ + out.size();
}

}  // namespace keb
