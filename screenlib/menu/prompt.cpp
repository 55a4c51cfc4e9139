#include "screenlib/menu/prompt.h"

#include "screenlib/core/library.h"

namespace keb {

int Prompt::AskYesNo(MessageNumber question, int rowCode, int colCode, int defaultAnswer,
                     PickCallback callback, const PassWords& words) {
  Lists& lists = lib_.lists;
  if (lists.PushList() == 0) {
    lib_.errors.ReportError(Err(32772), 0, KIND_ERROR);
    return -2;
  }
  lists.BeginList();

  int result = -2;
  ListEntry* yes = lists.AddValueEntry(Msg(32782), 1);
  if (!yes) {
    lib_.errors.ReportError(Err(32776), 0, KIND_ERROR);
  } else {
    ListEntry* no = lists.AddValueEntry(Msg(32777), 0);
    if (!no) {
      lib_.errors.ReportError(Err(32776), 0, KIND_ERROR);
    } else {
      const int kept = lib_.windows.DimCurrentFrame();
      result = lib_.listWindow.RunPickList(question, rowCode, colCode,
                                           defaultAnswer == 1 ? yes : no, callback, words);
      lib_.windows.ReselectWindow(kept);
    }
    lists.FreeList();
  }

  if (lists.PopList() == 0) lib_.errors.ReportError(Err(32773), 0, KIND_FATAL);
  return result;
}

}  // namespace keb
