/*
 * Joins the terminal session, the screen and the keyboard behind the video, keyboard and mouse
 * interfaces. The references it hands out stay the same for the life of the host; calls through
 * them reach an in-memory screen and no keyboard until Open succeeds. Open checks the terminal
 * type, opens the session, then builds the screen, the keyboard and the input rules, each on the
 * ones before. Destruction takes them down in reverse.
 */
#include "platform/terminal_host.h"

#include <csignal>

#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_screen.h"
#include "platform/posix/terminal_session.h"
#include "platform/ruled_input.h"
#include "platform/vt/terminal_type.h"

namespace keb {

// The terminal session, the screen back end and the keyboard and mouse on
// it, with the screen rules over them. Start-up opens them through
// VideoDriver::Open; before that (or when it failed) the screen is one in
// memory that nobody sees and no key comes.
class TerminalHost::Backend {
 public:
  explicit Backend(TerminalProfile profile) : profile_(std::move(profile)) {}
  ~Backend();

  // Chosen anew at each call, so a driver reference taken before Open draws on the real screen
  // afterwards.
  VideoDriver& Screen() { return screen_ ? static_cast<VideoDriver&>(*screen_) : offline_; }

 private:
  friend class TerminalHost;
  std::string Open();

  // Passes each drawing call on to the current screen; only Open and VideoShutdown do more than
  // that.
  class Video : public VideoDriver {
   public:
    explicit Video(Backend& h) : h_(h) {}
    std::string Open() override { return h_.Open(); }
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

  // Goes through input_, so the input rules apply to what the program reads. While input_ is empty
  // no key is waiting, ReadKey gives an empty KeyPair, Install fails, and WaitForInput returns at
  // once without sleeping.
  class Keys : public KeyboardSource, public MouseSource {
   public:
    explicit Keys(Backend& h) : h_(h) {}
    bool KeyWaiting() override { return h_.input_ && h_.input_->KeyWaiting(); }
    KeyPair ReadKey() override { return h_.input_ ? h_.input_->ReadKey() : KeyPair{}; }
    void WaitForInput(int ms) override {
      if (h_.input_) h_.input_->WaitForInput(ms);
    }
    bool InputHeld() override { return h_.input_ && h_.input_->InputHeld(); }
    KeyEncoding Encoding() const override {
      return h_.input_ ? h_.input_->Encoding() : KeyEncoding::Unknown;
    }
    bool Install(MouseNotifyFn n, void* c) override { return h_.input_ && h_.input_->Install(n, c); }
    void Remove() override {
      if (h_.input_) h_.input_->Remove();
    }
    void Show() override {}
    void Hide() override {}

   private:
    Backend& h_;
  };

  TerminalProfile profile_;
  // The screen is built on the session, so session_ is declared before it and destroyed after it.
  TerminalSession session_;
  CellScreen offline_;
  std::unique_ptr<TerminalScreen> screen_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<RuledInput> input_;
  // video_ and keys_ hold a reference to this Backend, so it must keep its address; the host owns
  // it through a unique_ptr.
  Video video_{*this};
  Keys keys_{*this};
};

TerminalHost::TerminalHost(TerminalProfile profile)
    : backend_(std::make_unique<Backend>(std::move(profile))) {}

// Defined here, where Backend is a complete type, as unique_ptr needs in order to delete it.
TerminalHost::~TerminalHost() = default;

VideoDriver& TerminalHost::video() { return backend_->video_; }
KeyboardSource& TerminalHost::keyboard() { return backend_->keys_; }
// The same object as the keyboard, seen through its other interface.
MouseSource& TerminalHost::mouse() { return backend_->keys_; }

void TerminalHost::ServiceSignals() {
  if (backend_->screen_) backend_->screen_->ServiceSignals();
}

// Users go before what they use: input_ refers to the keyboard and the screen, and the keyboard's
// hooks call into screen_.
TerminalHost::Backend::~Backend() {
  input_.reset();
  keyboard_.reset();
  screen_.reset();
}

std::string TerminalHost::Backend::Open() {
  // Opening again after a success does nothing, and the empty string reports success. screen_ is
  // set only once the session is open, so after a failure Open may be tried again.
  if (screen_) return {};
  // The type is checked before the session opens, so a refusal comes before any session work.
  if (std::string refusal = TerminalTypeRefusal(profile_.term, profile_.cursorAddressing);
      !refusal.empty())
    return refusal;
  int rc = session_.Open();
  if (rc != TERMINAL_OK) return TerminalSession::FailureText(rc);
  GlyphEncoding glyphs(profile_.charset, profile_.acs);
  // The session gets the bytes that end the alternate character set only when the glyphs use that
  // set. This comes before glyphs is moved into the screen.
  if (glyphs.usesAlternateSet()) session_.SetLeaveBytes(profile_.acs.rmacs);
  screen_ = std::make_unique<TerminalScreen>(session_, profile_.colours, std::move(glyphs));
  screen_->SetMarginBlanking({profile_.backgroundErase, profile_.repeat});
  TerminalKeyboardHooks hooks;
  // The hooks use screen_ without a null check because the keyboard that calls them is made after
  // the screen and destroyed before it.
  hooks.wake = [this] { screen_->ServiceSignals(); };
  hooks.mouseTracking = [this](bool on) { screen_->SetMouseTracking(on); };
  hooks.kittyKeys = [this] { session_.SetKittyKeys(); };
  // The terminal may be wider than a mouse position in eighths of a cell
  // holds: the keyboard gives screen cells.
  hooks.mouseCell = [this](int row, int col) { return screen_->ScreenCellAt(row, col); };
  // A terminal that went away ends the program as a hang-up would.
  hooks.hangup = [] { std::raise(SIGHUP); };
  keyboard_ = std::make_unique<TerminalKeyboard>(session_.ttyFd(), session_.wakeFd(), hooks);
  // The keyboard is passed twice because it supplies both keys and mouse events. kScreen goes with
  // the mouseCell hook, which has already turned positions into screen cells.
  input_ = std::make_unique<RuledInput>(*keyboard_, *keyboard_, *screen_,
                                        RuledInput::MouseCells::kScreen);
  return {};
}

// Shuts the screen down but keeps the objects, so later calls still go to screen_ and not to the
// offline one.
void TerminalHost::Backend::Video::VideoShutdown() {
  h_.Screen().VideoShutdown();
  // Mouse reports in flight must not land in the shell (drained once, when
  // the mouse was removed, if it was on).
  if (h_.keyboard_) h_.keyboard_->DrainInput();
}

}  // namespace keb
