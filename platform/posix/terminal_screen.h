// The video driver on a real terminal: the library draws into the cell grid
// it inherits, and Flush sends the difference to the terminal.
//
// The program does not make one itself: main() hands the library the video
// driver, keyboard and mouse of a TerminalHost (terminal_host.h), which opens
// the TerminalSession and makes this screen (gridRows() x 80) and the
// TerminalKeyboard on the library's first video, keyboard or mouse call,
// after the message and overlay files are loaded. The host wires the
// keyboard's hooks to this screen: Flush() before every wait that sleeps
// (the animation also flushes once per step; Flush writes nothing when
// nothing changed), ServiceSignals() when the keyboard's poll is woken (see
// terminal_session.h), Repaint() on Ctrl-L, tooSmall() to hold input, and
// SetMouseTracking() and ScreenCellAt() for the mouse.
#pragma once

#include "platform/cell_screen.h"
#include "platform/vt/terminal_output.h"
#include "platform/posix/terminal_session.h"

namespace keb {

class TerminalScreen : public CellScreen {
 public:
  // The animation step count this back end asks for.
  static constexpr int kAnimationSteps = 6;

  // The session must outlive the screen. In the monochrome colour mode the
  // screen is a monochrome one: VideoInit makes the first table active.
  explicit TerminalScreen(TerminalSession& session, ColourMode colours = ColourMode::ANSI_16,
                          GlyphEncoding glyphs = GlyphEncoding());
  ~TerminalScreen() override;

  // Enters full-screen mode; the second table (colour screens) or the first
  // (monochrome) becomes the active one, and the result asks for
  // kAnimationSteps.
  int VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                PaletteTable** active) override;
  // Hands the terminal back: main screen, cursor, colours, modes, settings.
  void VideoShutdown() override;
  void Flush() override;

  // Acts on the signals the handlers noted:
  //  SIGWINCH: reads the new size and repaints (the grid keeps its size and
  //    stands centred on a larger terminal; a smaller terminal shows what
  //    fits, and a full repaint follows when it grows). Below 80x24 the
  //    terminal is cleared and shows only a notice with the size needed;
  //    drawing goes on into the grid unseen, and when the terminal is large
  //    enough again all of it is repainted;
  //  SIGTSTP: hands the terminal back, stops, and on continuing enters
  //    full-screen mode again and repaints;
  //  SIGCONT (stopped from outside): sets the modes again and repaints;
  //  SIGINT, SIGTERM, SIGHUP, SIGQUIT: hands the terminal back and ends the
  //    program by the signal, touching no file.
  void ServiceSignals();

  int ttyFd() const { return session_.ttyFd(); }
  int wakeFd() const { return session_.wakeFd(); }
  void SetMouseTracking(bool on) { session_.SetMouseTracking(on); }
  // How the terminal lets the margin around the screen be blanked.
  void SetMarginBlanking(MarginBlanking blanking) { output_.SetMarginBlanking(blanking); }
  // Clears the terminal and draws the whole grid again (or the notice,
  // while the terminal is too small).
  void Repaint();
  // The terminal is below 80 columns or 24 rows: the screen cannot be seen.
  bool tooSmall() const { return tooSmall_; }
  // The screen cell shown on a terminal cell: the screen stands centred on a
  // larger terminal (ScreenPlacement::kOffScreen for a cell around it).
  ScreenCell ScreenCellAt(int termRow, int termCol) const;

 private:
  class SessionSink : public OutputSink {
   public:
    explicit SessionSink(TerminalSession& s) : session_(s) {}
    void Write(std::string_view bytes) override { session_.Write(bytes); }

   private:
    TerminalSession& session_;
  };

  // Reads the terminal's size; true when it changed.
  bool ReadTerminalSize();
  void ShowTooSmallNotice();
  void Suspend();

  TerminalSession& session_;
  SessionSink sink_;
  TerminalOutput output_;
  bool tooSmall_ = false;
  int termRows_ = 0;
  int termCols_ = 0;
};

}  // namespace keb
