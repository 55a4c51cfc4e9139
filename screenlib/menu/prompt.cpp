#include "screenlib/menu/prompt.h"

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/menu/list_window.h"
#include "screenlib/menu/lists.h"
#include "screenlib/video/window_manager.h"

namespace keb {

int Prompt::AskYesNo(MessageNumber question, int rowCode, int colCode, int defaultAnswer,
                     PickCallback callback, const PassWords& words) {
  Lists& lists = lists_;
  if (lists.PushList() == 0) {
    errors_.ReportError(ERR_LIST_STACK_FULL, 0, KIND_ERROR);
    return -2;
  }
  lists.BeginList();

  int result = -2;
  ListEntry* yes = lists.AddValueEntry(MSG_YES, 1);
  if (!yes) {
    errors_.ReportError(ERR_NO_MENU_ENTRY_MEMORY, 0, KIND_ERROR);
  } else {
    ListEntry* no = lists.AddValueEntry(MSG_NO, 0);
    if (!no) {
      errors_.ReportError(ERR_NO_MENU_ENTRY_MEMORY, 0, KIND_ERROR);
    } else {
      const int kept = windows_.DimCurrentFrame();
      result = listWindow_.RunPickList(question, rowCode, colCode,
                                           defaultAnswer == 1 ? yes : no, callback, words);
      windows_.ReselectWindow(kept);
    }
    lists.FreeList();
  }

  if (lists.PopList() == 0) errors_.ReportError(ERR_LIST_STACK_EMPTY, 0, KIND_FATAL);
  return result;
}

}  // namespace keb
