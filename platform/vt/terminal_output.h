// The diff writer: keeps what the terminal shows and, on each Render, sends
// only the cells that differ from the grid, with as few cursor moves and
// colour changes as it can find, in one write.
//
// It draws the grid where ScreenPlacement puts it (centred on a larger
// terminal, the margin around it blanks in PC colour 0 on 0, sent only with
// a full repaint) and never past the terminal's real size (so nothing
// scrolls), with autowrap assumed off. The margin costs what the terminal
// makes it cost (MarginBlanking): on a terminal that erases in the current
// background the full repaint's clear blanks it; else each run of it is one
// blank repeated where the terminal repeats, or that many blanks while the
// whole margin is at most kMarginBlankBudget cells (a larger one is left as
// the clear made it, in the terminal's own colours). A frame of more than
// kSpillBytes goes out in parts of about that size, so a huge terminal costs
// no memory beyond a row of it. Glyphs go as the GlyphEncoding says;
// when it uses the terminal's alternate character set, every Render that
// enters it leaves it again at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/colour_mode.h"
#include "platform/vt/glyph_encoding.h"
#include "platform/screen_placement.h"

namespace keb {

// Where the writer's bytes go: the terminal, or a capture in tests.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// What the terminal declares (from its terminfo entry) that blanks many
// cells cheaply.
struct MarginBlanking {
  bool backgroundErase = false;  // an erase fills in the current background
  bool repeat = false;           // REP (CSI n b) repeats the last character
};

class TerminalOutput {
 public:
  static constexpr long long kMarginBlankBudget = 512 * 1024;
  static constexpr std::size_t kSpillBytes = 64 * 1024;

  explicit TerminalOutput(OutputSink& sink, ColourMode colours = ColourMode::ANSI_16,
                          GlyphEncoding glyphs = GlyphEncoding())
      : sink_(sink), colours_(colours), glyphs_(std::move(glyphs)) {}

  // The terminal's real size. A change forces a full repaint.
  void SetTerminalSize(int rows, int cols);
  // How the margin may be blanked; set before the first Render.
  void SetMarginBlanking(MarginBlanking blanking) { blanking_ = blanking; }
  // Where the last Render placed the grid on the terminal.
  const ScreenPlacement& placement() const { return place_; }

  // Forgets what the terminal shows: the next Render clears it and draws
  // every cell that fits.
  void Invalidate();

  // Brings the terminal to the grid (rows x cols cells, row-major) and its
  // cursor. Writes nothing at all when the terminal already shows it.
  // Returns the number of bytes written.
  std::size_t Render(const Cell* cells, int rows, int cols, int cursorRow, int cursorCol,
                     bool cursorVisible);

 private:
  // -1: unknown; otherwise attr << 8 | ch.
  static int Code(const Cell& c) { return c.attr << 8 | c.ch; }
  // Moves to a terminal cell. rowCells, when given, is the grid row shown on
  // that terminal row, whose cells may be written again on the way.
  void MoveTo(std::string& out, int row, int col, const Cell* rowCells);
  // Writes a grid cell (grid coordinates) where the placement puts it.
  void Put(std::string& out, int row, int col, const Cell& cell);
  // Writes margin blanks on a terminal row, columns from to to (exclusive).
  void PutMargin(std::string& out, int row, int from, int to);
  // Sends what the frame holds so far once it is kSpillBytes or more.
  void Spill(std::string& out);
  // Notes where the cursor is after a glyph was written at (row, col).
  void AfterGlyph(int row, int col);
  // Enters or leaves the alternate character set as `alternate` asks.
  void ShiftTo(std::string& out, bool alternate);

  OutputSink& sink_;
  ColourMode colours_;
  GlyphEncoding glyphs_;
  MarginBlanking blanking_;
  bool alternate_ = false;  // the terminal is in its alternate character set
  int termRows_ = 0;
  int termCols_ = 0;
  int gridRows_ = -1;
  int gridCols_ = -1;
  bool fullRepaint_ = true;
  ScreenPlacement place_;
  std::vector<int> shown_;  // gridRows_ x gridCols_, -1 where not known
  // The terminal's state as the last Render left it (-1: unknown).
  int curRow_ = -1;
  int curCol_ = -1;
  int curAttr_ = -1;
  int cursorShown_ = -1;
  std::string out_;  // reused so a render does not allocate
  std::size_t spilled_ = 0;  // bytes of this render already sent
};

}  // namespace keb
