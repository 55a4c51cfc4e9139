#include "platform/terminal_host.h"

#include <csignal>

#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_screen.h"
#include "platform/posix/terminal_session.h"
#include "platform/vt/terminal_type.h"

namespace keb {

// The terminal session, the screen back end and the keyboard and mouse on
// it; the video driver and the sources open them on their first call.
class TerminalHost::Backend {
 public:
  Backend(Console& console, ProgramExit& exit, TerminalProfile profile)
      : console_(console), exit_(exit), profile_(std::move(profile)) {}
  ~Backend();

  TerminalScreen& Screen();
  TerminalKeyboard& Keyboard();

 private:
  friend class TerminalHost;
  void Open();

  class Video : public VideoDriver {
   public:
    explicit Video(Backend& h) : h_(h) {}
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
    void PutText(int r, int c, const uint8_t* t, int n) override {
      h_.Screen().PutText(r, c, t, n);
    }
    void PutTextAttr(int r, int c, const uint8_t* t, uint8_t a, int n) override {
      h_.Screen().PutTextAttr(r, c, t, a, n);
    }
    void ScrollRect(Rect r, uint8_t a, int l, int d) override {
      h_.Screen().ScrollRect(r, a, l, d);
    }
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
    Backend& h_;
  };

  class Keys : public KeyboardSource, public MouseSource {
   public:
    explicit Keys(Backend& h) : h_(h) {}
    bool KeyWaiting() override { return h_.Keyboard().KeyWaiting(); }
    KeyPair ReadKey() override { return h_.Keyboard().ReadKey(); }
    void WaitForInput(int ms) override { h_.Keyboard().WaitForInput(ms); }
    bool InputHeld() override { return h_.Keyboard().InputHeld(); }
    KeyEncoding Encoding() const override {
      return h_.keyboard_ ? h_.keyboard_->Encoding() : KeyEncoding::Unknown;
    }
    bool Install(MouseNotifyFn n, void* c) override { return h_.Keyboard().Install(n, c); }
    void Remove() override { h_.Keyboard().Remove(); }
    void Show() override { h_.Keyboard().Show(); }
    void Hide() override { h_.Keyboard().Hide(); }

   private:
    Backend& h_;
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

TerminalHost::TerminalHost(Console& console, ProgramExit& exit, TerminalProfile profile)
    : backend_(std::make_unique<Backend>(console, exit, std::move(profile))) {}

TerminalHost::~TerminalHost() = default;

VideoDriver& TerminalHost::video() { return backend_->video_; }
KeyboardSource& TerminalHost::keyboard() { return backend_->keys_; }
MouseSource& TerminalHost::mouse() { return backend_->keys_; }

void TerminalHost::ServiceSignals() {
  if (backend_->screen_) backend_->screen_->ServiceSignals();
}

TerminalHost::Backend::~Backend() {
  keyboard_.reset();
  screen_.reset();
}

void TerminalHost::Backend::Open() {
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
  hooks.kittyKeys = [this] { session_.SetKittyKeys(); };
  hooks.mouseCell = [this](int row, int col) { return screen_->ScreenCellAt(row, col); };
  // A terminal that went away ends the program as a hang-up would.
  hooks.hangup = [] { std::raise(SIGHUP); };
  keyboard_ = std::make_unique<TerminalKeyboard>(session_.ttyFd(), session_.wakeFd(), hooks);
}

TerminalScreen& TerminalHost::Backend::Screen() {
  Open();
  return *screen_;
}

TerminalKeyboard& TerminalHost::Backend::Keyboard() {
  Open();
  return *keyboard_;
}

void TerminalHost::Backend::Video::VideoShutdown() {
  h_.Screen().VideoShutdown();
  // Mouse reports in flight must not land in the shell (drained once, when
  // the mouse was removed, if it was on).
  h_.Keyboard().DrainInput();
}

}  // namespace keb
