#include "platform/posix/terminal_screen.h"

#include <csignal>

#include "platform/vt/too_small_notice.h"

namespace keb {

TerminalScreen::TerminalScreen(TerminalSession& session, ColourMode colours,
                               GlyphEncoding glyphs)
    : CellScreen(session.gridRows(), session.gridCols()),
      session_(session),
      sink_(session),
      output_(sink_, colours, std::move(glyphs)) {
  activeTable = colours == ColourMode::MONOCHROME ? 1 : 2;
  animationOverride = kAnimationSteps;
}

TerminalScreen::~TerminalScreen() { session_.Leave(); }

int TerminalScreen::VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                              PaletteTable** active) {
  int steps = CellScreen::VideoInit(first, second, mousePresent, active);
  if (session_.Enter()) {
    ReadTerminalSize();
    output_.Invalidate();
    if (tooSmall_) ShowTooSmallNotice();
  }
  return steps;
}

void TerminalScreen::VideoShutdown() {
  CellScreen::VideoShutdown();
  session_.Leave();
}

void TerminalScreen::Flush() {
  if (!session_.fullScreen() || tooSmall_) return;
  output_.Render(cells_.data(), rows_, cols_, cursorRow_, cursorCol_, cursorVisible_);
}

void TerminalScreen::Repaint() {
  output_.Invalidate();
  if (tooSmall_)
    ShowTooSmallNotice();
  else
    Flush();
}

ScreenCell TerminalScreen::ScreenCellAt(int termRow, int termCol) const {
  return ScreenPlacement::On(termRows_, termCols_, rows_, cols_).ScreenCellAt(termRow, termCol);
}

bool TerminalScreen::ReadTerminalSize() {
  int rows = 0;
  int cols = 0;
  if (!session_.QuerySize(&rows, &cols)) return false;
  output_.SetTerminalSize(rows, cols);
  const bool changed = rows != termRows_ || cols != termCols_;
  termRows_ = rows;
  termCols_ = cols;
  tooSmall_ = rows < TerminalSession::kMinRows || cols < TerminalSession::kColumns;
  return changed;
}

void TerminalScreen::ShowTooSmallNotice() {
  if (!session_.fullScreen()) return;
  session_.Write(TooSmallNoticeBytes(termRows_, termCols_));
  // What the terminal shows is no longer the grid.
  output_.Invalidate();
}

void TerminalScreen::Suspend() {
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

void TerminalScreen::ServiceSignals() {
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
        session_.Reassert();
        ReadTerminalSize();
        Repaint();
        break;
      case SIGWINCH: {
        const bool wasTooSmall = tooSmall_;
        const bool changed = ReadTerminalSize();
        if (tooSmall_) {
          if (changed || !wasTooSmall) ShowTooSmallNotice();
        } else if (wasTooSmall) {
          Repaint();
        } else {
          Flush();
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace keb
