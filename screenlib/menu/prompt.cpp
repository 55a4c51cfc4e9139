#include "screenlib/menu/prompt.h"

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/library.h"

namespace keb {

int Prompt::AskYesNo(MessageNumber question, int rowCode, int colCode, int defaultAnswer,
                     PickCallback callback, const PassWords& words) {
  Lists& lists = lib_.lists;
  if (lists.PushList() == 0) {
    lib_.errors.ReportError(ERR_LIST_STACK_FULL, 0, KIND_ERROR);
    return -2;
  }
  lists.BeginList();

  int result = -2;
  ListEntry* yes = lists.AddValueEntry(MSG_YES, 1);
  if (!yes) {
    lib_.errors.ReportError(ERR_NO_MENU_ENTRY_MEMORY, 0, KIND_ERROR);
  } else {
    ListEntry* no = lists.AddValueEntry(MSG_NO, 0);
    if (!no) {
      lib_.errors.ReportError(ERR_NO_MENU_ENTRY_MEMORY, 0, KIND_ERROR);
    } else {
      const int kept = lib_.windows.DimCurrentFrame();
      result = lib_.listWindow.RunPickList(question, rowCode, colCode,
                                           defaultAnswer == 1 ? yes : no, callback, words);
      lib_.windows.ReselectWindow(kept);
    }
    lists.FreeList();
  }

  if (lists.PopList() == 0) lib_.errors.ReportError(ERR_LIST_STACK_EMPTY, 0, KIND_FATAL);
  return result;
}

}  // namespace keb
