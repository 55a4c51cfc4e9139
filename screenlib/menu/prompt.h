// The yes/no confirmation prompt.
#pragma once

#include "screenlib/core/types.h"
#include "screenlib/menu/list_window.h"

namespace keb {

struct Library;

class Prompt {
 public:
  explicit Prompt(Library& lib) : lib_(lib) {}
  // 1 yes, 0 no, -1 cancelled, -2 not shown; or the callback's result.
  [[nodiscard]] int AskYesNo(MessageNumber question, int rowCode, int colCode, int defaultAnswer,
                             PickCallback callback = nullptr, const PassWords& words = {});

 private:
  Library& lib_;
};

}  // namespace keb
