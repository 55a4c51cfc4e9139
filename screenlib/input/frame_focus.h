// What a modal scope uses of the windows: the current window's frame dimmed
// while a modal state is over it, and that window selected again after.
// WindowManager implements it; owned here so that the scope, beside the
// event input, need not know the window manager.
#pragma once

namespace keb {

class FrameFocus {
 public:
  // Dims the current window's frame; the window's handle (negative: none).
  virtual int DimCurrentFrame() = 0;
  // Selects the window again with its frame drawn as current.
  virtual void ReselectWindow(int handle) = 0;

 protected:
  ~FrameFocus() = default;
};

}  // namespace keb
