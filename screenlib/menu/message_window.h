// Message windows shaped to their text, and the bell.
#pragma once

#include <cstdint>

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"
#include "screenlib/input/cancel_wait.h"

namespace keb {

class HotKeyService;
struct HostServices;
class MessageLibrary;
class Animation;
class ErrorSink;
class WindowManager;

class MessageWindows {
 public:
  MessageWindows(const HostServices& platform, MessageLibrary& messages, Animation& animation,
                 ErrorSink& errors, HotKeyService& hotKeys, EventInput& input,
                 WindowManager& windows)
      : platform_(platform),
        messages_(messages),
        animation_(animation),
        errors_(errors),
        hotKeys_(hotKeys),
        input_(input),
        windows_(windows) {}

  // Waiting (wait 1): -1 once closed. Staying open (wait 0): the window's
  // handle, for CloseMessageWindow. -1 when nothing was shown; the negative
  // OpenWindow result when the window failed to open.
  int MessageWindow(MessageNumber title, int wait, int rowCode, int colCode, int palette,
                    MessageNumber message, const FormatArgs& args = {});
  // Waiting forms: as MessageWindow.
  int ShowNoticeAt(MessageNumber m, int rowCode, int colCode, const FormatArgs& args = {});
  // Stays open: the handle to close, or a negative failure as MessageWindow.
  [[nodiscard]] int OpenMessageWindow(int rowCode, int colCode, MessageNumber m,
                                      const FormatArgs& args = {});
  int ShowTitledNotice(MessageNumber title, MessageNumber m, const FormatArgs& args = {});
  void CloseMessageWindow(int handle);
  // 0 when the text fits in maxLines, -1 when it needs more.
  static int MeasureWrappedText(int length, const char* text, int width, int maxLines,
                                int* widest, int* lines, int* cut);
  void Beep();

  // A waiting message box in the single steps of every modal loop
  // (modal_step.h); MessageWindow with wait 1 is the loop around them. Open
  // takes MessageWindow's other arguments, draws the box and gives
  // kStepOpen, or MessageWindow's result when there is nothing to wait in
  // (and nothing to close). The box waits for the cancel key or a right-
  // button release with the library's hot keys in force; Close takes it
  // away and gives -1.
  class Box {
   public:
    explicit Box(MessageWindows& boxes) : boxes_(boxes) {}
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // The window under the box dimmed, and the library's hot keys, besides
    // what the wait inside changes.
    StepChanges Changes() const {
      StepChanges c = wait_.Changes();
      c.dimFrame = true;
      c.libraryHotKeys = &boxes_.hotKeys_;
      return c;
    }
    [[nodiscard]] int Open(MessageNumber title, int rowCode, int colCode, int palette,
                           MessageNumber message, const FormatArgs& args = {});
    // The box is drawn when it opens; nothing changes while it waits.
    void Show() {}
    bool HandleEvent(const Event& ev, StepNext& next) { return wait_.HandleEvent(ev, next); }
    int Close();

   private:
    MessageWindows& boxes_;
    CancelWait wait_;
    int handle_ = -1;
  };

 private:
  // Everything of MessageWindow up to its wait. For a box (boxHandle
  // given), a waiting box that was shown is left open with its handle in
  // *boxHandle (kStepOpen); otherwise the window is left as MessageWindow
  // leaves it and its result given.
  int Draw(MessageNumber title, bool waiting, int rowCode, int colCode, int palette,
           MessageNumber message, const FormatArgs& args, int* boxHandle);
  void DrawText(const char* text, int width, int rows);
  const HostServices& platform_;
  MessageLibrary& messages_;
  Animation& animation_;
  ErrorSink& errors_;
  HotKeyService& hotKeys_;
  EventInput& input_;
  WindowManager& windows_;
};

}  // namespace keb
