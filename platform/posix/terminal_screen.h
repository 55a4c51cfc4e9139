// The video driver on a real terminal: the library draws into the cell grid
// it inherits, and Flush sends the difference to the terminal.
//
// The program does not make one itself: main() hands the library the video
// driver, keyboard and mouse of a TerminalHost (terminal_host.h), which opens
// the TerminalSession and makes this screen (gridRows() x 80) and the
// TerminalKeyboard when the library's start-up calls VideoDriver::Open,
// after the message and overlay files are loaded. The host wires the
// keyboard's hooks to this screen: ServiceSignals() when the keyboard's poll
// is woken (see terminal_session.h) and SetMouseTracking(). The screen rules
// (centring, the too-small notice, Repaint, monochrome) are RuledScreen's;
// this class gives the terminal's facts: its size and the diff writer's
// bytes.
#pragma once

#include "platform/ruled_screen.h"
#include "platform/vt/terminal_output.h"
#include "platform/posix/terminal_session.h"

namespace keb {

class TerminalScreen : public RuledScreen {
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

  // Acts on the signals the handlers noted:
  //  SIGWINCH: reads the new size and shows the screen as it asks
  //    (RuledScreen::SizeChanged: the grid keeps its size, centred on a
  //    larger terminal; a smaller one shows the too-small notice);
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

 protected:
  bool Taken() const override { return session_.fullScreen(); }
  bool QuerySize(int* rows, int* cols) override { return session_.QuerySize(rows, cols); }
  void SizeIs(int rows, int cols) override { output_.SetTerminalSize(rows, cols); }
  void DrawGrid() override;
  void DrawNotice(const std::vector<std::string>& lines) override;
  void Forget() override { output_.Invalidate(); }

 private:
  class SessionSink : public OutputSink {
   public:
    explicit SessionSink(TerminalSession& s) : session_(s) {}
    void Write(std::string_view bytes) override { session_.Write(bytes); }

   private:
    TerminalSession& session_;
  };

  void Suspend();

  TerminalSession& session_;
  SessionSink sink_;
  TerminalOutput output_;
};

}  // namespace keb
