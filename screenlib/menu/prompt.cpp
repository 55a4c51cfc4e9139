/*
 * Asks a yes/no question by building a two-entry list on a pushed list level and running a pick
 * list over it. AskYesNo drives the steps through RunSteps; once the push has succeeded, every
 * ending goes through Finish, which pops that level again.
 */
#include "screenlib/input/step_loop.h"
#include "screenlib/menu/prompt.h"

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/modal_step.h"
#include "screenlib/input/event_input.h"
#include "screenlib/menu/list_window.h"
#include "screenlib/menu/lists.h"
#include "screenlib/video/window_manager.h"

namespace keb {

int Prompt::AskYesNo(MessageNumber question, int rowCode, int colCode, int defaultAnswer,
                     PickCallback callback, const CallbackWords& words) {
  YesNo ask(*this, callback, words);
  return RunSteps(ask, input_, windows_,
                  [&] { return ask.Open(question, rowCode, colCode, defaultAnswer); });
}

int Prompt::YesNo::Open(MessageNumber question, int rowCode, int colCode, int defaultAnswer) {
  Lists& lists = prompt_.lists_;
  ErrorSink& errors = prompt_.errors_;
  // A failed push leaves no level to pop, so this return bypasses Finish.
  if (lists.PushList() == 0) {
    errors.ReportError(ERR_LIST_STACK_FULL, 0, KIND_ERROR);
    return -2;
  }
  lists.BeginList();

  ListEntry* yes = lists.AddValueEntry(MSG_YES, 1);
  if (!yes) {
    errors.ReportError(ERR_NO_MENU_ENTRY_MEMORY, 0, KIND_ERROR);
    // Nothing was added, so there is nothing to free.
    return Finish(-2, false);
  }
  ListEntry* no = lists.AddValueEntry(MSG_NO, 0);
  if (!no) {
    errors.ReportError(ERR_NO_MENU_ENTRY_MEMORY, 0, KIND_ERROR);
    // The yes entry is already in the list and must be freed.
    return Finish(-2, true);
  }
  pick_.emplace(prompt_.listWindow_, callback_, words_);
  // Any default other than 1 preselects no.
  const int result = pick_->Open(question, rowCode, colCode, defaultAnswer == 1 ? yes : no);
  if (result == kStepOpen) return kStepOpen;
  // The pick run was given entries of this list, so it goes before Finish frees them.
  pick_.reset();
  return Finish(result, true);
}

void Prompt::YesNo::Show() {
  if (pick_) pick_->Show();
}

bool Prompt::YesNo::HandleEvent(const Event& ev, StepNext& next) {
  return !pick_ || pick_->HandleEvent(ev, next);
}

int Prompt::YesNo::Close() {
  // After a failed Open or an earlier Close the level is already popped; popping again would take
  // the caller's.
  if (!pick_) return -2;
  const int result = pick_->Close();
  pick_.reset();
  return Finish(result, true);
}

int Prompt::YesNo::Finish(int result, bool freeList) {
  Lists& lists = prompt_.lists_;
  if (freeList) lists.FreeList();
  if (lists.PopList() == 0) prompt_.errors_.ReportError(ERR_LIST_STACK_EMPTY, 0, KIND_FATAL);
  return result;
}

}  // namespace keb
