/*
 * Connects the inherited cell grid to a terminal session: output_ sends its bytes through sink_,
 * while the too-small notice goes to the session directly. VideoInit enters full-screen mode;
 * VideoShutdown and the destructor leave it. ServiceSignals acts on signals the handlers only
 * noted.
 */
#include "platform/posix/terminal_screen.h"

#include <csignal>

#include "platform/vt/too_small_notice.h"

namespace keb {

TerminalScreen::TerminalScreen(TerminalSession& session, ColourMode colours,
                               GlyphEncoding glyphs)
    : RuledScreen(session.gridRows(), session.gridCols(), colours == ColourMode::MONOCHROME),
      session_(session),
      sink_(session),
      output_(sink_, colours, std::move(glyphs)) {
  animationOverride = kAnimationSteps;
}

TerminalScreen::~TerminalScreen() { session_.Leave(); }

int TerminalScreen::VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                              PaletteTable** active) {
  int steps = CellScreen::VideoInit(first, second, mousePresent, active);
  if (session_.Enter()) Entered();
  return steps;
}

void TerminalScreen::VideoShutdown() {
  CellScreen::VideoShutdown();
  session_.Leave();
}

void TerminalScreen::DrawGrid() {
  output_.Render(cells_.data(), rows_, cols_, cursorRow_, cursorCol_, cursorVisible_);
}

void TerminalScreen::DrawNotice(const std::vector<std::string>& lines) {
  session_.Write(TooSmallNoticeBytes(lines, terminalRows(), terminalCols()));
}

void TerminalScreen::Suspend() {
  // Read before Leave, which clears the flag.
  bool wasFullScreen = session_.fullScreen();
  session_.Leave();
  // The handlers are gone with Leave, so this stops the program the usual
  // way; in a process group without job control the kernel drops it and the
  // program just goes on.
  raise(SIGTSTP);
  // Enter saves the tty settings afresh, so a later Leave puts back changes made while stopped.
  // Arming clears the noted signals, SIGWINCH included, so the size must be read again.
  if (wasFullScreen && session_.Enter()) {
    ReadSize();
    Repaint();
  }
}

void TerminalScreen::ServiceSignals() {
  // Drained before the notes are taken, so a signal arriving later leaves its byte to wake the
  // next poll.
  session_.DrainWake();
  while (int sig = session_.TakePendingSignal()) {
    switch (sig) {
      case SIGINT:
      case SIGTERM:
      case SIGHUP:
      case SIGQUIT:
        session_.Leave();
        // Does not return, so control cannot fall into the SIGTSTP case.
        TerminalRestore::ReraiseDefault(sig);
      case SIGTSTP:
        Suspend();
        break;
      case SIGCONT:
        session_.Reassert();
        ReadSize();
        Repaint();
        break;
      case SIGWINCH:
        SizeChanged();
        break;
      default:
        break;
    }
  }
}

}  // namespace keb
