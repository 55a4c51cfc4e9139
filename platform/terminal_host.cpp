#include "platform/terminal_host.h"

#include <csignal>

#include "platform/terminal_type.h"

namespace keb {

TerminalHost::~TerminalHost() {
  keyboard_.reset();
  screen_.reset();
}

void TerminalHost::Open() {
  if (screen_) return;
  if (std::string refusal = TerminalTypeRefusal(profile_.term, profile_.cursorAddressing);
      !refusal.empty()) {
    console_.WriteError(refusal);
    exit_.Exit(1);
  }
  int rc = session_.Open();
  if (rc != TERMINAL_OK) {
    console_.WriteError(TerminalSession::FailureText(rc));
    exit_.Exit(1);
  }
  GlyphEncoding glyphs(profile_.charset, profile_.acs);
  if (glyphs.usesAlternateSet()) session_.SetLeaveBytes(profile_.acs.rmacs);
  screen_ = std::make_unique<TerminalScreen>(session_, profile_.colours, std::move(glyphs));
  TerminalKeyboardHooks hooks;
  hooks.flush = [this] { screen_->Flush(); };
  hooks.wake = [this] { screen_->ServiceSignals(); };
  hooks.mouseTracking = [this](bool on) { screen_->SetMouseTracking(on); };
  hooks.repaint = [this] { screen_->Repaint(); };
  hooks.inputHeld = [this] { return screen_->tooSmall(); };
  hooks.mouseCell = [this](int row, int col) { return screen_->ScreenCellAt(row, col); };
  // A terminal that went away ends the program as a hang-up would.
  hooks.hangup = [] { std::raise(SIGHUP); };
  keyboard_ = std::make_unique<TerminalKeyboard>(session_.ttyFd(), session_.wakeFd(), hooks);
}

TerminalScreen& TerminalHost::Screen() {
  Open();
  return *screen_;
}

TerminalKeyboard& TerminalHost::Keyboard() {
  Open();
  return *keyboard_;
}

void TerminalHost::Video::VideoShutdown() {
  h_.Screen().VideoShutdown();
  // Mouse reports in flight must not land in the shell (drained once, when
  // the mouse was removed, if it was on).
  h_.Keyboard().DrainInput();
}

}  // namespace keb
