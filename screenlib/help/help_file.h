// Help files, the help context stack and the help hot key.
#pragma once

#include <cstdint>
#include <string>

#include "screenlib/core/types.h"

namespace keb {

struct Library;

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

class Help {
 public:
  explicit Help(Library& lib) : lib_(lib) {}

  int OpenHelp(const char* userFile);
  void CloseHelp();
  void UseSystemHelp() { systemSwitch_ = true; }
  void NoSystemHelp() { systemSwitch_ = false; }
  int PushHelpContext(int context);
  int PopHelpContext();
  int SetHelpContext(int context);
  int CurrentHelpContext() const;
  void ShowHelp();
  int OpenHelpFile(const std::string& name, int* count, int* handle, long* dataOffset);
  int SelectHelpFile(int context);
  int ReadHelpPage(int handle, const std::string& name, long position, HelpPage* page);

  static void ShowHelpHandler(Library& lib);

  HelpFileState user;
  HelpFileState system;
  HelpFileState selected;
  int depth() const { return depth_; }
  int overflow() const { return overflow_; }

 private:
  static constexpr int kStackSize = 25;
  // The context, or -1 when its file is closed or its entry is past the index.
  int Validate(int context);
  void PushValidated(int16_t context);
  // The help screen for the top of the stack, inside ShowHelp's set-up.
  void ShowTopContext();

  Library& lib_;
  bool systemSwitch_ = false;
  int16_t stack_[kStackSize] = {};
  int depth_ = 0;
  int overflow_ = 0;
};

}  // namespace keb
