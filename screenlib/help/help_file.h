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

struct HelpFileState {
  int handle = -1;
  int count = 0;
  long dataOffset = 0;  // each file keeps its own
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
  int Validate(int context);
  Library& lib_;
  bool systemSwitch_ = false;
  int16_t stack_[25] = {};
  int depth_ = 0;
  int overflow_ = 0;
};

}  // namespace keb
