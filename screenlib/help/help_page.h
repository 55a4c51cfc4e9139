// A help page and the help file it is read from, and what the help viewer
// needs of the help files: the file selected for the context shown and its
// pages. Help implements it; owned here so the viewer need not know Help,
// which shows its pages through the viewer.
#pragma once

#include <cstdint>
#include <string>

#include "screenlib/core/types.h"

namespace keb {

struct HelpPage {
  uint32_t next = 0;
  uint32_t previous = 0;
  WindowParams params;  // title always none
  std::string text;
};

// An open help file: handle (-1 closed), index entry count, the data offset
// its own header gives (each file keeps its own), and its name for reports.
struct HelpFileState {
  int handle = -1;
  int count = 0;
  long dataOffset = 0;
  std::string name;
};

class HelpPages {
 public:
  virtual const HelpFileState& SelectedHelpFile() const = 0;
  // 0 with the page read, or -1 when it could not be (a failed seek or a
  // short read is reported).
  [[nodiscard]] virtual int ReadHelpPage(int handle, const std::string& name, long position,
                                         HelpPage* page) = 0;

 protected:
  ~HelpPages() = default;
};

}  // namespace keb
