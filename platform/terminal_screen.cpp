/*
 * Draws the library's cells through a terminal session and acts on the signals that session has
 * noted. VideoInit enters full-screen mode, and Flush draws only while it lasts; VideoShutdown, a
 * stop, a hang-up and the destructor all leave it. Where the terminal's contents may have been
 * disturbed, Invalidate comes before the next Render.
 */
#include "platform/terminal_screen.h"

#include <csignal>

namespace keb {

TerminalScreen::TerminalScreen(TerminalSession& session, ColourMode colours)
    : CellScreen(session.gridRows(), session.gridCols()),
      session_(session),
      sink_(session),
      output_(sink_, colours) {
  activeTable = 2;
  animationOverride = kAnimationSteps;
}

TerminalScreen::~TerminalScreen() { session_.Leave(); }

int TerminalScreen::VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                              PaletteTable** active) {
  int steps = CellScreen::VideoInit(first, second, mousePresent, active);
  if (session_.Enter()) {
    ReadTerminalSize();
    output_.Invalidate();
  }
  return steps;
}

void TerminalScreen::VideoShutdown() {
  CellScreen::VideoShutdown();
  session_.Leave();
}

void TerminalScreen::Flush() {
  if (!session_.fullScreen()) return;
  output_.Render(cells_.data(), rows_, cols_, cursorRow_, cursorCol_, cursorVisible_);
}

void TerminalScreen::Repaint() {
  output_.Invalidate();
  Flush();
}

void TerminalScreen::ReadTerminalSize() {
  int rows = 0;
  int cols = 0;
  if (session_.QuerySize(&rows, &cols)) output_.SetTerminalSize(rows, cols);
}

void TerminalScreen::Suspend() {
  // Read before Leave, so that a program stopped outside full-screen mode is not put into it on
  // return.
  bool wasFullScreen = session_.fullScreen();
  session_.Leave();
  // The handlers are gone with Leave, so this stops the program the usual
  // way; in a process group without job control the kernel drops it and the
  // program just goes on.
  raise(SIGTSTP);
  if (wasFullScreen && session_.Enter()) {
    ReadTerminalSize();
    Repaint();
  }
}

void TerminalScreen::HangUp() {
  session_.Leave();
  TerminalRestore::ReraiseDefault(SIGHUP);
}

void TerminalScreen::ServiceSignals() {
  // Emptied before the signals are taken: draining afterwards could swallow the wake-up of one
  // that arrived in between.
  session_.DrainWake();
  while (int sig = session_.TakePendingSignal()) {
    switch (sig) {
      case SIGINT:
      case SIGTERM:
      case SIGHUP:
      case SIGQUIT:
        session_.Leave();
        TerminalRestore::ReraiseDefault(sig);
      case SIGTSTP:
        Suspend();
        break;
      case SIGCONT:
        // Other programs may have drawn on the terminal or changed its size during the stop, so a
        // plain Flush would not be enough.
        session_.Reassert();
        ReadTerminalSize();
        Repaint();
        break;
      case SIGWINCH:
        ReadTerminalSize();
        Flush();
        break;
      default:
        break;
    }
  }
}

}  // namespace keb
