// Message windows shaped to their text, and the bell.
#pragma once

#include <cstdint>

#include "screenlib/core/types.h"

namespace keb {

class HotKeyService;
struct Platform;
class MessageLibrary;
class Animation;
class ErrorSink;
class EventInput;
class WindowManager;

class MessageWindows {
 public:
  MessageWindows(const Platform& platform, MessageLibrary& messages, Animation& animation,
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

 private:
  void DrawText(const char* text, int width, int rows);
  const Platform& platform_;
  MessageLibrary& messages_;
  Animation& animation_;
  ErrorSink& errors_;
  HotKeyService& hotKeys_;
  EventInput& input_;
  WindowManager& windows_;
};

}  // namespace keb
