// The yes/no confirmation prompt.
#pragma once

#include <optional>

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"
#include "screenlib/menu/list_window.h"

namespace keb {

class ErrorSink;
class EventInput;
class StepNext;
class Lists;
class WindowManager;

class Prompt {
 public:
  Prompt(ErrorSink& errors, EventInput& input, ListWindow& listWindow, Lists& lists,
         WindowManager& windows)
      : errors_(errors), input_(input), listWindow_(listWindow), lists_(lists), windows_(windows) {}
  // 1 yes, 0 no, -1 cancelled, -2 not shown; or the callback's result.
  [[nodiscard]] int AskYesNo(MessageNumber question, int rowCode, int colCode, int defaultAnswer,
                             PickCallback callback = nullptr, const CallbackWords& words = {});

  // AskYesNo in the single steps of every modal loop (modal_step.h);
  // AskYesNo is the loop around them. Open builds the yes/no list and opens
  // its pick list: kStepOpen, or -2 when it cannot be shown (nothing is
  // then open). Close gives AskYesNo's result.
  class YesNo {
   public:
    YesNo(Prompt& prompt, PickCallback callback, const CallbackWords& words)
        : prompt_(prompt), callback_(callback), words_(words) {}
    YesNo(const YesNo&) = delete;
    YesNo& operator=(const YesNo&) = delete;

    // The window under the question, dimmed while it is asked.
    StepChanges Changes() const {
      StepChanges c;
      c.dimFrame = true;
      return c;
    }
    [[nodiscard]] int Open(MessageNumber question, int rowCode, int colCode, int defaultAnswer);
    void Show();
    bool HandleEvent(const Event& ev, StepNext& next);
    int Close();

   private:
    // Frees the yes/no list (when asked) and takes the list stack back;
    // the result.
    int Finish(int result, bool freeList);

    Prompt& prompt_;
    PickCallback callback_;
    CallbackWords words_;
    std::optional<ListWindow::PickRun> pick_;
  };

 private:
  ErrorSink& errors_;
  EventInput& input_;
  ListWindow& listWindow_;
  Lists& lists_;
  WindowManager& windows_;
};

}  // namespace keb
