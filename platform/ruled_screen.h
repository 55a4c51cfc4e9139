// The screen rules every back end shares, above the cells the library draws
// into (CellScreen):
//  - on a terminal or console window larger than the screen, the screen
//    stands centred (ScreenPlacement), black around it;
//  - on one smaller than the screen in either direction, only the too-small
//    notice is shown (too_small_notice.h), naming the screen's own size;
//    drawing goes on into the grid unseen, and when the terminal is large
//    enough again all of it is shown as it is;
//  - Repaint draws everything again (Ctrl-L, see ruled_input.h);
//  - in the monochrome colour mode the first palette table (the monochrome
//    one) is the active one, so the library maps literal attributes too.
//
// A back end gives only its facts: whether its screen is taken, its size,
// and the cells (or the notice) out.
#pragma once

#include <string>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/screen_placement.h"

namespace keb {

class RuledScreen : public CellScreen {
 public:
  RuledScreen(int rows, int cols, bool monochrome);

  // Sends what changed, when the screen can be seen.
  void Flush() override;
  // Forgets what is shown and draws the whole screen again (or the notice,
  // while the terminal is too small).
  void Repaint();
  // Reads the size again after the back end saw it change, and shows the
  // screen or the notice as the new size asks.
  void SizeChanged();

  // The terminal is smaller than the screen: the screen cannot be seen.
  bool tooSmall() const { return tooSmall_; }
  int terminalRows() const { return termRows_; }
  int terminalCols() const { return termCols_; }
  // Where the screen stands on the terminal now.
  ScreenPlacement Placement() const;
  // The screen cell shown on a terminal cell (ScreenPlacement::kOffScreen
  // for a cell around the screen).
  ScreenCell ScreenCellAt(int termRow, int termCol) const;

 protected:
  // The back end has just taken its screen (full-screen mode, its own
  // buffer): reads the size and shows the notice when it is too small; the
  // grid follows with the next Flush.
  void Entered();
  // Reads the size; true when it changed.
  bool ReadSize();

  // The back end's facts.
  // Whether the back end's screen is taken (nothing is drawn when not).
  virtual bool Taken() const = 0;
  // The terminal's (or window's) size now; false when unknown.
  virtual bool QuerySize(int* rows, int* cols) = 0;
  // Told the size once read, before anything is drawn at it.
  virtual void SizeIs(int /*rows*/, int /*cols*/) {}
  // Sends the grid (cells_, cursor) placed by Placement(), only what
  // changed since the last draw unless Forget came between; the terminal
  // around the screen blank in black.
  virtual void DrawGrid() = 0;
  // Clears the terminal and shows these lines centred on it.
  virtual void DrawNotice(const std::vector<std::string>& lines) = 0;
  // What the terminal shows is no longer known: the next DrawGrid draws
  // everything.
  virtual void Forget() = 0;

 private:
  void ShowNotice();

  bool tooSmall_ = false;
  int termRows_ = 0;
  int termCols_ = 0;
};

}  // namespace keb
