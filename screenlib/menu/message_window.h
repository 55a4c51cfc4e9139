// Message windows shaped to their text, and the bell.
#pragma once

#include <cstdint>

#include "screenlib/core/types.h"

namespace keb {

struct Library;

class MessageWindows {
 public:
  explicit MessageWindows(Library& lib) : lib_(lib) {}

  int MessageWindow(MessageNumber title, int wait, int rowCode, int colCode, int palette,
                    MessageNumber message, const FormatArgs& args = {});
  int ShowNoticeAt(MessageNumber m, int rowCode, int colCode, const FormatArgs& args = {});
  int OpenMessageWindow(int rowCode, int colCode, MessageNumber m, const FormatArgs& args = {});
  int ShowTitledNotice(MessageNumber title, MessageNumber m, const FormatArgs& args = {});
  void CloseMessageWindow(int handle);
  static int MeasureWrappedText(int length, const char* text, int width, int maxLines,
                                int* widest, int* lines, int* cut);
  void Beep();

 private:
  void DrawText(const char* text, int width, int rows);
  Library& lib_;
};

}  // namespace keb
