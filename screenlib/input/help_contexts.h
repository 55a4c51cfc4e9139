// What the menus use of help: the help context stack, whose top the help
// key shows. Help implements it; owned here so that a menu need not know
// Help, which shows its windows through the message windows beside the
// menus.
#pragma once

namespace keb {

class HelpContexts {
 public:
  // Each returns 0 (a full or empty stack is noted, not failed).
  // SetHelpContext replaces the top.
  virtual int PushHelpContext(int context) = 0;
  virtual int PopHelpContext() = 0;
  virtual int SetHelpContext(int context) = 0;

 protected:
  ~HelpContexts() = default;
};

}  // namespace keb
