// The yes/no confirmation prompt.
#pragma once

#include "screenlib/core/types.h"
#include "screenlib/menu/list_window.h"

namespace keb {

class ErrorSink;
class Lists;
class WindowManager;

class Prompt {
 public:
  Prompt(ErrorSink& errors, ListWindow& listWindow, Lists& lists, WindowManager& windows)
      : errors_(errors), listWindow_(listWindow), lists_(lists), windows_(windows) {}
  // 1 yes, 0 no, -1 cancelled, -2 not shown; or the callback's result.
  [[nodiscard]] int AskYesNo(MessageNumber question, int rowCode, int colCode, int defaultAnswer,
                             PickCallback callback = nullptr, const PassWords& words = {});

 private:
  ErrorSink& errors_;
  ListWindow& listWindow_;
  Lists& lists_;
  WindowManager& windows_;
};

}  // namespace keb
