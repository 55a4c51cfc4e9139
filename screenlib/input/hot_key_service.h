// What the windows below the hot keys use of them: the switch between the
// library's and the application's hot-key sets (a box that waits runs with
// the library's set) and the timed wait. The hot keys implement it; owned
// here so that the error box, the message windows and help need not know
// the hot keys, whose exit question is drawn through them.
#pragma once

namespace keb {

class HotKeyService {
 public:
  // 1 while the application's hot keys are in force, else 0.
  virtual int InAppHotKeys() const = 0;
  virtual void LibraryHotKeys() = 0;
  virtual void AppHotKeys() = 0;
  // Waits n seconds, or until the cancel key.
  virtual void WaitSeconds(int n) = 0;

 protected:
  ~HotKeyService() = default;
};

}  // namespace keb
