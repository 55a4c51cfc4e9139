// The program's screen, keyboard and mouse on this host, opened when the
// library's start-up asks for them.
//
// The library loads its message and overlay files before it touches the
// screen or the keyboard, and their failures must reach standard output
// without any terminal (the program may run with no terminal at all). So the
// terminal (or console) is opened by start-up's call of VideoDriver::Open,
// after those files; when it cannot be had, Open gives its one-line reason
// ("kebcolor: ...") and start-up ends the program as on any other failure.
// A TERM that names no terminal to draw on is refused at the same point,
// before the terminal is opened, and so is one whose terminfo entry has no
// cursor addressing.
//
// Each back end gives its facts (size, events, cells out); the screen rules
// over them are shared (ruled_screen.h, ruled_input.h). Each host's back end
// defines the inside (platform/posix/terminal_host.cpp,
// platform/windows/terminal_host.cpp); this header knows no host.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/character_set.h"
#include "platform/colour_mode.h"
#include "platform/vt/glyph_encoding.h"
#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "platform/video_driver.h"

namespace keb {

// What the program was told about its terminal at start-up.
struct TerminalProfile {
  std::optional<std::string> term;  // TERM as found
  ColourMode colours = ColourMode::ANSI_16;
  CharacterSet charset = CharacterSet::UTF8;
  // From the terminfo entry (terminal_capabilities.h).
  bool cursorAddressing = true;
  AlternateCharacterSet acs;
  bool backgroundErase = false;  // "bce"
  bool repeat = false;           // "rep" as ECMA-48's REP
};

class TerminalHost {
 public:
  explicit TerminalHost(TerminalProfile profile);
  ~TerminalHost();
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  VideoDriver& video();
  KeyboardSource& keyboard();
  MouseSource& mouse();
  // Acts on what the host noted while the terminal is open (on POSIX the
  // signals, see TerminalScreen::ServiceSignals); for waits outside the
  // keyboard's.
  void ServiceSignals();

 private:
  class Backend;
  std::unique_ptr<Backend> backend_;
};

}  // namespace keb
