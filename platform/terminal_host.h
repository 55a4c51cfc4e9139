// The program's terminal: the session, the screen back end and the keyboard
// and mouse sources on it, opened when the library first needs them.
//
// The library loads its message and overlay files before it touches the
// screen or the keyboard, and their failures must reach standard output
// without any terminal (the program may run with no terminal at all). So the
// terminal is opened on the first call of any video, keyboard or mouse
// operation; when it cannot be had, its one-line reason ("kebcolor: ...")
// goes to the error stream and the program ends with status 1. A TERM that
// names no terminal to draw on is refused at the same point, before the
// terminal is opened, and so is one whose terminfo entry has no cursor
// addressing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/character_set.h"
#include "platform/colour_mode.h"
#include "platform/console.h"
#include "platform/glyph_encoding.h"
#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_screen.h"
#include "platform/terminal_session.h"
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
};

class TerminalHost {
 public:
  TerminalHost(Console& console, ProgramExit& exit, TerminalProfile profile)
      : console_(console), exit_(exit), profile_(std::move(profile)) {}
  ~TerminalHost();

  VideoDriver& video() { return video_; }
  KeyboardSource& keyboard() { return keys_; }
  MouseSource& mouse() { return keys_; }

  TerminalScreen& Screen();
  TerminalKeyboard& Keyboard();
  // Acts on the signals noted while the terminal is open (see
  // TerminalScreen::ServiceSignals); for waits outside the keyboard's.
  void ServiceSignals() {
    if (screen_) screen_->ServiceSignals();
  }

 private:
  void Open();

  class Video : public VideoDriver {
   public:
    explicit Video(TerminalHost& h) : h_(h) {}
    int VideoInit(PaletteTable* a, PaletteTable* b, bool m, PaletteTable** act) override {
      return h_.Screen().VideoInit(a, b, m, act);
    }
    void VideoShutdown() override;
    void GetScreenSize(int* r, int* c) override { h_.Screen().GetScreenSize(r, c); }
    void ShowCursor() override { h_.Screen().ShowCursor(); }
    void HideCursor() override { h_.Screen().HideCursor(); }
    void GetCursorPosition(int* r, int* c, int* s) override {
      h_.Screen().GetCursorPosition(r, c, s);
    }
    void SetCursorPosition(int r, int c) override { h_.Screen().SetCursorPosition(r, c); }
    void PutText(int r, int c, const uint8_t* t, int n) override { h_.Screen().PutText(r, c, t, n); }
    void PutTextAttr(int r, int c, const uint8_t* t, uint8_t a, int n) override {
      h_.Screen().PutTextAttr(r, c, t, a, n);
    }
    void ScrollRect(Rect r, uint8_t a, int l, int d) override { h_.Screen().ScrollRect(r, a, l, d); }
    void FillRect(Rect r, uint8_t ch, uint8_t a) override { h_.Screen().FillRect(r, ch, a); }
    void FillAttr(Rect r, uint8_t a) override { h_.Screen().FillAttr(r, a); }
    void SaveRect(Rect r, uint8_t* b, std::size_t s) override { h_.Screen().SaveRect(r, b, s); }
    void RestoreRect(Rect r, const uint8_t* b, std::size_t s) override {
      h_.Screen().RestoreRect(r, b, s);
    }
    void InputStartHook() override { h_.Screen().InputStartHook(); }
    void InputStopHook() override { h_.Screen().InputStopHook(); }
    void BufPutText(CellBuffer b, int r, int c, const uint8_t* t, int n) override {
      h_.Screen().BufPutText(b, r, c, t, n);
    }
    void BufPutTextAttr(CellBuffer b, int r, int c, const uint8_t* t, uint8_t a, int n) override {
      h_.Screen().BufPutTextAttr(b, r, c, t, a, n);
    }
    void BufScrollRect(CellBuffer b, Rect r, uint8_t a, int l, int d) override {
      h_.Screen().BufScrollRect(b, r, a, l, d);
    }
    void BufFillRect(CellBuffer b, Rect r, uint8_t ch, uint8_t a) override {
      h_.Screen().BufFillRect(b, r, ch, a);
    }
    void BufFillAttr(CellBuffer b, Rect r, uint8_t a) override { h_.Screen().BufFillAttr(b, r, a); }
    void ShowBuffer(CellBuffer b, Rect s, int vr, int vc) override {
      h_.Screen().ShowBuffer(b, s, vr, vc);
    }
    void ReservedPointerEntry(void* p) override { h_.Screen().ReservedPointerEntry(p); }
    void ResumeDriver() override { h_.Screen().ResumeDriver(); }
    void SuspendDriver() override { h_.Screen().SuspendDriver(); }
    int QueryDriverActive() override { return h_.Screen().QueryDriverActive(); }
    void Flush() override { h_.Screen().Flush(); }
    void PutTextLiteral(int r, int c, const uint8_t* t, uint8_t a, int n) override {
      h_.Screen().PutTextLiteral(r, c, t, a, n);
    }

   private:
    TerminalHost& h_;
  };

  class Keys : public KeyboardSource, public MouseSource {
   public:
    explicit Keys(TerminalHost& h) : h_(h) {}
    bool KeyWaiting() override { return h_.Keyboard().KeyWaiting(); }
    KeyPair ReadKey() override { return h_.Keyboard().ReadKey(); }
    void WaitForInput(int ms) override { h_.Keyboard().WaitForInput(ms); }
    bool InputHeld() override { return h_.Keyboard().InputHeld(); }
    bool Install(MouseNotifyFn n, void* c) override { return h_.Keyboard().Install(n, c); }
    void Remove() override { h_.Keyboard().Remove(); }
    void Show() override { h_.Keyboard().Show(); }
    void Hide() override { h_.Keyboard().Hide(); }

   private:
    TerminalHost& h_;
  };

  Console& console_;
  ProgramExit& exit_;
  TerminalProfile profile_;
  TerminalSession session_;
  std::unique_ptr<TerminalScreen> screen_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  Video video_{*this};
  Keys keys_{*this};
};

}  // namespace keb
